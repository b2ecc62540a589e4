/*
 * Checks that the controls give back their GDI and USER objects. Each case hands expectNoLeak a
 * function that makes a control, uses it enough to allocate its resources and lets it go. The
 * counts for the whole process are compared before and after a hundred such rounds, so whatever a
 * round creates must be gone when the function returns or once the messages are pumped.
 */
#include "controls/ColorBox.h"
#include "controls/ColorStatic.h"
#include "controls/IconButton.h"
#include "controls/LinkLabel.h"
#include "controls/OwnerMenu.h"
#include "controls/RecentCombo.h"

#include "ControlsTestSupport.h"
#include "platform/guiresources.h"
#include "platform/userresources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using controls_test::ParentWindow;
using platform::display::TestDriver;

namespace {

// For a child window the menu argument carries the control id, hence the cast.
HWND child(CWnd& parent, const char* className, const char* text, DWORD style, UINT id)
{
    return ::CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 60, 24, parent,
        reinterpret_cast<HMENU>(id), nullptr, nullptr);
}

HICON redIcon()
{
    HDC screen = ::GetDC(nullptr);
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.xHotspot = 8;
    info.yHotspot = 8;
    info.hbmColor = ::CreateCompatibleBitmap(screen, 16, 16);
    info.hbmMask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    ::ReleaseDC(nullptr, screen);
    // CreateIconIndirect copies both bitmaps, so the originals remain this function's to delete.
    // The icon passes to the caller.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return icon;
}

class ResourceCountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.create());
        // Menu 4200 is what the owner-drawn menu case loads. The script is registered through a
        // free function, not held by a member, so TearDown has to clear it.
        ASSERT_TRUE(
            platform::user::addResourceScript("menu 4200\n  popup \"&Tools\"\n    item \"&Pen\\tCtrl+P\" 1\n"
                                              "    separator\n  end\nend\n"));
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        platform::user::clearResourceScripts();
    }
    // Makes and destroys a control once to settle what stays for the program's life (shared
    // cursors, the menu font), then a hundred times more, and compares the counts.
    void expectNoLeak(const char* name, const std::function<void()>& makeAndDestroy)
    {
        SCOPED_TRACE(name);
        makeAndDestroy();
        driver.pump();
        const DWORD gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
        const DWORD user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
        for (int i = 0; i < 100; ++i)
            makeAndDestroy();
        driver.pump();
        // Equality is exact: one object lost per round would show as a surplus of 100.
        EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), gdi);
        EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS), user);
    }

    TestDriver driver;
    controls_test::RegistryFile registry;
    controls_test::TestApp app;
    ParentWindow parent;
};

TEST_F(ResourceCountTest, MakingAndDestroyingEachControlLeavesNothingBehind)
{
    expectNoLeak("history combo", [&] {
        CRecentCombo combo;
        combo.Create(CBS_DROPDOWN | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 100);
        // The first round finds no history; later rounds load the "Uppsala" saved by the one
        // before.
        combo.LoadHistory("History_Basic", "Title");
        combo.AddString("Uppsala");
        combo.SaveHistory(TRUE);
    });
    expectNoLeak("link", [&] {
        CLinkLabel label;
        label.SubclassWindow(child(parent, "STATIC", "https://example.org", SS_LEFT, 101));
        label.SetBackgroundColor(RGB(255, 255, 255));
        driver.moveTo(label, POINT{2, 2});
        // UpdateWindow paints at once if anything is invalid, so the drawing code runs inside the
        // round.
        label.UpdateWindow();
        label.DestroyWindow();
    });
    expectNoLeak("colour static", [&] {
        CColorStatic band;
        band.SubclassWindow(child(parent, "STATIC", "Headline", SS_LEFT, 102));
        band.SetBackgroundColor(RGB(1, 2, 3));
        band.SetTextColor(RGB(4, 5, 6));
    });
    expectNoLeak("icon button", [&] {
        CIconButton button;
        button.SubclassWindow(child(parent, "BUTTON", "", BS_PUSHBUTTON, 103));
        // A new icon is made in each round, so the counts hold only if the button releases the one
        // it was given.
        button.SetIcon(redIcon(), CIconButton::GreyIcon());
        MSG msg = {};
        msg.hwnd = button;
        msg.message = WM_MOUSEMOVE;
        // The message loop would normally make this call; a hand-built mouse move runs the same
        // path without one.
        button.PreTranslateMessage(&msg);
        button.UpdateWindow();
    });
    expectNoLeak("themed button and colour box", [&] {
        // Declared before the button that keeps a pointer to it, so it is destroyed after it.
        CThemeHelper theme;
        CThemedIconButton themed;
        themed.SubclassWindow(child(parent, "BUTTON", "", BS_PUSHBUTTON, 104));
        themed.SetThemeHelper(&theme);
        themed.UpdateWindow();
        CColorBox box;
        box.SubclassWindow(child(parent, "BUTTON", "", BS_PUSHBUTTON, 105));
        box.SetColor(RGB(9, 9, 9));
        box.UpdateWindow();
    });
    expectNoLeak("owner-drawn menu", [&] {
        // This button never gets a window; the loaded menu must be released by the destruction of
        // its member alone.
        CIconButton button;
        button.m_menuPopup.LoadMenu(4200);
    });
}

} // namespace
