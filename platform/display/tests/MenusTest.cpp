/*
 * Drives menus from the outside with keys, clicks and scripted answers, and checks the commands,
 * messages and pixels that come out. The frame's window procedure writes what it is sent into the
 * global frameLog, which makeFrame() clears, so a test must make its frame before it sets or reads
 * the log. An open menu keeps control until it closes; what should happen inside it is therefore
 * handed to answerModal() first, and the key, click or call that opens it comes after. Some tests
 * also hook sent messages to watch the pop-up windows themselves, and must take the hook off again
 * because its handle and its records are globals.
 */
#include "platform/menus.h"
#include "platform/TestDriver.h"
#include "platform/userdisplay.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::Alt;
using platform::display::Ctrl;
using platform::display::NoModifiers;
using platform::display::TestDriver;

namespace {

// The first three ids belong to the File menu and the other two to Edit, so a logged command also
// tells which pop-up it came from.
constexpr UINT kOpen = 100;
constexpr UINT kSave = 101;
constexpr UINT kGreyed = 102;
constexpr UINT kFind = 200;
constexpr UINT kOwnerDrawn = 300;

// What frameProc was sent, and in menuCharAnswer what it replies. It is a single global, so every
// window of class "Frame" writes to the same log.
struct FrameLog {
    std::vector<UINT> commands;
    std::vector<std::string> events;
    int measured = 0;
    int drawn = 0;
    UINT drawnType = 0;
    std::vector<std::pair<UINT, UINT>> barDrawn; // item id and state of owner-drawn bar items
    // Zero reads as MNC_IGNORE, so a letter that matches nothing is ignored unless a test sets
    // another answer.
    LRESULT menuCharAnswer = 0;
    std::vector<WPARAM> menuChars;
};
FrameLog frameLog;

LRESULT frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_COMMAND:
        // The low word is the item's id. The high word, which tells an accelerator from a menu
        // choice, is dropped, so both are logged alike.
        frameLog.commands.push_back(LOWORD(wp));
        return 0;
    case WM_MENUCHAR:
        frameLog.menuChars.push_back(wp);
        return frameLog.menuCharAnswer;
    case WM_INITMENUPOPUP:
        // The item count serves as the menu's name: "init 4" is File opening and "init 2" is Edit.
        frameLog.events.push_back("init " + std::to_string(GetMenuItemCount(reinterpret_cast<HMENU>(wp))));
        return 0;
    case WM_UNINITMENUPOPUP:
        // The count is right only while the menu still exists; a destroyed one would be logged as
        // "uninit -1".
        frameLog.events.push_back("uninit " + std::to_string(GetMenuItemCount(reinterpret_cast<HMENU>(wp))));
        return 0;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mi->itemWidth = 80;
        mi->itemHeight = 24;
        ++frameLog.measured;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        frameLog.drawnType = di->CtlType;
        // For menus hwndItem carries the menu's handle, not a window. Comparing it with the
        // window's own bar keeps the items of pop-ups out of barDrawn.
        if (reinterpret_cast<HMENU>(di->hwndItem) == GetMenu(w))
            frameLog.barDrawn.emplace_back(di->itemID, di->itemState);
        FillRect(di->hDC, &di->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        ++frameLog.drawn;
        return TRUE;
    }
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

// Builds File with four items, the separator counting as one, and Edit with two. The expected
// "init" and "uninit" texts depend on these counts, so adding an item here changes them. The
// pop-ups belong to the bar once appended and are destroyed along with it.
HMENU makeMenuBar()
{
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING, kSave, "&Save");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_GRAYED, kGreyed, "&Greyed");
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, kFind, "&Find\tF3");
    // An owner-drawn item has no text: the last argument is its item data, here 42, passed in the
    // place of the string pointer.
    AppendMenuA(edit, MF_OWNERDRAW, kOwnerDrawn, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(42)));
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    return bar;
}

// The frame stands at (50, 50) and measures 400 by 300; tests work out screen positions from that
// corner.
HWND makeFrame()
{
    WNDCLASSEXA wc;
    wc.lpfnWndProc = frameProc;
    wc.lpszClassName = "Frame";
    // A system colour used as a class background is given as its index plus one, so that index
    // zero differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    RegisterClassExA(&wc);
    // Cleared before the window is created, so messages sent during creation already land in the
    // fresh log.
    frameLog = FrameLog{};
    HWND frame = CreateWindowExA(0, "Frame", "Kavel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300,
        nullptr, makeMenuBar(), nullptr, nullptr);
    return frame;
}

// Every message "#32768" windows get, as a hook on sent messages sees them.
std::vector<UINT> popupMessages;
HHOOK popupHook = nullptr;

