/*
 * Checks the menus, accelerators and dialogs as the program would load them. The first test walks
 * the main menu by position and compares it with a table. The second sends key strokes through a
 * real window and message loop, where frameProc records the resulting commands in the shared
 * vector commands, which has to be emptied before each case. The third switches the interface to
 * Swedish and expects the same menus and dialogs to load.
 */
#include "ResourceTest.h"

#include "platform/commoncontrols.h"
#include "platform/userdisplay.h"

#include <vector>

namespace {

struct Item {
    const char* text; // nullptr for a separator
    UINT id;
    bool grayed;
};

struct Popup {
    const char* title;
    std::vector<Item> items;
};

// The buffer starts zeroed, so an entry without text gives an empty string.
std::string menuText(HMENU menu, UINT position)
{
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

std::vector<WPARAM> commands; // what the test frame was told

// Keeps wParam whole, because its high word tells an accelerator from a menu choice.
LRESULT frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        commands.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

TEST_F(ProgramResourceTest, TheMainMenuHoldsItsEntriesInOrder)
{
    // The order of the entries is part of the test, as they are looked up by position. Separators
    // take a position too: the File popup has 9 entries, 6 commands and 3 separators.
    const std::vector<Popup> expected = {
        {"&File",
            {{"&New Window\tCTRL+ N", ID_FILE_NEW_FRAME, false},
                {"&Open Folder...\tCTRL+O", ID_FILE_OPEN_FOLDER, false},
                {"Open File...", ID_FILE_OPEN_FILE, false}, {nullptr, 0, false},
                {"&Preferences...", ID_FILE_PREFERENCES, false}, {nullptr, 0, false},
                {"Recent File", ID_FILE_MRU_FILE1, true}, {nullptr, 0, false},
                {"E&xit", ID_APP_EXIT, false}}},
        {"&Edit",
            {{"&Undo\tCtrl+Z", ID_EDIT_UNDO, true}, {nullptr, 0, false}, {"Cu&t\tCtrl+X", ID_EDIT_CUT, true},
                {"&Copy\tCtrl+C", ID_EDIT_COPY, true}, {"&Paste\tCtrl+V", ID_EDIT_PASTE, true},
                {nullptr, 0, false}, {"&Find...\tCTRL+F", ID_EDIT_FIND, false},
                {"Find &Any...\tF3", ID_EDIT_FIND_ANY, false}}},
        {"&View", {{"&Toolbar", ID_VIEW_TOOLBAR, false}, {"&Status Bar", ID_VIEW_STATUS_BAR, false}}},
        {"&Help", {{"&About Kavel...", ID_APP_ABOUT, false}}},
    };
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(bar, nullptr);
    // The counts are asserted before the loops, so that no position beyond the end is asked for
    // and no extra entry goes unnoticed.
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(expected.size()));
    for (UINT p = 0; p < expected.size(); ++p) {
        EXPECT_EQ(menuText(bar, p), expected[p].title);
        HMENU popup = GetSubMenu(bar, static_cast<int>(p));
        ASSERT_NE(popup, nullptr) << expected[p].title;
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(expected[p].items.size())) << expected[p].title;
        for (UINT i = 0; i < expected[p].items.size(); ++i) {
            const Item& item = expected[p].items[i];
            const UINT state = GetMenuState(popup, i, MF_BYPOSITION);
            if (!item.text) {
                EXPECT_EQ(state & MF_SEPARATOR, MF_SEPARATOR) << expected[p].title << " " << i;
                // A separator has no text or command to compare.
                continue;
            }
            EXPECT_EQ(menuText(popup, i), item.text);
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), item.id) << item.text;
            EXPECT_EQ((state & MF_GRAYED) != 0, item.grayed) << item.text;
        }
    }
    // Destroying the bar destroys its popups too, so they are not released one by one.
    DestroyMenu(bar);
}

