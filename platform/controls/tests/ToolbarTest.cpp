/*
 * Checks a toolbar's layout, clicks, lookups by command, drawing, and saving and restoring through
 * the registry. makeToolbar builds the five-item bar that the tests share, and they address its
 * items by position or by command. Rectangles and pixels are read from the control itself, while
 * clicks are judged by the WM_COMMAND entries the parent recorded. The save test also installs an
 * owner that stores data of its own in front of the toolbar's.
 */
#include "ControlTestSupport.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kToolbarId = 59392;
enum : int { kOpen = 100, kTiff = 200, kJpeg = 201, kViewCombo = 300 };

// The text argument is an index into the strings given to the toolbar with TB_ADDSTRINGA; -1 means
// no text.
TBBUTTON button(int command, int image, BYTE style = TBSTYLE_BUTTON, INT_PTR text = -1)
{
    TBBUTTON b;
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style;
    b.iString = text;
    return b;
}

// For a separator, iBitmap holds the width in pixels and not an image index.
TBBUTTON separator(int width)
{
    TBBUTTON b;
    b.iBitmap = width;
    b.fsStyle = TBSTYLE_SEP;
    return b;
}

class Toolbars : public ControlTest {
protected:
    // The positions are relied on throughout: 0 is Open, 1 a separator, 2 the separator 150 wide,
    // 3 TIFF and 4 JPEG. A change to the order breaks the indexes and the saved size that the
    // tests expect.
    HWND makeToolbar(DWORD style = TBSTYLE_FLAT | TBSTYLE_LIST)
    {
        HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_TOP | style, 0, 0, 0,
            0, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(kToolbarId)), nullptr, nullptr);
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // In a list-style toolbar this shows text beside the image only for buttons with
        // BTNS_SHOWTEXT. Open therefore has a string but doesn't display it.
        SendMessageA(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
        // The strings lie end to end, each closed by a zero, and an empty string ends the run. The
        // literal's own final zero supplies that end. They get indexes 0, 1 and 2.
        SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open\0TIFF:\0JPEG:\0"));
        const TBBUTTON buttons[] = {button(kOpen, 0, TBSTYLE_BUTTON, 0), separator(0), separator(150),
            button(kTiff, 1, TBSTYLE_CHECK | BTNS_SHOWTEXT, 1),
            button(kJpeg, 2, TBSTYLE_CHECK | BTNS_SHOWTEXT, 2)};
        SendMessageA(bar, TB_ADDBUTTONSA, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
        SendMessageA(bar, TB_AUTOSIZE, 0, 0);
        driver.pump();
        return bar;
    }
    // Keeps the WM_COMMAND entries only. The whole record is emptied by the call, so notifications
    // of other kinds can't be looked up afterwards.
    std::vector<Notification> commands()
    {
        std::vector<Notification> found;
        for (const Notification& n : take())
            if (n.message == WM_COMMAND)
                found.push_back(n);
        return found;
    }
    RECT rectOf(HWND bar, int index)
    {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

TEST_F(Toolbars, SeparatorsHostingControlsKeepTheirRectanglesThroughAutosize)
{
    HWND bar = makeToolbar();
    const RECT hosted = rectOf(bar, 2);
    EXPECT_EQ(hosted.right - hosted.left, 150);
    // The combo box is a child of the toolbar and lies over the wide separator. Its height of 200
    // includes the list that drops down.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, hosted.left,
        hosted.top, 150, 200, bar, reinterpret_cast<HMENU>(static_cast<intptr_t>(kViewCombo)), nullptr,
        nullptr);
    const RECT tiff = rectOf(bar, 3);
    EXPECT_GT(tiff.right - tiff.left, 30) << "a mixed list button with text is wider than its image";
    EXPECT_EQ(tiff.left, hosted.right);
    // Autosize runs once with nothing changed and once after the parent has become 500 wide. The
    // bar must follow the parent, but items may not move, or the combo box would no longer lie
    // over its separator.
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    MoveWindow(parent, 0, 0, 500, 300, TRUE);
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    const RECT hostedAfter = rectOf(bar, 2);
    EXPECT_TRUE(EqualRect(&hosted, &hostedAfter));
    const RECT again = rectOf(bar, 3);
    EXPECT_TRUE(EqualRect(&tiff, &again));
    RECT comboPlace{};
    GetWindowRect(combo, &comboPlace);
    // GetWindowRect answers in screen coordinates, while item rectangles are relative to the bar.
    // Mapping two points converts both corners of the rectangle.
    MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(&comboPlace), 2);
    EXPECT_EQ(comboPlace.left, hosted.left);
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    EXPECT_EQ(barRect.right - barRect.left, 500) << "autosize spans the parent";

    SendMessageA(bar, TB_HIDEBUTTON, kOpen, TRUE);
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONHIDDEN, kOpen, 0));
    EXPECT_EQ(rectOf(bar, 2).right - rectOf(bar, 2).left, 150) << "hiding a button leaves the widths";
}