// Runs for messages sent to any window of the thread, so the class name picks out the pop-ups. A
// longer name is cut to 15 characters and still cannot equal "#32768".
LRESULT watchPopups(int code, WPARAM wp, LPARAM lp)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
    char name[16] = {};
    GetClassNameA(cwp->hwnd, name, sizeof name);
    if (std::string(name) == "#32768")
        popupMessages.push_back(cwp->message);
    return CallNextHookEx(popupHook, code, wp, lp);
}

// Whether `wanted` appears in `all` in this order, other messages allowed between.
bool inOrder(const std::vector<UINT>& all, const std::vector<UINT>& wanted)
{
    // The position in `wanted` of the message looked for next. For B A C B and wanted A B, the
    // first B is passed over, A moves k to 1 and the last B moves it to 2, which is a match.
    size_t k = 0;
    for (UINT m : all)
        if (k < wanted.size() && m == wanted[k])
            ++k;
    return k == wanted.size();
}

} // namespace

TEST(Menus, MenuObjectsKeepTheirItems)
{
    TestDriver driver;
    HMENU menu = CreatePopupMenu();
    ASSERT_TRUE(IsMenu(menu));
    AppendMenuA(menu, MF_STRING, 1, "&One");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 3, "Three");
    // Going in at position 1 moves "Three" to position 2, so the pop-up appended next lands at
    // position 3.
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_STRING, 2, "Two");
    HMENU sub = CreatePopupMenu();
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 1), 2u);
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(-1)) << "a pop-up item has no id";
    EXPECT_EQ(GetSubMenu(menu, 3), sub);
    // With MF_BYCOMMAND the 3 is the id of "Three"; as a position, as in the lines above, it would
    // be the pop-up item.
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // The answer is the state before the change, hence MF_CHECKED from the call that removes the
    // check.
    EXPECT_EQ(CheckMenuItem(menu, 3, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // A modified item can take a new id as well: from here on it is found as 20 and no longer as
    // 2.
    ModifyMenuA(menu, 2, MF_BYCOMMAND | MF_STRING, 20, "Twenty");
    char text[32];
    EXPECT_EQ(GetMenuStringA(menu, 20, text, sizeof text, MF_BYCOMMAND), 6);
    EXPECT_STREQ(text, "Twenty");

    MENUITEMINFOA info;
    info.fMask = MIIM_TYPE | MIIM_DATA | MIIM_STATE;
    info.fType = MFT_OWNERDRAW;
    info.dwItemData = 99;
    info.fState = MFS_DEFAULT;
    // TRUE means by position, so this changes "One". The mask leaves the id alone, which is why
    // the item is found again below by its id 1.
    ASSERT_TRUE(SetMenuItemInfoA(menu, 0, TRUE, &info));
    MENUITEMINFOA back;
    back.fMask = MIIM_TYPE | MIIM_DATA | MIIM_STATE | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 1, FALSE, &back));
    EXPECT_EQ(back.fType, MFT_OWNERDRAW);
    EXPECT_EQ(back.dwItemData, 99u);
    EXPECT_EQ(back.wID, 1u);
    back.fMask = MIIM_STRING;
    back.dwTypeData = text;
    // The size includes the terminating null, so 4 leaves room for three characters.
    back.cch = 4;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 20, FALSE, &back));
    EXPECT_STREQ(text, "Twe") << "the text is cut to the buffer";

    // The order is now One, Twenty, Three, More, so position 3 is the item that holds the
    // sub-menu.
    EXPECT_TRUE(DeleteMenu(menu, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "deleting a pop-up item destroys its menu";
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

TEST(Menus, AltFOpensThePopupWindowInItsOrderAndArrowsAndEnterChoose)
{
    TestDriver driver;
    makeFrame();
    driver.pump();
    popupMessages.clear();
    // Hooks this thread only, and is in place before the key, so the pop-up's creation messages
    // are caught too.
    popupHook = SetWindowsHookExA(WH_CALLWNDPROC, watchPopups, nullptr, GetCurrentThreadId());
    bool sawPopupClass = false;
    std::string firstItem;
    // Stored for later: it runs while the menu opened by Alt+F below is showing, and its keys go
    // to that menu.
    driver.display().answerModal(0, "", [&](HWND popup) {
        char name[16];
        GetClassNameA(popup, name, sizeof name);
        sawPopupClass = std::string(name) == "#32768";
        char text[32] = {};
        GetMenuStringA(reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)), 0, text, sizeof text,
            MF_BYPOSITION);
        firstItem = text;
        driver.key(VK_DOWN); // from "Open" to "Save"
        driver.key(VK_RETURN);
    });
    driver.key('F', Alt);
    // The menu has come and gone within the key call, so its closing messages are already recorded
    // here.
    UnhookWindowsHookEx(popupHook);
    driver.pump();
    EXPECT_TRUE(sawPopupClass);
    EXPECT_EQ(firstItem, "&Open...\tCtrl+O") << "the window tells the menu it shows";
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{kSave}));
    // Exactly one opening and one closing of File: moving to "Save" and choosing it opens nothing
    // else.
    EXPECT_EQ(frameLog.events, (std::vector<std::string>{"init 4", "uninit 4"}));
    // Only the relative order of these messages counts; others may come between them.
    EXPECT_TRUE(inOrder(popupMessages,
        {WM_CREATE, MN_SIZEWINDOW, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_ERASEBKGND, WM_WINDOWPOSCHANGED,
            WM_NCPAINT, WM_SHOWWINDOW, WM_NCDESTROY}));
    ASSERT_EQ(driver.display().modalLog().size(), 1u);
    EXPECT_EQ(driver.display().modalLog()[0].kind, platform::user::ModalKind::PopupMenu);
    EXPECT_EQ(GetCapture(), nullptr) << "the menu gave the mouse back";
}

