/*
 * Tests that the main window hands the drawing of its menus to the menu look and leaves other
 * drawing alone. Each test starts the program and then sends the window the messages that Windows
 * would send when a menu opens, is measured, is drawn or gets a key. The answers are compared with
 * what CMenuLook gives when called directly, or with its counters. The last test checks the frame
 * around a floating toolbar.
 */
#include "shelltest/ShellTestSupport.h"

#include "controls/MenuLook.h"
#include "controls/SizingBarDockFrame.h"

namespace {

using namespace shelltest;

using MainFrameLookTest = ShellTest;

TEST_F(MainFrameLookTest, TheMenuHookLivesFromStartToExit)
{
    // Starting from zero shows that the single hook counted below comes from start(), and that
    // stopApp() removes it.
    ASSERT_EQ(CMenuLook::HookCount(), 0);
    start();
    EXPECT_EQ(CMenuLook::HookCount(), 1);
    EXPECT_NE(CMenuLook::HookHandle(), nullptr);
    stopApp();
    EXPECT_EQ(CMenuLook::HookCount(), 0);
    EXPECT_EQ(CMenuLook::HookHandle(), nullptr);
}

TEST_F(MainFrameLookTest, TheOpenedFileMenuIsDrawnByTheMenuLook)
{
    CMainFrame& frame = start();
    EXPECT_TRUE(CMenuLook::HasXPLook(frame.m_hWnd));
    HMENU file = ::GetSubMenu(::GetMenu(frame), 0);
    ASSERT_NE(file, nullptr);
    // Stands for the opening of the menu. It has to come before the loop, which checks the
    // owner-draw state that the items have after it.
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_TRUE(CMenuLook::IsOwnerDrawMenu(file));
    for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
        ASSERT_TRUE(::GetMenuItemInfoA(file, static_cast<UINT>(i), TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << "item " << i;

        // The window measures as the look does.
        MEASUREITEMSTRUCT measured{};
        measured.CtlType = ODT_MENU;
        measured.itemID = info.wID;
        measured.itemData = info.dwItemData;
        // Copied before the message is sent, so the window and the look measure from the same
        // input and neither sees the other's result.
        MEASUREITEMSTRUCT expected = measured;
        frame.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measured));
        CMenuLook::OnMeasureItem(&expected);
        EXPECT_GT(measured.itemHeight, 0u) << "item " << i;
        EXPECT_EQ(measured.itemHeight, expected.itemHeight) << "item " << i;
        EXPECT_EQ(measured.itemWidth, expected.itemWidth) << "item " << i;
    }

    // "E&xit" answers its mnemonic through the window as through the look.
    for (UINT character : {'x', 'X', 'q'}) {
        // The high word of the answer is the action. Both cases of "x" must execute an item; for
        // "q" it is enough that the window and the look agree.
        const LRESULT answer
            = frame.SendMessage(WM_MENUCHAR, MAKEWPARAM(character, MF_POPUP), reinterpret_cast<LPARAM>(file));
        EXPECT_EQ(answer, CMenuLook::OnMenuChar(file, character, MF_POPUP)) << static_cast<char>(character);
        if (character != 'q') {
            EXPECT_EQ(HIWORD(answer), MNC_EXECUTE) << static_cast<char>(character);
        }
    }
}

TEST_F(MainFrameLookTest, TheMenuBarTakesTheLookWhenTheWindowIsLoaded)
{
    CMainFrame& frame = start();
    HMENU bar = ::GetMenu(frame);
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(::GetMenuItemCount(bar), 0);
    // No popup message is sent here: the titles must be owner-drawn as soon as the window has
    // started.
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        ASSERT_TRUE(::GetMenuItemInfoA(bar, static_cast<UINT>(i), TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << "title " << i;
    }
}

// A child whose owner reflects its drawing to it, as the class library does for controls.
class DrawnChild : public CWnd {
public:
    // Counts the draw messages that came back to this child from its parent.
    int reflected = 0;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // TRUE tells the parent that the message is dealt with. Other messages take the normal
        // route through the base class.
        if (message == WM_DRAWITEM) {
            ++reflected;
            return TRUE;
        }
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
};

TEST_F(MainFrameLookTest, TheLookDrawsMenuItemsAndControlsDrawThemselves)
{
    CMainFrame& frame = start();
    HMENU file = ::GetSubMenu(::GetMenu(frame), 0);
    frame.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_ID;
    ASSERT_TRUE(::GetMenuItemInfoA(file, 0, TRUE, &info));
    DrawnChild child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, frame.m_hWnd, nullptr));

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen's context, because a bitmap compatible with a fresh memory context
    // would be monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 20);
    ::ReleaseDC(nullptr, screen);
    // The earlier bitmap is kept so that it can be put back before this one is deleted; a bitmap
    // still selected into a context must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);

    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_MENU;
    item.itemID = info.wID;
    // For a menu item this field holds the menu's handle instead of a window's.
    item.hwndItem = reinterpret_cast<HWND>(file);
    item.itemData = info.dwItemData;
    item.hDC = dc;
    item.rcItem = RECT{0, 0, 200, 20};
    // The counter is one byte and wraps. The casts below keep the sum a byte as well, so 255 is
    // followed by 0 and not by 256.
    const BYTE drawn = CMenuLook::DrawCount();
    frame.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(CMenuLook::DrawCount(), static_cast<BYTE>(drawn + 1)) << "the menu item";
    EXPECT_EQ(child.reflected, 0);

    // The same structure now describes a control. The menu's itemID and itemData are still in it,
    // so the type is what must decide who draws.
    item.CtlType = ODT_BUTTON;
    item.CtlID = 1;
    item.hwndItem = child.m_hWnd;
    frame.SendMessage(WM_DRAWITEM, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(CMenuLook::DrawCount(), static_cast<BYTE>(drawn + 1)) << "the look declines a control";
    EXPECT_EQ(child.reflected, 1) << "the control draws itself";

    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    // Destroyed by hand because the object is a local that ends before the frame does.
    child.DestroyWindow();
}

TEST_F(MainFrameLookTest, AToolbarTakenOffItsDockFloatsInTheSizingFrame)
{
    CMainFrame& frame = start();
    frame.m_wndToolBar.FloatAt(CPoint(600, 400));
    // Lets the messages that floating the bar has queued run before its state is read.
    driver.pump();
    ASSERT_TRUE(frame.m_wndToolBar.IsFloating());
    ASSERT_NE(frame.m_wndToolBar.m_pFloatingFrame, nullptr);
    EXPECT_TRUE(frame.m_wndToolBar.m_pFloatingFrame->IsKindOf(RUNTIME_CLASS(CSizingBarDockFrame)));
}

} // namespace
