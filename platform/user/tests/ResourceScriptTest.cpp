/*
 * Feeds resource scripts to addResourceScript and reads the results back through the ordinary
 * loading calls for strings, menus, accelerators and version data. Scripts come from the text
 * below or from the embedded set that kavelUserTestResources returns, which a test must register
 * before it uses it. The interface language is a setting shared by the loading calls, so the
 * string checks set it before they load.
 */
#include "ResourceScript.h"
#include "WindowTestSupport.h"

#include "platform/resources.h"
#include "platform/userresources.h"
#include <cstring>

platform::gdi::ResourceSet kavelUserTestResources();

using platform::user::addResourceScript;
using platform::user::Language;
using platform::user::setInterfaceLanguage;

class Resources : public WindowSystemTest { };

namespace {

// Strings written before the first language line count as English. 11003 is left out of the
// Swedish part to test the fallback, and "language en" switches back so that the menu and what
// follows are not Swedish.
constexpr const char* kScript = R"krs(# the record editor's resources
strings
  140 "Record"
  11003 "Remove the link?"
end
language sv
strings
  140 "Post"
end
language en
menu 128
  popup "&File"
    item "&Open...\tCtrl+O" 57601
    separator
    popup "&Recent"
      item "(none)" 57616 grayed
    end
  end
  popup "&Help"
    item "&About Kavel..." 57664 checked
  end
end
accelerators 128
  "o" 57601 ctrl
  F3 57636
  DELETE 57632 shift
end
dialog 200 "Sök" 0 0 180 60 style WS_POPUP|WS_CAPTION|DS_MODALFRAME font 8 "MS Shell Dlg"
  control Edit "" 1001 5 5 170 12 style WS_TABSTOP exstyle WS_EX_CLIENTEDGE
  control Button "OK" 1 125 40 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP
end
)krs";

// The size counts the ending zero, so at most size - 1 bytes of text come back. An id that is not
// found gives an empty text.
std::string load(UINT id, int size = 256)
{
    std::vector<char> buffer(static_cast<size_t>(size));
    const int n = LoadStringA(nullptr, id, buffer.data(), size);
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buffer.data()));
    return buffer.data();
}

} // namespace

TEST_F(Resources, StringsFollowTheInterfaceLanguageAndFallBackToEnglish)
{
    platform::gdi::registerResources(kavelUserTestResources());
    ASSERT_TRUE(addResourceScript(kScript));
    struct Case {
        Language language;
        UINT id;
        const char* expected;
    };
    const Case cases[] = {
        {Language::English, 140, "Record"},
        {Language::Swedish, 140, "Post"},
        {Language::Swedish, 11003, "Remove the link?"},
        {Language::English, 100, "The folder could not be opened."}, // from the embedded script
        {Language::Swedish, 100, "Mappen kunde inte öppnas."},
        {Language::Swedish, 9999, ""},
    };
    for (const Case& c : cases) {
        setInterfaceLanguage(c.language);
        EXPECT_EQ(load(c.id), c.expected) << c.id;
    }
    setInterfaceLanguage(Language::Swedish);
    EXPECT_EQ(load(100, 7), "Mappen") << "a short buffer gets what fits";
    EXPECT_EQ(load(140, 3), "Po");
    EXPECT_EQ(load(100, 15), "Mappen kunde i");
    // The first 18 bytes end with the space after "inte", and ö takes two bytes in UTF-8. A buffer
    // of 20 has room for 19 and the zero, which would cut ö in half, so it is dropped whole.
    EXPECT_EQ(load(100, 20), "Mappen kunde inte ") << "never half of ö";
}