// Alt held while a letter is pressed opens that letter's menu however the desktop hands the
// keys over: each as it comes, or all four at once (a quick typist, a remote desktop), and
// with the keyboard in a child window of the frame or in the frame itself.
TEST(Menus, AltHeldWithALetterOpensItsMenuHoweverTheKeysArrive)
{
    struct Step {
        int vk;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Step> keys;
        bool together; // every key queued before the first is taken
        const char* opened; // the first menu shown, or "" for none
    };
    // The expected text names the menu by its item count: Alt with F gives File, "init 4", and Alt
    // with E gives Edit, "init 2". In the fourth case the tap of Alt alone puts the bar into
    // keyboard mode, so a plain F then opens File; without Alt it opens nothing.
    const Case cases[] = {
        {"Alt, F down, F up, Alt up, one by one",
            {{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}}, false, "init 4"},
        {"the same four keys at once", {{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}}, true,
            "init 4"},
        {"Alt let go before F", {{VK_MENU, true}, {'E', true}, {VK_MENU, false}, {'E', false}}, true,
            "init 2"},
        {"Alt pressed and let go, then F", {{VK_MENU, true}, {VK_MENU, false}, {'F', true}, {'F', false}},
            true, "init 4"},
        {"F alone", {{'F', true}, {'F', false}}, true, ""},
    };
    WNDCLASSEXA pane;
    pane.lpfnWndProc = DefWindowProcA;
    pane.lpszClassName = "Pane";
    for (const bool inChild : {false, true})
        for (const Case& c : cases) {
            // Each case gets its own driver, class registration and frame, so no key state or open
            // menu carries over from the case before.
            TestDriver driver;
            RegisterClassExA(&pane);
            HWND frame = makeFrame();
            if (inChild)
                SetFocus(CreateWindowExA(
                    0, "Pane", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame, nullptr, nullptr, nullptr));
            driver.pump();
            for (const Step& k : c.keys) {
                // The driver's calls hand over one key at a time, while inputKey leaves them all
                // waiting for the pump after the loop.
                if (!c.together)
                    (k.down ? driver.keyDown(k.vk) : driver.keyUp(k.vk));
                else
                    platform::user::inputKey(k.vk, k.down);
            }
            driver.pump();
            const std::string where = std::string(c.name) + (inChild ? ", keyboard in a child" : "");
            // Only the first event is compared, as the test asks which menu opened and not how it
            // closed.
            EXPECT_EQ(frameLog.events.empty() ? "" : frameLog.events.front(), c.opened) << where;
            EXPECT_EQ(GetCapture(), nullptr) << where;
        }
}

TEST(Menus, AGreyedItemSendsNothingAndEscapeLeavesTheMenu)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    // The first Escape closes the pop-up and leaves the bar in keyboard mode; the second ends that
    // mode. G belongs to "&Greyed", so the mnemonic finds an item but must not choose it.
    const Case cases[] = {
        {"Enter on a greyed item", {VK_UP, VK_RETURN}}, // up from "Open" wraps to "Greyed"
        {"Escape twice", {VK_ESCAPE, VK_ESCAPE}},
        {"mnemonic of a greyed item", {'G'}},
    };
    for (const Case& c : cases) {
        TestDriver driver;
        makeFrame();
        driver.pump();
        driver.display().answerModal(0, "", [&](HWND) {
            for (int k : c.keys)
                driver.key(k);
        });
        driver.key('F', Alt);
        driver.pump();
        EXPECT_TRUE(frameLog.commands.empty()) << c.name;
    }
}