// A separator's width is whatever the saved settings held; the buttons after the widest ones
// still get rectangles that run left to right.
TEST_F(Toolbars, SeparatorsOfAnyWidthLeaveTheRectanglesInOrder)
{
    HWND bar = makeToolbar(TBSTYLE_FLAT);
    // Each width is only 15 below the largest 32-bit int, so two added together exceed it. The
    // layout has to limit its running position or later rectangles would come out reversed.
    const TBBUTTON wide[] = {separator(0x7FFFFFF0), separator(0x7FFFFFF0), button(kOpen + 1, 0)};
    SendMessageA(bar, TB_ADDBUTTONSA, std::size(wide), reinterpret_cast<LPARAM>(wide));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    const int count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
    // Five items from makeToolbar and the three added here.
    ASSERT_EQ(count, 8);
    for (int i = 1; i < count; ++i) {
        const RECT before = rectOf(bar, i - 1);
        const RECT r = rectOf(bar, i);
        // Equality is allowed, so an item may end up with no width as long as none runs backwards
        // or overlaps its left neighbour.
        EXPECT_LE(r.left, r.right) << i;
        EXPECT_LE(before.right, r.left) << i;
    }
}

TEST_F(Toolbars, ClicksCommandTheParentAndCheckButtonsToggle)
{
    HWND bar = makeToolbar();
    const RECT tiff = rectOf(bar, 3);
    driver.click(bar, POINT{tiff.left + 5, tiff.top + 5});
    EXPECT_EQ(commands(), std::vector{command(kTiff, BN_CLICKED)});
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, kTiff, 0));
    // Without this pause the next click could count as a double-click instead of a second single
    // click.
    driver.wait(GetDoubleClickTime() + 1);
    driver.click(bar, POINT{tiff.left + 5, tiff.top + 5});
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, kTiff, 0));

    SendMessageA(bar, TB_ENABLEBUTTON, kJpeg, FALSE);
    // The second click on TIFF also sent a command. It has to be cleared, or the check that the
    // disabled button sends nothing would find it.
    take();
    const RECT jpeg = rectOf(bar, 4);
    driver.click(bar, POINT{jpeg.left + 5, jpeg.top + 5});
    EXPECT_TRUE(commands().empty()) << "a disabled button does nothing";
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, kJpeg, 0) & TBSTATE_ENABLED, 0);
}

TEST_F(Toolbars, ButtonInformationIsFoundByCommand)
{
    HWND bar = makeToolbar();
    TBBUTTONINFOA info;
    // TBIF_BYINDEX is not in the mask, so wParam is taken as a command. The answer is the button's
    // position, 4 for JPEG, or -1 when no button has that command.
    info.dwMask = TBIF_IMAGE | TBIF_COMMAND;
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONINFOA, kJpeg, reinterpret_cast<LPARAM>(&info)), 4);
    EXPECT_EQ(info.iImage, 2);
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONINFOA, 999, reinterpret_cast<LPARAM>(&info)), -1);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, kTiff, 0), 3);
    char text[32] = {};
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, kTiff, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "TIFF:");
}

