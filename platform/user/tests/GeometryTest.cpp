/*
 * Tests where windows lie and in which order: frame sizes, moving and sizing, z-order, and the
 * broadcast of changed system colours. The tests create real windows and read the results back
 * through the Win32 calls or from the Recorder, which notes the messages that windows receive.
 * Since creating and showing windows also sends messages, the record is cleared just before the
 * step under test.
 */
#include "WindowTestSupport.h"

#include "platform/gdi_surface.h"
#include "platform/menus.h"

#include <algorithm>

using Names = std::vector<std::string>;

class Geometry : public WindowSystemTest { };

// A round trip: the wanted client area is widened to a window size, a window of that size is
// created, and its client area must come out as 200 by 100 again.
TEST_F(Geometry, AdjustWindowRectExAgreesWithTheClientAreaOfEveryFrame)
{
    struct Case {
        DWORD style;
        DWORD exStyle;
        bool menu;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, false},
        {WS_OVERLAPPEDWINDOW, 0, true},
        {WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, true},
        {WS_POPUP | WS_BORDER, 0, false},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false},
        {WS_POPUP | WS_THICKFRAME, WS_EX_STATICEDGE, false},
        {WS_POPUP, 0, false},
    };
    for (const Case& c : cases) {
        RECT want{0, 0, 200, 100};
        ASSERT_TRUE(AdjustWindowRectEx(&want, c.style, c.menu, c.exStyle));
        HMENU menu = nullptr;
        // The window needs a real menu here, since its bar takes up the height that
        // AdjustWindowRectEx has added.
        if (c.menu) {
            menu = CreateMenu();
            AppendMenuA(menu, MF_STRING, 1, "&File");
        }
        HWND w = CreateWindowExA(c.exStyle, recordingClass(), "", c.style, 50, 50, want.right - want.left,
            want.bottom - want.top, nullptr, menu, nullptr, nullptr);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, 200) << std::hex << c.style << " " << c.exStyle;
        EXPECT_EQ(client.bottom, 100) << std::hex << c.style << " " << c.exStyle;
        POINT origin{0, 0};
        ClientToScreen(w, &origin);
        // The adjusted left and top are zero or negative, so subtracting them adds the frame. A
        // left of -4 would put the client area at x = 54 for a window placed at 50.
        EXPECT_EQ(origin.x, 50 - want.left);
        EXPECT_EQ(origin.y, 50 - want.top);
        DestroyWindow(w);
    }
}

TEST_F(Geometry, SetWindowPosTellsTheWindowAndLetsItChangeThePlace)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 60});
    Recorder& r = Recorder::instance();
    // Painting and frame messages are left out of the record, so that the exact lists below hold
    // only the messages about place and size.
    r.ignored = {WM_NCPAINT, WM_PAINT, WM_ERASEBKGND, WM_NCCALCSIZE};
    r.handler = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_WINDOWPOSCHANGING) {
            // The structure belongs to the SetWindowPos call in progress, so a change made here
            // decides the final size: the 400 asked for below becomes 150.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
            pos->cx = std::min(pos->cx, 150); // the window keeps itself narrow
        }
        return std::nullopt;
    };
    pumpAll();
    r.clear();
    SetWindowPos(w, nullptr, 20, 30, 400, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(
        r.names(), (Names{"W:WM_WINDOWPOSCHANGING", "W:WM_WINDOWPOSCHANGED", "W:WM_SIZE", "W:WM_MOVE"}));
    // A plain pop-up has no frame, so the client size equals the window size. The right edge below
    // follows from it: 20 + 150 = 170.
    EXPECT_EQ(r.of(WM_SIZE)[0].lParam, MAKELPARAM(150, 80));
    EXPECT_EQ(r.of(WM_MOVE)[0].lParam, MAKELPARAM(20, 30));
    RECT rect;
    GetWindowRect(w, &rect);
    EXPECT_EQ(rect.right, 170);

    r.clear();
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(r.names(), (Names{"W:WM_WINDOWPOSCHANGING", "W:WM_WINDOWPOSCHANGED"}))
        << "nothing to size or move";
}

TEST_F(Geometry, ZOrderKeepsTopmostWindowsAboveAndChildrenInTheirOrder)
{
    HWND a = makeWindow("A", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    HWND topmost = makeWindow("T", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, nullptr, 0, WS_EX_TOPMOST);
    HWND b = makeWindow("B", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    // Walks the top-level windows from the top down and turns the handles into the names given to
    // makeWindow.
    auto order = [] {
        std::vector<std::string> names;
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            names.push_back(Recorder::instance().windowNames[h]);
        return names;
    };
    EXPECT_EQ(order(), (Names{"T", "B", "A"})) << "a new window goes below the topmost ones";
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(order(), (Names{"T", "A", "B"}));
    // Losing topmost puts T at the head of the ordinary windows, so the order is still T, A, B. B
    // then becomes topmost and passes both.
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (Names{"B", "T", "A"}));
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().back(), "B");

    HWND c1 = makeWindow("C1", WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5}, a, 1);
    HWND c2 = makeWindow("C2", WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5}, a, 2);
    HWND c3 = makeWindow("C3", WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5}, a, 3);
    // Moving a control behind another changes the tab order, as a dialog's code does.
    SetWindowPos(c1, c3, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // New children go below their siblings, so the order was C1, C2, C3. The second argument names
    // the window to go behind, which gives C2, C3, C1.
    EXPECT_EQ(GetWindow(a, GW_CHILD), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), nullptr);
    POINT p{1, 1};
    // The result packs the shift that was applied. It is zero because both A and C2 start at 0,0
    // and have no frame.
    EXPECT_EQ(MapWindowPoints(c2, nullptr, &p, 1), MAKELONG(0, 0));
}

TEST_F(Geometry, SystemColourChangesReachEveryWindow)
{
    HWND frame = makeWindow("F", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    makeWindow("C", WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 5}, frame, 1);
    Recorder& r = Recorder::instance();
    r.clear();
    const INT element = COLOR_WINDOW;
    const COLORREF colour = RGB(250, 240, 230);
    SetSysColors(1, &element, &colour);
    // One message for the frame and one for its child, so the change is not sent to top-level
    // windows alone.
    EXPECT_EQ(r.of(WM_SYSCOLORCHANGE).size(), 2u);
    // System colours outlive the windows of this test and would otherwise carry over into later
    // ones.
    platform::gdi::resetSystemSettings();
}