// Escape closes the open menu and leaves the bar in keyboard mode: a click on the caption's
// maximize box then ends that mode and maximizes at once, whether its release comes later or
// was queued with it.
TEST(Menus, AClickOnTheMaximizeBoxAfterEscapeClosedTheMenuActsAtOnce)
{
    for (const bool releaseLater : {false, true}) {
        TestDriver driver;
        HWND frame = makeFrame();
        driver.pump();
        RECT window;
        GetWindowRect(frame, &window);
        // A negative x means not found yet; it ends the search below and is checked after it.
        POINT box{-1, -1};
        const int captionMiddle
            = window.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
        // Walks left along the caption from the window's last column, x = 449 for this frame,
        // until the hit test answers with the maximize box. That first hit is the box's right
        // edge, so the click goes 3 pixels further in.
        for (int x = window.right - 1; x > window.left && box.x < 0; --x)
            if (SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(x, captionMiddle)) == HTMAXBUTTON)
                box = POINT{x - 3, captionMiddle};
        ASSERT_GE(box.x, 0);
        // Escape and the press are both given from inside the menu, so the press meets the bar
        // while it is still in keyboard mode.
        driver.display().answerModal(0, "", [&](HWND) {
            driver.key(VK_ESCAPE);
            if (releaseLater)
                platform::user::inputMouseButton(platform::user::MouseButton::Left, true, box);
            else
                driver.click(nullptr, box);
        });
        driver.key('F', Alt);
        driver.pump();
        if (releaseLater) {
            // The release comes only after the menu is over, so the press must have begun an
            // ordinary click on the box that this release completes.
            platform::user::inputMouseButton(platform::user::MouseButton::Left, false, box);
            driver.pump();
        }
        EXPECT_TRUE(IsZoomed(frame)) << (releaseLater ? "released later" : "released with the press");
        EXPECT_TRUE(frameLog.commands.empty());
    }
}

TEST(Menus, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    TestDriver driver;
    makeFrame();
    driver.pump();
    driver.display().answerModal(0, "", [&](HWND) {
        // From "Find" down to the owner-drawn item, the second and last in Edit.
        driver.key(VK_DOWN);
        driver.key(VK_RETURN);
    });
    driver.key('E', Alt);
    driver.pump();
    // The size is asked for once per opening, while drawing may be repeated as the highlight
    // moves, so only a lower bound is set for it.
    EXPECT_EQ(frameLog.measured, 1);
    EXPECT_GE(frameLog.drawn, 1);
    EXPECT_EQ(frameLog.drawnType, ODT_MENU);
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{kOwnerDrawn}));
}

TEST(Menus, ClickingTheBarAndAnItemChoosesIt)
{
    TestDriver driver;
    HWND frame = makeFrame();
    driver.pump();
    RECT file;
    ASSERT_TRUE(GetMenuItemRect(frame, GetMenu(frame), 0, &file));
    // The rectangle is in screen coordinates: the frame's top at 50, then its border and its
    // caption, with the bar directly below.
    EXPECT_EQ(file.top, 50 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
    driver.display().answerModal(0, "", [&](HWND popup) {
        RECT r;
        GetWindowRect(popup, &r);
        // The second item of the open pop-up: below the frame and one item down.
        driver.click(nullptr,
            POINT{r.left + 20, r.top + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CYMENU) + 5});
    });
    // With no window given, the point is taken as a screen position, here 5 pixels inside the File
    // item.
    driver.click(nullptr, POINT{file.left + 5, file.top + 5});
    driver.pump();
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{kSave}));
}

TEST(Menus, TrackPopupMenuAnswersTheCommandTheScriptChose)
{
    TestDriver driver;
    HWND frame = makeFrame();
    driver.pump();
    HMENU context = CreatePopupMenu();
    AppendMenuA(context, MF_STRING, 7, "&Customize...");
    AppendMenuA(context, MF_STRING, 8, "&Reset");
    // Picks the item by its id without moving the highlight, so the test does not depend on where
    // the item stands.
    driver.display().answerModal(0, "", [](HWND) { EXPECT_TRUE(platform::user::chooseMenuCommand(8)); });
    EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD | TPM_RIGHTBUTTON, 100, 100, 0, frame, nullptr), 8);
    driver.pump();
    EXPECT_TRUE(frameLog.commands.empty()) << "with TPM_RETURNCMD the command is answered, not sent";

    driver.display().answerModal(0, "", [&](HWND) { driver.key(VK_ESCAPE); });
    // Leaving the menu without a choice answers 0, so an item with id 0 could not be told from a
    // cancelled menu.
    EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD, 100, 100, 0, frame, nullptr), 0);
    // The menu was never attached to a window, so nobody else would destroy it.
    DestroyMenu(context);
}