TEST_F(Toolbars, PressedAndCheckedButtonsSink)
{
    HWND bar = makeToolbar(TBSTYLE_LIST); // not flat: every button raised
    const RECT open = rectOf(bar, 0);
    // The corner pixel lies on the button's edge, which is light when raised and dark when sunk,
    // so it tells the two states apart.
    EXPECT_EQ(driver.windowPixel(bar, open.left, open.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    SendMessageA(bar, TB_CHECKBUTTON, kOpen, TRUE);
    driver.pump();
    EXPECT_EQ(driver.windowPixel(bar, open.left, open.top), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(Toolbars, SavingAndRestoringGoThroughTheOwnerAndTheRegistry)
{
    testsupport::TempDir folder;
    const std::string file = (folder.path() / "registry").string();
    setenv("KAVEL_REGISTRY_FILE", file.c_str(), 1);
    HWND bar = makeToolbar();
    std::vector<int> savedItems;
    DWORD restoredOptions[2] = {};
    parentState().onNotify = [&](NMHDR* n) -> LRESULT {
        if (n->code == TBN_SAVE) {
            auto* save = reinterpret_cast<NMTBSAVE*>(n);
            savedItems.push_back(save->iItem);
            // Item -1 comes once, before the buttons. At that point cbData holds the room the
            // toolbar needs, and the owner may supply a larger block.
            if (save->iItem == -1) {
                // The owner's own eight bytes go first.
                save->pData = static_cast<DWORD*>(GlobalLock(GlobalAlloc(GMEM_FIXED, save->cbData + 8)));
                // pCurrent marks where the next writer continues. The two values move it on by
                // eight bytes, so the toolbar's own data follow them.
                save->pCurrent = save->pData;
                *save->pCurrent++ = 1; // icon option
                *save->pCurrent++ = 2; // text option
                // The total must include the owner's bytes, since it decides how much is stored.
                save->cbData += 8;
            }
        }
        if (n->code == TBN_RESTORE) {
            auto* restore = reinterpret_cast<NMTBRESTORE*>(n);
            if (restore->iItem == -1) {
                // The values are read in the order they were written, and pCurrent must end up
                // just past them, where the toolbar's data begin.
                restoredOptions[0] = *restore->pCurrent++;
                restoredOptions[1] = *restore->pCurrent++;
            }
        }
        return 0;
    };
    TBSAVEPARAMSA where;
    where.hkr = HKEY_CURRENT_USER;
    where.pszSubKey = "Software\\Kavel\\Kavel\\Settings";
    where.pszValueName = "CustomToolBar0";
    EXPECT_TRUE(SendMessageA(bar, TB_SAVERESTOREA, TRUE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(savedItems, (std::vector<int>{-1, 0, 1, 2, 3, 4}));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, where.pszSubKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE stored[256] = {};
    DWORD size = sizeof stored;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "CustomToolBar0", nullptr, &type, stored, &size), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_BINARY);
    // The owner's eight bytes and twelve for each of the five items make 68.
    EXPECT_EQ(size, 8u + 5u * 12u);
    // The two values are four-byte numbers stored lowest byte first, so their low bytes are at
    // offsets 0 and 4.
    EXPECT_EQ(stored[0], 1);
    EXPECT_EQ(stored[4], 2);

    // Positions close up after a deletion, so deleting position 0 twice removes Open and the first
    // separator. Three items remain; a final count of 5 rather than 8 shows that restoring
    // replaces the bar's items and doesn't append to them.
    SendMessageA(bar, TB_DELETEBUTTON, 0, 0);
    SendMessageA(bar, TB_DELETEBUTTON, 0, 0);
    EXPECT_TRUE(SendMessageA(bar, TB_SAVERESTOREA, FALSE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, kOpen, 0), 0);
    EXPECT_EQ(restoredOptions[0], 1u);
    EXPECT_EQ(restoredOptions[1], 2u);
    unsetenv("KAVEL_REGISTRY_FILE");
}

} // namespace