TEST_F(ProgramResourceTest, EachAcceleratorGivesItsCommand)
{
    struct Case {
        std::vector<int> keys; // held in order, then let go in reverse
        UINT command;
    };
    // Several commands have two key combinations, an older one such as Shift+Delete beside Ctrl+X,
    // and each needs its own case.
    const Case cases[] = {
        {{VK_CONTROL, 'N'}, ID_FILE_NEW_FRAME},
        {{VK_CONTROL, 'O'}, ID_FILE_OPEN_FOLDER},
        {{VK_CONTROL, 'F'}, ID_EDIT_FIND},
        {{VK_F3}, ID_EDIT_FIND_ANY},
        {{VK_CONTROL, 'C'}, ID_EDIT_COPY},
        {{VK_CONTROL, VK_INSERT}, ID_EDIT_COPY},
        {{VK_CONTROL, 'X'}, ID_EDIT_CUT},
        {{VK_SHIFT, VK_DELETE}, ID_EDIT_CUT},
        {{VK_CONTROL, 'V'}, ID_EDIT_PASTE},
        {{VK_SHIFT, VK_INSERT}, ID_EDIT_PASTE},
        {{VK_CONTROL, 'Z'}, ID_EDIT_UNDO},
        {{VK_MENU, VK_BACK}, ID_EDIT_UNDO},
        {{VK_F6}, ID_NEXT_PANE},
        {{VK_SHIFT, VK_F6}, ID_PREV_PANE},
    };
    WNDCLASSEXA wc{};
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "AcceleratorFrame";
    RegisterClassExA(&wc);
    // The window is created without a menu. TranslateAccelerator sends no command for an entry
    // that is grayed in the window's menu, so Copy or Undo, grayed in the main menu, could not be
    // tested with it attached.
    HWND frame = CreateWindowExA(0, "AcceleratorFrame", "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
        300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    // Keyboard input goes to the window with the focus, so this must come before the first key.
    SetFocus(frame);
    driver.pump();
    for (const Case& c : cases) {
        // Modifiers come first in keys, so Ctrl is already down when N is pressed. The keys are up
        // again before the loop below runs, but the key state follows the messages as they are
        // taken from the queue, so Ctrl still counts as held when N is translated.
        for (int key : c.keys)
            platform::user::inputKey(key, true);
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key)
            platform::user::inputKey(*key, false);
        commands.clear();
        MSG m;
        // A message that was translated has already sent its WM_COMMAND to frameProc and must not
        // be dispatched as well. The other messages, such as the key releases, take the normal
        // path.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateAcceleratorA(frame, table, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        // Exactly one command is expected: none means the key is not in the table, two that a
        // single stroke fired twice.
        ASSERT_EQ(commands.size(), 1u) << "command " << c.command;
        // The high word is 1 for an accelerator and 0 for a menu choice, so a command of 100 would
        // arrive as 65636.
        EXPECT_EQ(commands[0], MAKEWPARAM(c.command, 1)) << "command " << c.command;
    }
    DestroyAcceleratorTable(table);
}

// Menus and dialogs have one version, which both interface languages use.
TEST_F(ProgramResourceTest, TheSwedishInterfaceUsesTheOneVersionOfMenusAndDialogs)
{
    // Registers the common control classes first, because a dialog is not created if its template
    // names an unknown class.
    InitCommonControls();
    // This must come before the loading. The fixture's destructor sets the language back to
    // English for the next test.
    platform::user::setInterfaceLanguage(platform::user::Language::Swedish);
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(menuText(bar, 0), "&File");
    DestroyMenu(bar);
    EXPECT_NE(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME)), nullptr);
    // The one version mixes English and Swedish captions, and these are the texts expected in
    // either language.
    const std::pair<UINT, const char*> captions[] = {
        {IDD_ABOUTBOX, "About Kavel"},
        {IDD_FIND_RECORDS, "Find Records"},
        {IDD_NEW_EVENT, "Ny Händelse"},
        {IDD_NEW_RELATION, "Ny Relation"},
    };
    for (const auto& [id, caption] : captions) {
        // The dialogs are modeless, so the call returns at once. The procedure returns FALSE to
        // leave each message to the default handling.
        HWND dialog = CreateDialogParamA(
            nullptr, MAKEINTRESOURCEA(id), nullptr,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(dialog, nullptr) << id;
        char text[64] = {};
        GetWindowTextA(dialog, text, sizeof text);
        EXPECT_STREQ(text, caption);
        if (id == IDD_FIND_RECORDS) {
            // Find Records has an English caption but Swedish buttons, so its button texts are
            // checked as well.
            GetDlgItemTextA(dialog, IDOK, text, sizeof text);
            EXPECT_STREQ(text, "Sök");
            GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
            EXPECT_STREQ(text, "Avbryt");
        }
        // A modeless dialog is closed with DestroyWindow, as EndDialog is meant for modal ones.
        DestroyWindow(dialog);
    }
}
