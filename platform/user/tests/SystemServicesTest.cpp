/*
 * Checks three services that windows lean on: menu resources built from a text script, system
 * parameters that are read and set, and the counts of live GDI and user objects. The menu test
 * compiles a script and compares the stored resource word by word with a template put together by
 * hand. The parameter test reads, sets and reads again, and the count test compares against a
 * baseline taken after a warm-up.
 */
#include "WindowTestSupport.h"

#include "platform/guiresources.h"
#include "platform/resources.h"
#include "platform/systemparameters.h"
#include "platform/userresources.h"

#include <cstring>
#include <string>
#include <vector>

using platform::user::addResourceScript;

class SystemServices : public WindowSystemTest { };

namespace {

// The words of a resource, for comparing with a hand-made template.
std::vector<WORD> wordsOf(HRSRC found)
{
    // Words are put together low byte first, so the bytes 0x36 0x01 give 0x0136, which is 310. The
    // loop needs two bytes for each word: an odd last byte is dropped and an empty resource gives
    // no words.
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    const DWORD size = SizeofResource(nullptr, found);
    std::vector<WORD> words;
    for (DWORD i = 0; i + 1 < size; i += 2)
        words.push_back(static_cast<WORD>(bytes[i] | (bytes[i + 1] << 8)));
    return words;
}

void putText(std::vector<WORD>& words, const std::u16string& text)
{
    // Appends one word for each UTF-16 unit and a closing zero, as menu templates store their
    // texts.
    words.insert(words.end(), text.begin(), text.end());
    words.push_back(0);
}

} // namespace

TEST_F(SystemServices, MenuTemplatesComeFromTheResourceScript)
{
    ASSERT_TRUE(addResourceScript(R"krs(menu 310
  popup "&Tools"
    item "&Pen\tCtrl+P" 1049 checked
    separator
    popup "&Shape"
      item "&Oval" 1051 grayed
    end
  end
  item "&Å" 1052
end
)krs"));
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(310), RT_MENU);
    ASSERT_NE(found, nullptr);
    // The first two zeros are the template's header. A popup entry then has flags and text but no
    // id, while a plain item has its id between the two.
    std::vector<WORD> expected = {0, 0, MF_POPUP};
    putText(expected, u"&Tools");
    expected.insert(expected.end(), {MF_CHECKED, 1049});
    putText(expected, u"&Pen\tCtrl+P");
    expected.insert(expected.end(), {0, 0, 0}); // the separator: no flags, no id, no text
    // MF_END marks the last entry of each level, not just of the whole menu: "&Shape" ends the
    // Tools popup, "&Oval" ends the Shape popup and the item 1052 ends the top level.
    expected.push_back(MF_POPUP | MF_END);
    putText(expected, u"&Shape");
    expected.insert(expected.end(), {MF_GRAYED | MF_END, 1051});
    putText(expected, u"&Oval");
    expected.insert(expected.end(), {MF_END, 1052});
    putText(expected, u"&\u00C5");
    EXPECT_EQ(wordsOf(found), expected);
    EXPECT_NE(FindResourceA(nullptr, "#310", RT_MENU), nullptr) << "the name as text";
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(311), RT_MENU), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(310), "MENU"), nullptr) << "only the numbered type";
}

TEST_F(SystemServices, TheMenuFontAndSettableKeyboardCues)
{
    NONCLIENTMETRICSA metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_NE(metrics.lfMenuFont.lfHeight, 0);
    EXPECT_STRNE(metrics.lfMenuFont.lfFaceName, "");
    HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
    EXPECT_NE(font, nullptr);
    DeleteObject(font);
    // A cbSize too small for the structure must make the call fail.
    metrics.cbSize = 8;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));

    BOOL cues = TRUE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0));
    EXPECT_FALSE(cues);
    // The new value travels in the pointer argument itself and is not read through it: 1 turns the
    // cues on and nullptr turns them off.
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, reinterpret_cast<LPVOID>(1), 0));
    SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0);
    EXPECT_TRUE(cues);
    SystemParametersInfoA(SPI_SETKEYBOARDCUES, 0, nullptr, 0);
    SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0);
    EXPECT_FALSE(cues);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, &cues, 0));
}

TEST_F(SystemServices, ResourceCountsFollowWhatIsMadeAndDestroyed)
{
    // The first window loads the shared class cursor and the first context the stock objects,
    // which stay.
    DestroyWindow(makeWindow("first", WS_POPUP, RECT{0, 0, 50, 50}));
    DeleteDC(CreateCompatibleDC(nullptr));
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(nullptr);
    // The brush and the memory context count one each.
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi + 2);
    HWND window = makeWindow("counted", WS_POPUP, RECT{0, 0, 50, 50});
    HMENU menu = CreatePopupMenu();
    // The window and the menu count one each; the class cursor is already in the baseline.
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user + 2);
    DestroyMenu(menu);
    DestroyWindow(window);
    DeleteDC(dc);
    DeleteObject(brush);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user);
    // A handle that is no process and an unknown kind of count both give 0.
    EXPECT_EQ(GetGuiResources(reinterpret_cast<HANDLE>(1234), GR_GDIOBJECTS), 0u);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), 7), 0u);
}