TEST(Menus, AcceleratorsReachTheirCommandsUnlessTheItemIsGreyed)
{
    TestDriver driver;
    HWND frame = makeFrame();
    SetFocus(frame);
    const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'O', kOpen}, {FVIRTKEY, VK_F3, kFind},
        {FVIRTKEY | FCONTROL | FSHIFT, 'G', kGreyed}};
    HACCEL table = CreateAcceleratorTableA(entries, 3);
    // Queues the modifiers, the key and the releases, then runs the message loop by hand. The
    // modifiers are already released in the queue when the loop starts, so Ctrl+O works only
    // because the key state follows the messages as they are taken out.
    auto press = [&](int vk, unsigned mods) {
        const std::pair<unsigned, int> modifierKeys[]
            = {{Ctrl, VK_CONTROL}, {platform::display::Shift, VK_SHIFT}};
        for (auto [flag, key] : modifierKeys)
            if (mods & flag)
                platform::user::inputKey(key, true);
        platform::user::inputKey(vk, true);
        platform::user::inputKey(vk, false);
        for (auto [flag, key] : modifierKeys)
            if (mods & flag)
                platform::user::inputKey(key, false);
        MSG m;
        // The accelerator table sees each message first; one it takes must not be dispatched as
        // well, or the key would act twice.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!TranslateAcceleratorA(frame, table, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
    };
    press('O', Ctrl);
    press(VK_F3, 0);
    // O without Ctrl matches no entry, and Ctrl+Shift+G matches the greyed item, so neither adds a
    // command to the two before.
    press('O', 0);
    press('G', Ctrl | platform::display::Shift);
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{kOpen, kFind}));
    DestroyAcceleratorTable(table);
}

TEST(Menus, AMenuBarFromAResourceScriptWorksByKeyboard)
{
    TestDriver driver;
    ASSERT_TRUE(platform::user::addResourceScript(R"krs(
menu 128
  popup "&Arkiv"
    item "&Öppna...\tCtrl+O" 100
    item "&Spara" 101 grayed
    item "S&täng" 102
  end
end
)krs"));
    HWND frame = makeFrame();
    // SetMenu does not destroy the bar it replaces, so the old handle is kept and destroyed here
    // once the window has let go of it.
    HMENU old = GetMenu(frame);
    SetMenu(frame, LoadMenuA(nullptr, MAKEINTRESOURCEA(128)));
    DestroyMenu(old);
    driver.pump();
    // The first Down goes from the first item to the greyed one and the second on to item 102: a
    // greyed item can be highlighted, so it takes a step of its own.
    driver.display().answerModal(0, "", [&](HWND) {
        driver.key(VK_DOWN);
        driver.key(VK_DOWN);
        driver.key(VK_RETURN);
    });
    driver.key('A', Alt);
    driver.pump();
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{102}))
        << "the greyed item is passed over by nothing but Enter";
}

TEST(Menus, AltSpaceOpensTheSystemMenuWhoseCloseClosesTheWindow)
{
    TestDriver driver;
    HWND frame = makeFrame();
    driver.pump();
    // Chooses SC_CLOSE from the open system menu. frameProc handles neither WM_SYSCOMMAND nor
    // WM_CLOSE, so DefWindowProcA carries the command through to the window's destruction.
    driver.display().answerModal(
        0, "", [](HWND) { EXPECT_TRUE(platform::user::chooseMenuCommand(SC_CLOSE)); });
    driver.key(VK_SPACE, Alt);
    driver.pump();
    EXPECT_FALSE(IsWindow(frame)) << "SC_CLOSE went on to WM_CLOSE and the window was destroyed";
}