TEST_F(Resources, MenusAndAcceleratorsAreBuiltFromTheScript)
{
    ASSERT_TRUE(addResourceScript(kScript));
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(128));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    // The item, the separator and the inner pop-up; what is inside "&Recent" is not counted here.
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 57601u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    // Asked of the bar by command, so the search has to go down two levels, through "&File" and
    // "&Recent".
    EXPECT_EQ(GetMenuState(bar, 57616, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(GetMenuState(bar, 57664, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    char text[64];
    GetMenuStringA(bar, 57601, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(LoadMenuA(nullptr, "#128") != nullptr, true) << "a number written as a name";
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(129)), nullptr);

    HWND frame = makeWindow("F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200});
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(128));
    ASSERT_NE(table, nullptr);
    // Keys go to the window with the focus, so the frame needs it before they are sent.
    SetFocus(frame);
    Recorder& r = Recorder::instance();
    r.clear();
    // Control goes down before O and comes up after it, so it is held when the accelerator is
    // looked up.
    for (int vk : {VK_CONTROL, int{'O'}})
        platform::user::inputKey(vk, true);
    for (int vk : {int{'O'}, VK_CONTROL})
        platform::user::inputKey(vk, false);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!TranslateAcceleratorA(frame, table, &m))
            DispatchMessageA(&m);
    ASSERT_EQ(r.of(WM_COMMAND).size(), 1u);
    // The high word is 1 for a command that comes from an accelerator.
    EXPECT_EQ(r.of(WM_COMMAND)[0].wParam, MAKEWPARAM(57601, 1));
}

TEST_F(Resources, FaultsAreReportedWithTheirLine)
{
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"strings\n  100 \"open", "line 2: a text is not closed"},
        {"strings\n  100 \"a\"\n", "line 2: \"strings\" has no \"end\""},
        {"menu 1\n  item \"x\"\nend", "line 2: a number is missing"},
        {"menu 1\n  popup \"x\"\n  end\n  knob\nend", "line 4: \"knob\" is no menu item"},
        {"accelerators 1\n  \"ab\" 5\nend", "line 2: a key in quotes is one letter or digit"},
        {"accelerators 1\n  F99 5\nend", "line 2: no key \"F99\""},
        {"dialog 1 \"x\" 0 0 10 10 style WS_NOTHING\nend", "line 1: \"WS_NOTHING\" is not a number"},
        {"dialog 1 \"x\" 0 0 10\nend", "line 1: a place and size are missing"},
        {"language fi", "line 1: no language \"fi\""},
        {"bitmap 5", "line 1: \"bitmap\" begins no resource"},
        {"strings\n 70000 \"x\"\nend", "line 2: a string id is above 65535"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(addResourceScript(c.script, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
    std::string deep = "menu 1\n";
    // Twelve pop-ups are opened and none is closed, yet the complaint must be about the depth and
    // not about a missing end.
    for (int i = 0; i < 12; ++i)
        deep += "popup \"x\"\n";
    std::string error;
    EXPECT_FALSE(addResourceScript(deep, &error));
    EXPECT_NE(error.find("nest too deep"), std::string::npos);
}

TEST_F(Resources, TheVersionBlockAnswersTheProgramsTranslationAndTexts)
{
    platform::gdi::registerResources(kavelUserTestResources());
    // Starts at 1 so that the check for 0 proves that the call wrote to it.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeA(nullptr, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(nullptr, 0, size, block.data()));
    EXPECT_FALSE(GetFileVersionInfoA(nullptr, 0, size - 1, block.data())) << "a short buffer is refused";
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // Two words of two bytes, a language and a code page. Written in hex one after the other, they
    // form the name 040904E4 used in the path below.
    EXPECT_EQ(length, 4u);
    const auto* words = static_cast<const WORD*>(value);
    EXPECT_EQ(words[0], 0x0409);
    EXPECT_EQ(words[1], 0x04E4);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "1.0.0.10");
    EXPECT_EQ(length, 9u) << "the length counts the ending zero";
    // Neither a language without a block nor a name that the block lacks may fall back to
    // something else.
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\041D04E4\\FileVersion", &value, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\Comments", &value, &length));
    EXPECT_EQ(GetFileVersionInfoSizeA("/usr/bin/env", &handle), 0u) << "only the program's own module";
}