TEST(Menus, OwnerDrawnBarItemsAreDrawnHotInactiveAndWithoutMnemonicsAsTheyShould)
{
    TestDriver driver;
    HWND frame = makeFrame();
    HMENU bar = GetMenu(frame);
    // Turns both bar items into owner-drawn ones with ids 900 and 901. The mask does not mention
    // sub-menus, so File and Edit stay attached.
    for (UINT position : {0u, 1u}) {
        MENUITEMINFOA info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        info.fType = MFT_OWNERDRAW;
        info.wID = 900 + position;
        SetMenuItemInfoA(bar, position, TRUE, &info);
    }
    DrawMenuBar(frame);
    driver.pump();
    RECT first;
    GetMenuItemRect(frame, bar, 0, &first);
    // The latest state wins, as an item may be drawn several times in one step. All bits set
    // stands for not drawn at all, which the loop below checks before it looks at single bits.
    auto lastStateOf = [](UINT id) {
        UINT state = 0xFFFFFFFF;
        for (const auto& [item, s] : frameLog.barDrawn)
            if (item == id)
                state = s;
        return state;
    };
    // Bits in `on` must be set and bits in `off` clear; the rest are left open.
    struct Step {
        const char* name;
        std::function<void()> act;
        UINT on;
        UINT off;
    };
    // The steps build on each other: the second takes the mouse off the item the first one lit,
    // and the third leaves it in the client area. ODS_NOACCEL is expected in the first two because
    // no key has been used so far.
    const Step steps[] = {
        {"the mouse over the first item",
            [&] {
                driver.moveTo(nullptr, POINT{first.left + 3, first.top + 3});
            },
            ODS_HOTLIGHT | ODS_NOACCEL, ODS_SELECTED | ODS_INACTIVE},
        {"the mouse in the client area",
            [&] {
                driver.moveTo(frame, POINT{100, 100});
            },
            ODS_NOACCEL, ODS_HOTLIGHT},
        {"another window active",
            [&] {
                // Being of class "Frame" it shares frameProc and the log, but it has no bar, so it
                // adds nothing to barDrawn.
                HWND other = CreateWindowExA(0, "Frame", "Other", WS_POPUP | WS_VISIBLE, 600, 500, 50, 50,
                    nullptr, nullptr, nullptr, nullptr);
                SetActiveWindow(other);
                driver.pump();
            },
            ODS_INACTIVE, ODS_HOTLIGHT},
    };
    for (const Step& s : steps) {
        // Emptied before each step, so a state left from the step before cannot pass for a new
        // drawing.
        frameLog.barDrawn.clear();
        s.act();
        const UINT state = lastStateOf(900);
        ASSERT_NE(state, 0xFFFFFFFF) << s.name << ": the item was drawn again";
        EXPECT_EQ(state & s.on, s.on) << s.name;
        EXPECT_EQ(state & s.off, 0u) << s.name;
    }
}

TEST(Menus, TheOwnerAnswersMenuCharForItemsWithoutText)
{
    TestDriver driver;
    HWND frame = makeFrame();
    driver.pump();
    // The low word is the item's position and the high word the action. X is the mnemonic of
    // neither "&File" nor "&Edit", so the owner is asked and names position 1, Edit.
    frameLog.menuCharAnswer = MAKELRESULT(1, MNC_EXECUTE); // "x" opens the second pop-up
    driver.display().answerModal(0, "", [&](HWND) {
        frameLog.menuCharAnswer = MAKELRESULT(0, MNC_EXECUTE); // "f" in it chooses its first item
        driver.key('F');
    });
    driver.key('X', Alt);
    driver.pump();
    // Asked once only: inside Edit, F is the mnemonic of "&Find" and matches without the owner.
    ASSERT_EQ(frameLog.menuChars.size(), 1u);
    EXPECT_EQ(LOWORD(frameLog.menuChars[0]), static_cast<WORD>('x'));
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{kFind}));
    (void)frame;
}

namespace {
// One entry for each frame painting of a pop-up, in order, so one window may appear more than
// once.
std::vector<std::pair<HWND, RECT>> shownPopups;
HHOOK shownHook = nullptr;

LRESULT watchShownPopups(int code, WPARAM wp, LPARAM lp)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
    char name[16] = {};
    GetClassNameA(cwp->hwnd, name, sizeof name);
    RECT r;
    // By WM_NCPAINT the pop-up has its final place and size, which the earlier creation messages
    // could not give.
    if (cwp->message == WM_NCPAINT && std::string(name) == "#32768" && GetWindowRect(cwp->hwnd, &r))
        shownPopups.emplace_back(cwp->hwnd, r);
    return CallNextHookEx(shownHook, code, wp, lp);
}
} // namespace

TEST(Menus, SubMenusOpenToTheRightAndCloseWithLeft)
{
    TestDriver driver;
    HWND frame = makeFrame();
    HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 501, "&1 Öland.jpg");
    AppendMenuA(recent, MF_STRING, 502, "&2 Gotland.jpg");
    // Goes in between "Save" and the separator, which makes File five items long: hence "init 5"
    // below.
    InsertMenuA(GetSubMenu(GetMenu(frame), 0), 2, MF_BYPOSITION | MF_POPUP,
        reinterpret_cast<UINT_PTR>(recent), "&Recent");
    driver.pump();
    shownPopups.clear();
    shownHook = SetWindowsHookExA(WH_CALLWNDPROC, watchShownPopups, nullptr, GetCurrentThreadId());
    driver.display().answerModal(0, "", [&](HWND) {
        driver.key(VK_DOWN);
        driver.key(VK_DOWN); // onto "Recent"
        driver.key(VK_RIGHT); // opens it on its first item
        driver.key(VK_LEFT); // closes it again
        // Opened a second time, to show that closing with Left leaves the sub-menu usable.
        driver.key(VK_RIGHT);
        driver.key(VK_DOWN); // "2 Gotland.jpg"
        driver.key(VK_RETURN);
    });
    driver.key('F', Alt);
    UnhookWindowsHookEx(shownHook);
    driver.pump();
    EXPECT_EQ(frameLog.commands, (std::vector<UINT>{502}));
    // File stays open while the sub-menu opens and closes twice, and the inner menu always closes
    // before the outer one.
    EXPECT_EQ(frameLog.events,
        (std::vector<std::string>{"init 5", "init 2", "uninit 2", "init 2", "uninit 2", "uninit 5"}));
    // The first pop-up, then the sub-menu twice, each time to the right of its parent.
    ASSERT_GE(shownPopups.size(), 3u);
    const RECT parent = shownPopups.front().second;
    const RECT sub = shownPopups.back().second;
    // The sub-menu may overlap its parent by up to two frame widths, so their borders can lie on
    // each other.
    EXPECT_GE(sub.left, parent.right - 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_GT(sub.top, parent.top) << "level with the Recent item";
}

namespace {
bool barItemOpenWhenPopupMade = false;
bool popupMade = false;

// Looks at barDrawn at the very moment the pop-up gets WM_CREATE: a bar item drawn open any later
// is not in the log yet and does not count.
LRESULT notePopupCreation(int code, WPARAM wp, LPARAM lp)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
    char name[16] = {};
    GetClassNameA(cwp->hwnd, name, sizeof name);
    // Only the first pop-up since the flags were cleared is judged; a later one would find the
    // open item drawn in any case.
    if (cwp->message == WM_CREATE && std::string(name) == "#32768" && !popupMade) {
        popupMade = true;
        for (const auto& [item, state] : frameLog.barDrawn)
            barItemOpenWhenPopupMade = barItemOpenWhenPopupMade || (item == 900 && (state & ODS_SELECTED));
    }
    return CallNextHookEx(popupHook, code, wp, lp);
}
} // namespace

// An owner-drawn bar item may draw something its pop-up reads (where the open item lies), so it
// is drawn open before the pop-up's window is made, by mouse as by keyboard.
TEST(Menus, AnOpenedBarItemIsDrawnOpenBeforeItsPopupIsMade)
{
    TestDriver driver;
    HWND frame = makeFrame();
    HMENU bar = GetMenu(frame);
    MENUITEMINFOA info;
    info.fMask = MIIM_FTYPE | MIIM_ID;
    info.fType = MFT_OWNERDRAW;
    info.wID = 900;
    SetMenuItemInfoA(bar, 0, TRUE, &info);
    DrawMenuBar(frame);
    driver.pump();
    RECT first;
    GetMenuItemRect(frame, bar, 0, &first);
    popupHook = SetWindowsHookExA(WH_CALLWNDPROC, notePopupCreation, nullptr, GetCurrentThreadId());
    for (bool byMouse : {true, false}) {
        SCOPED_TRACE(byMouse ? "by mouse" : "by keyboard");
        // Both the log and the flags start afresh, so the round by keyboard cannot pass on what
        // the mouse left behind.
        frameLog.barDrawn.clear();
        barItemOpenWhenPopupMade = popupMade = false;
        // One Escape for the pop-up and one for the bar's keyboard mode, so the next round starts
        // from a bar at rest.
        driver.display().answerModal(0, "", [&](HWND) {
            driver.key(VK_ESCAPE);
            driver.key(VK_ESCAPE);
        });
        if (byMouse)
            driver.click(nullptr, POINT{first.left + 3, first.top + 3});
        else
            driver.key('F', Alt);
        driver.pump();
        EXPECT_TRUE(popupMade);
        EXPECT_TRUE(barItemOpenWhenPopupMade);
    }
    UnhookWindowsHookEx(popupHook);
}

namespace {
COLORREF underColour = RGB(0, 160, 0);
COLORREF seenUnderPopup = 0;
POINT probe{};

// Fills the window with underColour as it is at the time of the erase. Changing the variable alone
// leaves the screen as it was until the window is painted again.
LRESULT underProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m != WM_ERASEBKGND)
        return DefWindowProcA(w, m, wp, lp);
    RECT all;
    GetClientRect(w, &all);
    HBRUSH brush = CreateSolidBrush(underColour);
    FillRect(reinterpret_cast<HDC>(wp), &all, brush);
    DeleteObject(brush);
    return 1;
}

// What the screen holds under a pop-up menu as its background is drawn, as a menu that draws
// its own shadow reads it.
LRESULT noteScreenUnderPopup(int code, WPARAM wp, LPARAM lp)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lp);
    char name[16] = {};
    GetClassNameA(cwp->hwnd, name, sizeof name);
    // Only an erase before the pop-up is visible counts; after that the probed pixel could be the
    // menu's own.
    if (cwp->message == WM_ERASEBKGND && std::string(name) == "#32768" && !IsWindowVisible(cwp->hwnd)) {
        HDC screen = GetDC(nullptr);
        seenUnderPopup = GetPixel(screen, probe.x, probe.y);
        ReleaseDC(nullptr, screen);
    }
    return CallNextHookEx(popupHook, code, wp, lp);
}
} // namespace

// A window under the place a menu opens changed a moment ago and has not painted yet (a tip
// that just hid, a list that just changed): the menu reads, and puts back when it closes, the
// screen as that window paints it, not the pixels it showed before.
TEST(Menus, APopupReadsAndPutsBackAFinishedScreen)
{
    TestDriver driver;
    HWND frame = makeFrame();
    WNDCLASSEXA wc;
    wc.lpfnWndProc = underProc;
    wc.lpszClassName = "Under";
    RegisterClassExA(&wc);
    underColour = RGB(0, 160, 0);
    // Covers (150, 150) to (350, 300), so the probe at (170, 170) lies on it, and a menu opened at
    // (160, 160) covers the probe in turn.
    HWND under = CreateWindowExA(
        0, "Under", "", WS_POPUP | WS_VISIBLE, 150, 150, 200, 150, frame, nullptr, nullptr, nullptr);
    driver.pump();
    probe = POINT{170, 170};
    // Makes sure the old colour is really on the screen; otherwise the checks for the new one
    // would prove little.
    ASSERT_EQ(driver.screenPixel(probe.x, probe.y), underColour);

    underColour = RGB(200, 0, 0);
    // Only marks the window for painting. No pump may come between this and the menu, or the
    // window would be painted in the ordinary way and the test would show nothing.
    InvalidateRect(under, nullptr, TRUE);
    HMENU context = CreatePopupMenu();
    AppendMenuA(context, MF_STRING, 7, "&Customize...");
    // Black is neither of the two colours, so a hook that never ran makes the check below fail.
    seenUnderPopup = 0;
    popupHook = SetWindowsHookExA(WH_CALLWNDPROC, noteScreenUnderPopup, nullptr, GetCurrentThreadId());
    driver.display().answerModal(0, "", [&](HWND) { driver.key(VK_ESCAPE); });
    EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD, 160, 160, 0, frame, nullptr), 0);
    UnhookWindowsHookEx(popupHook);
    EXPECT_EQ(seenUnderPopup, underColour) << "read as the pop-up was drawn";
    // Checked before the next pump, so the new colour has to come from the closing menu and not
    // from a later paint.
    EXPECT_EQ(driver.screenPixel(probe.x, probe.y), underColour) << "put back as it closed";
    driver.pump();
    EXPECT_EQ(driver.screenPixel(probe.x, probe.y), underColour);
    DestroyMenu(context);
    DestroyWindow(under);
}

// However the bar came into keyboard mode, one click on the caption only ends that mode: the
// window neither moves nor maximizes, and the next press is a press of its own.
TEST(Menus, OneClickOnTheCaptionInKeyboardModeLeavesTheWindowAsItIs)
{
    struct Case {
        const char* name;
        int key; // brings the bar into keyboard mode
        unsigned modifiers;
        bool escapeFirst; // the key opened a menu, which Escape closes, the bar staying
    };
    const Case cases[] = {
        {"Alt tapped", VK_MENU, NoModifiers, false},
        {"F10", VK_F10, NoModifiers, false},
        {"Alt+F, then Escape", 'F', Alt, true},
    };
    for (const Case& c : cases) {
        TestDriver driver;
        HWND frame = makeFrame();
        driver.pump();
        RECT before;
        GetWindowRect(frame, &before);
        // Halfway across, x = (50 + 450) / 2 = 250, and in the middle of the caption's height; the
        // hit test below confirms that no caption button lies there.
        const POINT caption{(before.left + before.right) / 2,
            before.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
        ASSERT_EQ(SendMessageA(frame, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
        // The click is given from inside the menu's own loop, after the Escape where a pop-up has
        // to go first, so it falls while the bar is still in keyboard mode.
        driver.display().answerModal(0, "", [&](HWND) {
            if (c.escapeFirst)
                driver.key(VK_ESCAPE);
            driver.click(nullptr, caption);
        });
        driver.key(c.key, c.modifiers);
        driver.pump();
        // Gives a move or a maximize that comes late the time to happen before the rectangles are
        // compared.
        driver.wait(100);

        RECT after;
        GetWindowRect(frame, &after);
        EXPECT_FALSE(IsZoomed(frame)) << c.name;
        EXPECT_TRUE(EqualRect(&before, &after))
            << c.name << ": " << after.left << "," << after.top << " " << after.right << "," << after.bottom;
        EXPECT_TRUE(frameLog.commands.empty()) << c.name;
    }
}
