/*
 * Drives CHtmlToolTip through its message handling on a simulated display and clock, then checks
 * what it shows, where and when. Input calls queue mouse and key messages; the fixture's loop
 * hands each message to the tip before dispatching it, and the clock advances a millisecond at a
 * time so that delays can be checked to the millisecond. When a rest over a tool ends, the tip
 * notifies the owner window, which fills in the text and may change the point or other fields. The
 * windows beneath paint a pattern computed from screen coordinates, so a test can work out the
 * expected colour of a pixel under, in or beside the tip. Tests share the fixture's configuration
 * and change only the settings they are about, before the mouse first moves.
 */
#include "tooltip/HtmlToolTip.h"

#include "PixelCanvas.h"

#include "platform/TestDriver.h"
#include "platform/afx/ScrollView.h"
#include "platform/commoncontrols.h"
#include "platform/gdi_surface.h"
#include "platform/shell.h"
#include "platform/userdisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// Stripes in screen coordinates, so that blending shows what lies under the tip.
COLORREF stripe(int x, int y)
{
    static const COLORREF colors[]
        = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(30, 30, 90), RGB(250, 250, 100)};
    // Blocks are 4 pixels wide and 3 high. At (20, 20) the index is (5 + 6) % 4 = 3, the yellow.
    // Four pixels to the right the index is one higher, so a shift of 4 changes the colour of
    // every pixel. Coordinates must not be negative, or the remainder could index before the
    // array.
    return colors[(x / 4 + y / 3) % 4];
}

// A window that paints the stripes as its background, shifted left by `shift` pixels.
class Patterned : public CWnd {
public:
    int shift = 0;

    // Draws the stripes at once through the window's own context, as a list draws a chosen row.
    void drawNow()
    {
        // The painting bypasses the update region and WM_PAINT, so the new pixels are drawn before
        // this call returns, without a turn of the message loop.
        HDC dc = ::GetDC(m_hWnd);
        fill(dc);
        ::ReleaseDC(m_hWnd, dc);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The pattern is drawn as the background, with the device context passed in wParam.
        // Returning 1 tells the system that the background is erased, so it is not filled over
        // again.
        if (message == WM_ERASEBKGND) {
            fill(reinterpret_cast<HDC>(wParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void fill(HDC dc)
    {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The client origin in screen coordinates makes the pattern run on without a seam from a
        // parent into its child. The list at (20, 20) starts with the colour its owner would have
        // there.
        POINT origin{0, 0};
        ::ClientToScreen(m_hWnd, &origin);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                ::SetPixelV(dc, x, y, stripe(origin.x + x + shift, origin.y + y));
    }
};

// The main window: answers the display notification with a text and a point of its own.
class Owner : public Patterned {
public:
    int notifications = 0;
    std::string text = "<b>Tuna</b> 1923";
    // A negative x leaves the point proposed by the tip as it is; setting a point of zero or more
    // replaces it.
    POINT movedTo{-1, -1};
    HWND notifiedTool = nullptr;
    std::function<void(TooltipToolInfo&)> adjust; // changes further fields of the record

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The answer is written through the pointers in the notification, into the sender's own
        // record and point, so it must be complete when this call returns. Other notifications
        // fall through to the pattern window.
        if (message == WM_NOTIFY) {
            auto* notify = reinterpret_cast<TooltipDisplayNotify*>(lParam);
            if (notify->hdr.code == CHtmlToolTip::kDisplayNotify) {
                ++notifications;
                notifiedTool = notify->toolWindow;
                notify->info->text = text;
                if (movedTo.x >= 0)
                    *notify->point = movedTo;
                // Runs after the text and the point are set, so it can override the text, and it
                // can also act on other windows just before the tip shows.
                if (adjust)
                    adjust(*notify->info);
                return 0;
            }
        }
        return Patterned::WindowProc(message, wParam, lParam);
    }
};

// Builds an owner, a list inside it and a tip set up for that list, anew for each test. The
// helpers separate input from time: `move` handles the messages of a move without advancing the
// clock, while `wait` lets delays and timers run.
class ToolTipTest : public ::testing::Test {
protected:
    ToolTipTest()
    {
        // The owner starts at the screen's origin, so its client coordinates equal screen
        // coordinates. The list covers x from 20 to 419 and y from 20 to 319; tests use (500, 380)
        // as a point on the owner but off the list.
        owner.CreateEx(0, nullptr, "Kavel", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
        list.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 20, 20, 400, 300, owner.GetSafeHwnd(), nullptr);
        // As the main window configures its tip.
        tip.Create(&owner, true);
        // With this value a shown tip stays up until something hides it. Tests about the hide
        // delay set 0 or Track instead.
        tip.SetDefaultBehaviour(25);
        tip.SetDefaultDirection(18);
        // At transparency 12 the tip's own colours weigh 88 % and the screen beneath 12 %, which
        // is the 88 that the pixel tests pass to `blend`.
        tip.SetDefaultTransparency(12);
        // The valid indices are 0 to 8. Only 2 and 3 get a size, and the test of out-of-range
        // settings compares against this same pattern.
        for (int i = 0; i < 9; ++i)
            tip.SetSize(i, i == 2 || i == 3 ? 6 : 0);
        tip.SetCssStyles("body {font-size: 10pt; color:black; font-family:Tahoma}");
        tip.SetDefaultColors(RGB(220, 220, 255), RGB(220, 220, 250));
        tip.SetNotify(true);
        tip.GetDrawer().SetMaxWidth(256);
        // The list is filed without a text or rectangle, so its text comes from the owner's answer
        // to the notification.
        tip.AddTool(&list);
        pump();
    }
    ~ToolTipTest() override
    {
        // The tip goes first, while the tool window and owner it was given still exist; then the
        // child, then its parent.
        tip.DestroyWindow();
        list.DestroyWindow();
        owner.DestroyWindow();
    }

    // The program's loop: every message passes the tip first.
    void pump()
    {
        MSG m;
        // Peeking instead of waiting lets the loop end once the queue is empty. Messages posted
        // while another is dispatched are still handled in the same call.
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            tip.RelayEvent(&m);
            ::TranslateMessage(&m);
            ::DispatchMessageA(&m);
        }
    }
    void wait(int milliseconds)
    {
        // Advancing by one millisecond between pumps handles each timer at its own time rather
        // than several at once. The last pump handles what the final millisecond made due, so
        // `wait(499)` followed by `wait(1)` shows on which side of 500 an event falls.
        for (int i = 0; i < milliseconds; ++i) {
            pump();
            driver.clock().advance(1);
        }
        pump();
    }
    void move(POINT screen)
    {
        platform::user::inputMouseMove(screen);
        pump();
    }
    bool visible() const { return ::IsWindowVisible(tip.GetSafeHwnd()) != FALSE; }

    // Declared first, so it is constructed before the windows and destroyed after them.
    TestDriver driver;
    Owner owner;
    Patterned list;
    CHtmlToolTip tip;
};

} // namespace

// Follows one tip from rest to hiding: the wait, the owner's answer, the placement, and which
// moves do or don't end it.
TEST_F(ToolTipTest, RestingShowsTheNotifiedTextAtItsPointAndOnlyAnotherMoveHidesIt)
{
    owner.movedTo = POINT{200, 150};
    move(POINT{100, 100});
    // One millisecond short of the 500 ms show delay the owner must not even have been asked; the
    // next millisecond brings both the question and the tip.
    wait(499);
    EXPECT_EQ(owner.notifications, 0);
    EXPECT_FALSE(visible());
    wait(1);
    ASSERT_EQ(owner.notifications, 1);
    EXPECT_EQ(owner.notifiedTool, list.GetSafeHwnd());
    ASSERT_TRUE(visible());
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Shown);
    EXPECT_EQ(tip.GetShownTool().text, owner.text);
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    // The window is 6 pixels wider and higher than the body, to hold the shadow. Placement goes by
    // the body alone, so these 6 are taken off first: a body 100 wide would start at 200 - 50 =
    // 150.
    const int bodyWidth = r.right - r.left - 6;
    EXPECT_EQ(r.bottom - 6, 150) << "above the point, the anchor on the bottom edge";
    EXPECT_EQ(r.left, 200 - bodyWidth / 2) << "centred on the point";

    wait(20000);
    EXPECT_TRUE(visible()) << "the tip never hides by itself";

    move(POINT{r.left + 10, r.top + 10}); // onto the tip
    wait(600);
    EXPECT_TRUE(visible());
    EXPECT_EQ(owner.notifications, 1);

    move(POINT{101, 100});
    EXPECT_FALSE(visible()) << "a move over the list hides the tip at once";
    wait(500);
    EXPECT_TRUE(visible()) << "and asks again after the wait";
    EXPECT_EQ(owner.notifications, 2);
}

// Each act must hide the tip with no time passing, so `visible` is checked straight after it
// without a `wait`.
TEST_F(ToolTipTest, KeysButtonsAndLosingTheApplicationHideTheTip)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // The key and button cases also send the release, so nothing is still held down when the next
    // case begins.
    const Case cases[] = {
        {"a key",
            [&] {
                platform::user::inputKey('A', true);
                pump();
                platform::user::inputKey('A', false);
                pump();
            }},
        {"the right button",
            [&] {
                platform::user::inputMouseButton(platform::user::MouseButton::Right, true, POINT{150, 120});
                pump();
                platform::user::inputMouseButton(platform::user::MouseButton::Right, false, POINT{150, 120});
                pump();
            }},
        {"the left button",
            [&] {
                platform::user::inputMouseButton(platform::user::MouseButton::Left, true, POINT{150, 120});
                pump();
                platform::user::inputMouseButton(platform::user::MouseButton::Left, false, POINT{150, 120});
                pump();
            }},
        {"the middle button",
            [&] {
                platform::user::inputMouseButton(platform::user::MouseButton::Middle, true, POINT{150, 120});
                pump();
                platform::user::inputMouseButton(platform::user::MouseButton::Middle, false, POINT{150, 120});
                pump();
            }},
        {"the wheel",
            [&] {
                platform::user::inputMouseWheel(POINT{150, 120}, -120);
                pump();
            }},
        {"another application", [&] { ::SendMessageA(tip.GetSafeHwnd(), WM_ACTIVATEAPP, FALSE, 0); }},
    };
    // Each case uses up two values, so no rest repeats an earlier point: the first rests at (100,
    // 120) and leaves by (101, 121), the second rests at (102, 120).
    int x = 100;
    for (const Case& c : cases) {
        ::SetFocus(list.GetSafeHwnd());
        move(POINT{x++, 120});
        wait(500);
        ASSERT_TRUE(visible()) << c.name;
        c.act();
        EXPECT_FALSE(visible()) << c.name;
        EXPECT_EQ(tip.GetState(), CHtmlToolTip::Hidden) << c.name;
        move(POINT{150, 120}); // away from the last point, so the next rest asks again
        wait(600);
        move(POINT{x++, 121});
    }
}

// An empty answer must not leave the tip believing it is shown or has already asked: a move of two
// pixels has to lead to a second question.
TEST_F(ToolTipTest, AnEmptyNotificationShowsNothingAndTheNextMoveStartsOver)
{
    owner.text.clear();
    move(POINT{100, 100});
    wait(500);
    EXPECT_EQ(owner.notifications, 1);
    EXPECT_FALSE(visible());
    owner.text = "Back";
    move(POINT{102, 100});
    wait(500);
    EXPECT_EQ(owner.notifications, 2);
    EXPECT_TRUE(visible());
}

// A program's loop waits while nothing is due; a tip must not keep it awake unless it animates.
TEST_F(ToolTipTest, OnlyAShownTipWithAnAnimatedPictureRunsATimer)
{
    // Whether any timer of the program comes due within a minute from now.
    auto timerDue = [&] {
        // Jumps a full minute at once, then looks only for WM_TIMER. PM_NOREMOVE leaves a message
        // that is found in the queue, so looking does not change what the next pump handles. The
        // clock stays a minute ahead afterwards.
        driver.clock().advance(60000);
        MSG m;
        return ::PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    };
    // Used to hide the current tip, so that the next move starts a new request with the changed
    // text.
    auto pressKey = [&] {
        platform::user::inputKey('A', true);
        pump();
        platform::user::inputKey('A', false);
        pump();
    };
    EXPECT_FALSE(timerDue()) << "a hidden tip";

    owner.text.clear();
    move(POINT{100, 100});
    wait(500);
    ASSERT_EQ(owner.notifications, 1);
    EXPECT_FALSE(visible());
    EXPECT_FALSE(timerDue()) << "an empty text shows nothing";

    owner.text = "<b>Tuna</b> 1923";
    move(POINT{102, 100});
    wait(500);
    ASSERT_TRUE(visible());
    EXPECT_FALSE(timerDue()) << "a shown tip without animation, and without a hide delay";

    // The strip is 40 pixels wide; with `cx=10` it holds four frames, the first two red and the
    // last two blue. The text refers to it by the number 7 under which it is registered.
    HBITMAP strip = makeBitmap(40, 10, [](int x, int) { return x < 20 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    tip.GetDrawer().RegisterHandle(7, strip);
    owner.text = "<ilst handle=7 cx=10 speed=1> Tuna";
    pressKey();
    move(POINT{104, 100});
    wait(500);
    ASSERT_TRUE(visible());
    // Counted only once the tip is up, so its first paint is left out. The 300 ms that follow hold
    // three frame changes of 100 ms each.
    const int paints = tip.PaintCount();
    wait(300);
    EXPECT_EQ(tip.PaintCount(), paints + 3) << "a frame every 100 ms";

    pressKey();
    EXPECT_FALSE(visible());
    EXPECT_FALSE(timerDue()) << "the animation stops with the tip";
    ::DeleteObject(strip);
}

// Checks how records are stored for one window, and then how a point leads to a record through
// nested and disabled windows.
TEST_F(ToolTipTest, ToolsAreFiledByWindowAndRectangle)
{
    // A control on a panel, as the list's neighbours sit: a disabled window lets the point
    // through to its parent, where only a search among the children finds it.
    CWnd panel;
    panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 440, 20, 150, 150, owner.GetSafeHwnd(), nullptr);
    CWnd other;
    other.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, panel.GetSafeHwnd(), nullptr);
    const RECT top{0, 0, 100, 40};
    const RECT bottom{0, 40, 100, 100};
    tip.AddTool(&other, "first", &top, 1);
    tip.AddTool(&other, "lower", &bottom, 2);
    tip.AddTool(&other, "second", &top, 3);
    // Three calls leave two records: the third has the same rectangle as the first and takes its
    // slot, which keeps the order.
    const auto* records = tip.ToolsOf(other.GetSafeHwnd());
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].text, "second") << "an equal rectangle replaces the record in place";
    EXPECT_EQ((*records)[1].text, "lower");

    struct Case {
        POINT clientOfOwner;
        bool found;
        std::string text;
    };
    // The control starts at (440, 20), so (450, 30) is its (10, 10), in the upper rectangle, and
    // (450, 70) is its (10, 50), in the lower. (30, 30) hits the list, filed with no text; (590,
    // 390) lies outside both tools.
    const Case cases[] = {{{450, 30}, true, "second"}, {{450, 70}, true, "lower"}, {{30, 30}, true, ""},
        {{590, 390}, false, ""}};
    for (const Case& c : cases) {
        HWND window = nullptr;
        TooltipToolInfo info;
        EXPECT_EQ(tip.FindToolWindow(c.clientOfOwner, window, info, true), c.found) << c.clientOfOwner.x;
        if (c.found) {
            EXPECT_EQ(info.text, c.text);
        }
    }

    // A disabled window has no tool when one is required.
    other.EnableWindow(FALSE);
    HWND window = nullptr;
    TooltipToolInfo info;
    EXPECT_FALSE(tip.FindToolWindow(POINT{450, 30}, window, info, true));
    // The last argument alone makes the difference: with true the lookup fails for the disabled
    // control, with false it still succeeds and names the window.
    EXPECT_TRUE(tip.FindToolWindow(POINT{450, 30}, window, info, false));
    EXPECT_EQ(window, other.GetSafeHwnd());
    // Destroying the panel destroys its child control as well.
    panel.DestroyWindow();
}

// Rectangles of tools in a scrolling view are in content coordinates, so the same point on the
// screen must find another tool after a scroll.
TEST_F(ToolTipTest, AToolInAScrolledViewIsFoundAtItsScrolledPosition)
{
    CScrollView view;
    view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 440, 20, 100, 100, owner.GetSafeHwnd(), nullptr);
    const RECT far{0, 200, 100, 240}; // content far below the top
    tip.AddTool(&view, "far", &far, 1);
    const RECT near{0, 0, 100, 40};
    tip.AddTool(&view, "near", &near, 2);
    HWND window = nullptr;
    TooltipToolInfo info;
    ASSERT_TRUE(tip.FindToolWindow(POINT{450, 30}, window, info, true));
    EXPECT_EQ(info.text, "near");
    // The point is (10, 10) in the view. Unscrolled that is content row 10, inside 0 to 40;
    // scrolled by 195 it is row 205, inside 200 to 240.
    view.ScrollToPosition(POINT{0, 195});
    ASSERT_TRUE(tip.FindToolWindow(POINT{450, 30}, window, info, true));
    EXPECT_EQ(info.text, "far");
    view.DestroyWindow();
}

// A rejected value must leave the former one in place, neither clamped nor cut down to a byte.
TEST_F(ToolTipTest, OutOfRangeSettingsChangeNothing)
{
    tip.SetDefaultTransparency(300); // its low byte, 44, would be a valid but unrelated value
    EXPECT_EQ(tip.GetDefaultTransparency(), 12);
    // The upper end of the range is itself accepted.
    tip.SetDefaultTransparency(100);
    EXPECT_EQ(tip.GetDefaultTransparency(), 100);
    // The two indices just outside 0 to 8. The loop then checks that no neighbouring size was
    // changed by them.
    tip.SetSize(9, 50);
    tip.SetSize(-1, 50);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(tip.GetSize(i), i == 2 || i == 3 ? 6 : 0) << i;
}

TEST_F(ToolTipTest, DebugModeShowsTheWindowInformationTable)
{
    tip.SetDebugMode(true);
    tip.SetNotify(false); // the table is the text
    // Built for the same point that the mouse then rests at, and before the tip exists, so the
    // shown text can be compared with it as a whole.
    const std::string table = tip.WindowInfoTable(POINT{100, 100});
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    EXPECT_EQ(tip.GetShownTool().text, table);
    EXPECT_NE(
        table.find("<tr><td width=70 bgcolor=buttonface>Has Tooltip</td><td width=130 bgcolor=window>Yes"),
        std::string::npos);
    EXPECT_NE(table.find(">X</td><td width=130 bgcolor=window>100<"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the table.
    EXPECT_EQ(table.rfind("<table>", 0), 0u);
}

namespace {

// `percent` is the weight of `over`, the rest goes to `under`, and the division cuts off
// fractions. Red 220 over red 200 at 88 gives (19360 + 2400) / 100 = 217.
COLORREF blend(COLORREF over, COLORREF under, int percent)
{
    auto mix = [&](int a, int b) { return (a * percent + b * (100 - percent)) / 100; };
    return RGB(mix(GetRValue(over), GetRValue(under)), mix(GetGValue(over), GetGValue(under)),
        mix(GetBValue(over), GetBValue(under)));
}

// Allows a difference of one in each component, because the tip's blending may round where `blend`
// truncates.
bool near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1
        && std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

// For failure messages only. A COLORREF holds red in its lowest byte, so the digits read blue,
// green, red: pure red prints as 0000FF.
std::string hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
    return text;
}

} // namespace

// Checks the drawn tip by region: fill, border, shadow, and the places in its bounding rectangle
// that must stay untouched.
TEST_F(ToolTipTest, TheTipBlendsItsBodyOverTheScreenWithBorderAndShadow)
{
    owner.movedTo = POINT{200, 150};
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    const RECT body = tip.GetBodyRect();
    EXPECT_EQ(r.right - r.left, body.right - body.left + 6) << "6 pixels wider for the shadow";
    EXPECT_EQ(r.bottom - r.top, body.bottom - body.top + 6);
    EXPECT_TRUE(::PtInRegion(tip.GetWindowRegion(), body.right + 3, body.bottom + 3)) << "the shadow copy";

    // Both helpers take points relative to the tip's window. `screen` reads what is displayed
    // there, `under` computes what the windows beneath have painted.
    auto screen = [&](int x, int y) { return driver.screenPixel(r.left + x, r.top + y); };
    auto under = [&](int x, int y) { return stripe(r.left + x, r.top + y); };
    const COLORREF fill = RGB(220, 220, 255);
    const COLORREF border = ::GetSysColor(COLOR_INFOTEXT);
    // Bottom left, top right and top left of the body, close enough to the edge to miss the text
    // and far enough in to miss the border.
    for (POINT p : {POINT{2, body.bottom - 3}, POINT{body.right - 3, 2}, POINT{3, 3}})
        EXPECT_TRUE(near(screen(p.x, p.y), blend(fill, under(p.x, p.y), 88)))
            << p.x << "," << p.y << ": " << hex(screen(p.x, p.y)) << " for "
            << hex(blend(fill, under(p.x, p.y), 88));
    // The rounded outline reaches one pixel past the body on the right and at the bottom; the
    // points keep clear of the shadow, which lies under the tip's right and bottom parts.
    for (POINT p :
        {POINT{0, body.bottom / 2}, POINT{body.right / 2, 0}, POINT{body.right, 3}, POINT{3, body.bottom}})
        EXPECT_TRUE(near(screen(p.x, p.y), blend(border, under(p.x, p.y), 88)))
            << "border " << p.x << "," << p.y << ": " << hex(screen(p.x, p.y));
    // The shadow darkens what lies below and right of the body; beyond the region nothing changes.
    const POINT shade{body.right + 3, body.bottom + 3};
    const COLORREF shaded = screen(shade.x, shade.y);
    const COLORREF plain = under(shade.x, shade.y);
    // The sum of the components must fall but stay above zero: the shadow darkens the pattern and
    // does not cover it with black.
    EXPECT_LT(GetRValue(shaded) + GetGValue(shaded) + GetBValue(shaded),
        GetRValue(plain) + GetGValue(plain) + GetBValue(plain));
    EXPECT_GT(GetRValue(shaded) + GetGValue(shaded) + GetBValue(shaded), 0);
    // The shadow is offset to the right and down, so the strip's top right and bottom left ends
    // lie outside the window's region and must show the exact pattern, with no tolerance.
    EXPECT_EQ(screen(body.right + 2, 1), under(body.right + 2, 1)) << "the corner the shadow leaves out";
    EXPECT_EQ(screen(1, body.bottom + 2), under(1, body.bottom + 2));
    EXPECT_EQ(driver.screenPixel(r.right + 1, r.bottom + 1), stripe(r.right + 1, r.bottom + 1));
}

// Measures both fades in steps and milliseconds, and checks that the hide delay does not overlap
// the fade in.
TEST_F(ToolTipTest, FadingInPaintsSixTimesThenTheHideDelayRunsAndFadingOutHides)
{
    tip.SetDefaultTransparency(0);
    tip.SetDefaultBehaviour(0);
    // 50 ms for a step in, 30 ms for a step out. From 100 to 0 in steps of 20 takes five steps, so
    // fading in lasts 250 ms and fading out 150 ms.
    tip.SetFadeSteps(50, 30);
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Appearing);
    EXPECT_EQ(tip.GetCurrentTransparency(), 100);
    wait(250);
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Shown);
    EXPECT_EQ(tip.GetCurrentTransparency(), 0);
    EXPECT_EQ(tip.PaintCount(), 6) << "the first paint at 100, then 80, 60, 40, 20 and 0";
    // 4990 and then 10 make the 5000 ms hide delay, counted from the end of the fade in. Were it
    // counted from the first paint, the tip would already be fading here.
    wait(4990);
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Shown) << "the hide delay starts once the fade is done";
    wait(10);
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Disappearing);
    // Four steps of 30 ms bring the transparency to 80. The fifth, after 30 more, reaches 100 and
    // hides the window.
    wait(120);
    EXPECT_TRUE(visible()) << "20, 40, 60, 80";
    EXPECT_EQ(tip.GetCurrentTransparency(), 80);
    wait(30);
    EXPECT_FALSE(visible());
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Hidden);
}

// A change of the hovered link repaints without blending, while an ordinary paint blends. The
// paint counter shows how often it happens and one probe pixel shows which kind it was.
TEST_F(ToolTipTest, HoveringLinksRepaintsOpaqueAtEachChangeAndAPaintBlendsAgain)
{
    owner.text = "<a href=one>First link</a><br><br><a href=two>Second link</a><br><br>Plain";
    owner.movedTo = POINT{200, 250};
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    const auto areas = tip.GetDrawer().GetLinkAreas();
    ASSERT_GE(areas.size(), 2u);
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    const RECT body = tip.GetBodyRect();
    // In the margin at the bottom left, clear of the links, so its colour depends only on whether
    // the paint was blended.
    const POINT probe{2, body.bottom - 3};
    const COLORREF fill = RGB(220, 220, 255);
    auto screen = [&] { return driver.screenPixel(r.left + probe.x, r.top + probe.y); };
    const COLORREF blended = blend(fill, stripe(r.left + probe.x, r.top + probe.y), 88);
    EXPECT_TRUE(near(screen(), blended));

    const int before = tip.PaintCount();
    // Link areas are relative to the tip's window; mouse input needs screen coordinates.
    auto centre = [&](const RECT& a) {
        return POINT{r.left + (a.left + a.right) / 2, r.top + (a.top + a.bottom) / 2};
    };
    move(centre(areas[0].rect));
    EXPECT_EQ(tip.PaintCount(), before + 1);
    // Compared exactly: any share of the pattern left in the pixel would be a blend.
    EXPECT_EQ(screen(), fill) << "hovering a link paints the tip opaque";
    move(centre(areas[1].rect));
    EXPECT_EQ(tip.PaintCount(), before + 2);
    move(POINT{centre(areas[1].rect).x + 1, centre(areas[1].rect).y});
    EXPECT_EQ(tip.PaintCount(), before + 2) << "the same link: no repaint";
    ASSERT_TRUE(visible()) << "the cursor over the tip keeps it";

    ::InvalidateRect(tip.GetSafeHwnd(), nullptr, FALSE);
    ::UpdateWindow(tip.GetSafeHwnd());
    // UpdateWindow has the invalidated window painted before it returns, so the pixel can be read
    // without pumping messages.
    EXPECT_TRUE(near(screen(), blended)) << "the next paint blends again: " << hex(screen());
}

// The drop-down style has its edit part as a child window covering the field, so the mouse is over
// a window with no tool of its own. The lookup must go on to the combo box for this style, and
// must not for the simple one.
TEST_F(ToolTipTest, TheEditPartOfADropDownComboBoxFindsTheComboBoxTool)
{
    ::InitCommonControls();
    struct Case {
        DWORD style;
        bool found;
    };
    for (const Case& c : {Case{CBS_DROPDOWN, true}, Case{CBS_SIMPLE, false}}) {
        HWND combo = ::CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | c.style, 440, 20, 120, 200,
            owner.GetSafeHwnd(), nullptr, nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
        tip.AddTool(CWnd::FromHandle(combo), "combo");
        HWND window = nullptr;
        TooltipToolInfo info;
        // The point is 20 pixels across and 8 down from the control's corner, within the edit
        // part.
        EXPECT_EQ(tip.FindToolWindow(POINT{460, 28}, window, info, true), c.found) << c.style;
        if (c.found) {
            EXPECT_EQ(window, combo);
            EXPECT_EQ(info.text, "combo");
        }
        EXPECT_EQ(CHtmlToolTip::IsComboBoxControl(combo), c.found);
        ::DestroyWindow(combo);
    }
}

// In tracking mode a move carries the tip along instead of hiding it, even when the cursor is over
// the tip itself.
TEST_F(ToolTipTest, TrackingMovesTheTipToTheCursorRestartsTheHideDelayAndKeepsItOverTheTip)
{
    tip.SetDefaultBehaviour(CHtmlToolTip::Track);
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    RECT first;
    ::GetWindowRect(tip.GetSafeHwnd(), &first);
    const RECT body = tip.GetBodyRect();
    // Uses up 3000 of the 5000 ms hide delay. The tip is still up 4999 ms after the next move,
    // 7999 in all, which is possible only if that move restarted the delay.
    wait(3000);

    // A move in the list, below the tip: its top-left corner follows the cursor, and it shows
    // what lies under its new place.
    move(POINT{150, 250});
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 250);
    EXPECT_EQ(r.right - r.left, first.right - first.left);
    EXPECT_EQ(r.bottom - r.top, first.bottom - first.top);
    EXPECT_EQ(owner.notifications, 1) << "the same tip, moved";
    // What lies under the tip's body, at its place now.
    auto expectOverStripes = [&](const RECT& at) {
        const COLORREF fill = RGB(220, 220, 255);
        // Points clear of the shadow, which lies under the body's right and bottom parts.
        for (POINT p : {POINT{3, 3}, POINT{2, body.bottom - 3}, POINT{body.right - 3, 2}}) {
            const COLORREF shown = driver.screenPixel(at.left + p.x, at.top + p.y);
            EXPECT_TRUE(near(shown, blend(fill, stripe(at.left + p.x, at.top + p.y), 88)))
                << p.x << "," << p.y << ": " << hex(shown);
        }
    };
    expectOverStripes(r);
    wait(4999);
    EXPECT_TRUE(visible()) << "the move started the hide delay again";

    // The cursor now lies over the tip, which keeps moving with it.
    move(POINT{160, 262});
    ASSERT_TRUE(visible()) << "the cursor over a tracking tip does not hide it";
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    // The cursor went 10 pixels right and 12 down from the tip's corner, so it was inside the tip.
    // The old and new places overlap, and blending over the tip's own pixels would show here.
    EXPECT_EQ(r.left, 160);
    EXPECT_EQ(r.top, 262);
    expectOverStripes(r); // not the tip's own picture from its last place
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Shown);
    wait(4999);
    EXPECT_TRUE(visible());
    // Completes 5000 ms since the second move: a move over the tip restarts the delay just as one
    // over the list does.
    wait(1);
    EXPECT_FALSE(visible()) << "the hide delay after the last move";

    // Leaving the list forgets the tool; back over it the tip shows again, and off it the
    // tip goes at once.
    move(POINT{500, 380});
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    // This point is on the owner, which has no tool, so there is nothing for the tip to follow.
    move(POINT{500, 380});
    EXPECT_FALSE(visible());
}

// The press must do two things in order: run the link at that point, which needs the tip's layout
// still in place, and then hide the tip.
TEST_F(ToolTipTest, APressOnTheTipRunsTheLinkUnderItThenHidesTheTip)
{
    owner.text = "<a href=https://example.org/first>First link</a><br><br><a "
                 "href=https://example.org/second>Second link</a>";
    owner.movedTo = POINT{200, 250};
    // Emptied first, so that the counts below cover only what this test starts.
    platform::controls::clearShellLog();
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    const auto areas = tip.GetDrawer().GetLinkAreas();
    ASSERT_EQ(areas.size(), 2u);
    // The middle of the second link, turned into screen coordinates. Using the second one shows
    // that the link is chosen by position and not simply taken as the first.
    const POINT second{r.left + (areas[1].rect.left + areas[1].rect.right) / 2,
        r.top + (areas[1].rect.top + areas[1].rect.bottom) / 2};
    move(second);
    platform::user::inputMouseButton(platform::user::MouseButton::Left, true, second);
    pump();
    platform::user::inputMouseButton(platform::user::MouseButton::Left, false, second);
    pump();
    ASSERT_EQ(platform::controls::shellLog().size(), 1u) << "the press reached the link under it";
    // The last string of the last recorded call is the link's target.
    EXPECT_EQ(platform::controls::shellLog().back().back(), "https://example.org/second");
    EXPECT_FALSE(visible());
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Hidden);

    // A press beside the tip, over the list, hides it and runs nothing.
    move(POINT{120, 100});
    wait(500);
    ASSERT_TRUE(visible());
    platform::user::inputMouseButton(platform::user::MouseButton::Left, true, POINT{120, 100});
    pump();
    platform::user::inputMouseButton(platform::user::MouseButton::Left, false, POINT{120, 100});
    pump();
    EXPECT_FALSE(visible());
    // Still the one entry from before: the second press added nothing.
    EXPECT_EQ(platform::controls::shellLog().size(), 1u);
}

// Records the frame colour at every tick to check that the picture advances, and counts paints to
// check that it advances once a tick and stops when hidden.
TEST_F(ToolTipTest, AnAnimatedPictureRepaintsTheShownTipAtEachFrameAndAHiddenTipNever)
{
    // A strip of four 10-pixel frames, two red and two blue, advancing at every tick.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP strip = ::CreateCompatibleBitmap(screen, 40, 10);
    ::ReleaseDC(nullptr, screen);
    // The former bitmap is selected back after drawing, because a bitmap still selected into a
    // device context cannot be deleted or used properly elsewhere.
    HGDIOBJ old = ::SelectObject(dc, strip);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            ::SetPixelV(dc, x, y, x < 20 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    tip.GetDrawer().RegisterHandle(7, strip);
    owner.text = "<ilst handle=7 cx=10 speed=1> Scanning";
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    const RECT text = tip.GetTextRect();
    // Samples a point 3 pixels into the text rectangle, where the picture stands at the start of
    // the line. Comparing red with blue instead of testing exact colours allows for the blending
    // with the pattern.
    auto frameColour = [&] {
        const COLORREF c = driver.screenPixel(r.left + text.left + 3, r.top + text.top + 3);
        return GetRValue(c) > GetBValue(c) ? 'r' : 'b';
    };
    std::string seen;
    const int before = tip.PaintCount();
    // Eight ticks run through the four frames twice. Whichever frame comes first, eight samples in
    // a row contain the full sequence of two red and two blue.
    for (int tick = 0; tick < 8; ++tick) {
        wait(100);
        seen += frameColour();
    }
    EXPECT_EQ(tip.PaintCount() - before, 8) << "one repaint a tick";
    EXPECT_NE(seen.find("rrbb"), std::string::npos) << seen;

    // Hidden, the tip paints nothing however the picture runs on.
    platform::user::inputKey(VK_ESCAPE, true);
    pump();
    platform::user::inputKey(VK_ESCAPE, false);
    pump();
    ASSERT_FALSE(visible());
    const int hidden = tip.PaintCount();
    // Long enough for ten more frames if the animation were still painting.
    wait(1000);
    EXPECT_EQ(tip.PaintCount(), hidden);
    // The tip goes before the bitmap registered with its drawer is deleted.
    tip.DestroyWindow();
    ::DeleteObject(strip);
}

// The waits add up to exact limits: the fade must run to its end, and only then does the full show
// delay for the new tool begin.
TEST_F(ToolTipTest, ARequestWhileTheTipFadesOutWaitsForTheFadeThenForTheShowDelay)
{
    CWnd panel;
    panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 440, 20, 150, 150, owner.GetSafeHwnd(), nullptr);
    tip.AddTool(&panel);
    tip.SetDefaultBehaviour(0);
    // Show delay 500 ms, hide delay 1000 ms.
    tip.SetDelays(500, 1000);
    tip.SetFadeSteps(0, 30); // transparency 12 reaches 100 in five steps of 30 ms
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    wait(1000);
    ASSERT_EQ(tip.GetState(), CHtmlToolTip::Disappearing);
    // Two of the five fade steps, so 90 ms of the fade remain when the mouse reaches the panel.
    wait(60);

    // Onto the other tool while the first fades: the request waits.
    move(POINT{460, 60});
    EXPECT_TRUE(visible()) << "the fade goes on";
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Disappearing);
    // 60 + 89 = 149 ms, one short of the fade's 150; the next millisecond takes the last step and
    // hides the tip.
    wait(89);
    EXPECT_TRUE(visible());
    wait(1);
    EXPECT_FALSE(visible()) << "the fade's last step";
    EXPECT_EQ(tip.GetState(), CHtmlToolTip::Hidden);
    // The show delay counts from the end of the fade, not from the move, which lies 90 ms further
    // back. Were it counted from the move, the tip would already be up.
    wait(499);
    EXPECT_FALSE(visible());
    EXPECT_EQ(owner.notifications, 1);
    wait(1);
    ASSERT_TRUE(visible()) << "the show delay after the fade";
    EXPECT_EQ(owner.notifications, 2);
    EXPECT_EQ(owner.notifiedTool, panel.GetSafeHwnd());

    // A move within the fading tool asks for nothing: once faded, the tip stays away.
    wait(1000 + 60);
    ASSERT_EQ(tip.GetState(), CHtmlToolTip::Disappearing);
    // Still inside the panel, so it is the tool whose tip is fading. The 2000 ms that follow
    // outlast the rest of the fade and another show delay.
    move(POINT{470, 70});
    wait(2000);
    EXPECT_FALSE(visible());
    EXPECT_EQ(owner.notifications, 2);
    panel.DestroyWindow();
}

// Compares a pixel of the anchor with the body's nearest row or column, once for each side that
// the anchor can be on.
TEST_F(ToolTipTest, TheAnchorStripRepeatsTheBodysEdgeOnEverySide)
{
    // Balloon sizes: a 16-pixel anchor 12 pixels wide. The gradient runs across the anchor's
    // side, so that each row (or column) of the body differs from the next.
    tip.SetDefaultSizes(true);
    // Without transparency the tip's pixels hold the drawn colours alone, so strip and edge can be
    // compared exactly.
    tip.SetDefaultTransparency(0);
    owner.movedTo = POINT{300, 200};
    struct Case {
        UINT direction;
        int effect;
    };
    int x = 100;
    for (const Case& c : {Case{2, DrawEffect::VGradient}, Case{18, DrawEffect::VGradient},
             Case{34, DrawEffect::HGradient}, Case{50, DrawEffect::HGradient}}) {
        SCOPED_TRACE(c.direction);
        // The owner's answer sets direction, effect and colours for this tip only. The lambda
        // refers to this pass's `c`, so it is set anew on each pass.
        owner.adjust = [&](TooltipToolInfo& info) {
            // Adds the bits for the fields written below and keeps those already set.
            info.mask |= TooltipToolInfo::Direction | TooltipToolInfo::Effect | TooltipToolInfo::Colors;
            info.direction = c.direction;
            info.effect = static_cast<UINT>(c.effect);
            info.beginColor = info.middleColor = RGB(250, 30, 30);
            info.endColor = RGB(30, 30, 250);
        };
        move(POINT{x++, 100});
        wait(500);
        ASSERT_TRUE(visible());
        // A tip short of room picks another direction, which would put the strip on another side
        // than the one sampled below.
        ASSERT_EQ(tip.GetChosenDirection(), c.direction);
        RECT r;
        ::GetWindowRect(tip.GetSafeHwnd(), &r);
        // The anchor's tip is at the point given by the owner, here made relative to the window.
        const POINT a{300 - r.left, 200 - r.top}; // the anchor, in the window
        const RECT b = tip.GetBodyRect();
        auto at = [&](int px, int py) { return driver.windowPixel(tip.GetSafeHwnd(), px, py); };
        COLORREF strip = 0;
        COLORREF edge = 0;
        COLORREF inner = 0;
        // For each side, `strip` is 4 pixels outside the body, `edge` is the body's outermost row
        // or column there, and `inner` is near the opposite side. The rectangle's right and bottom
        // are exclusive, hence the - 1 for the edge at those sides.
        switch (c.direction) {
        case 2:
            strip = at(a.x, b.top - 4);
            edge = at(a.x, b.top);
            inner = at(a.x, b.bottom - 3);
            break;
        case 18:
            strip = at(a.x, b.bottom + 4);
            edge = at(a.x, b.bottom - 1);
            inner = at(a.x, b.top + 2);
            break;
        case 34:
            strip = at(b.left - 4, a.y);
            edge = at(b.left, a.y);
            inner = at(b.right - 3, a.y);
            break;
        default:
            strip = at(b.right + 4, a.y);
            edge = at(b.right - 1, a.y);
            inner = at(b.left + 2, a.y);
            break;
        }
        // Guards the comparison after it: on a body of one colour, strip and edge would match
        // wherever the strip took its colour from.
        EXPECT_NE(edge, inner) << "the gradient runs across the side";
        EXPECT_EQ(strip, edge) << hex(strip) << " for " << hex(edge);
        move(POINT{x++, 300}); // hides the tip: the list's next rest asks again
        EXPECT_FALSE(visible());
    }
}

// Looks at one shadow pixel at both ends of the fade in, wholly transparent and wholly opaque.
TEST_F(ToolTipTest, TheShadowDarkensByTheMaskOfTheTipsTransparency)
{
    tip.SetDefaultTransparency(0);
    // Fading in makes the transparency of 100 last for the first 50 ms, long enough to read the
    // screen; a tip shown at once would never be seen in that state.
    tip.SetFadeSteps(50, 0);
    owner.movedTo = POINT{200, 150};
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    ASSERT_EQ(tip.GetCurrentTransparency(), 100);
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    const RECT body = tip.GetBodyRect();
    const POINT shade{r.left + body.right + 3, r.top + body.bottom + 3};
    const COLORREF plain = stripe(shade.x, shade.y);
    EXPECT_EQ(driver.screenPixel(shade.x, shade.y), plain) << "a wholly transparent tip casts no shadow";
    EXPECT_EQ(driver.screenPixel(r.left + 3, r.top + 3), stripe(r.left + 3, r.top + 3))
        << "nor shows its body";

    // Five steps of 50 ms, from 100 down to 0.
    wait(250);
    ASSERT_EQ(tip.GetCurrentTransparency(), 0);
    // Each component darkened by one factor, never below the mask's grey: 255 x (100 - 50) %.
    const COLORREF shaded = driver.screenPixel(shade.x, shade.y);
    // The ratio of the two sums estimates the darkening. It must be clearly below 1 and no less
    // than about half, 128 / 255 = 0.50 with a little room for rounding.
    const double factor = static_cast<double>(GetRValue(shaded) + GetGValue(shaded) + GetBValue(shaded))
        / (GetRValue(plain) + GetGValue(plain) + GetBValue(plain));
    EXPECT_LT(factor, 0.97) << hex(shaded) << " over " << hex(plain);
    EXPECT_GE(factor, 128.0 / 255 - 0.01);
    // The same factor must fit red, green and blue within 2, so the shadow darkens without
    // changing the hue.
    for (auto [dark, light] : {std::pair{GetRValue(shaded), GetRValue(plain)},
             std::pair{GetGValue(shaded), GetGValue(plain)}, std::pair{GetBValue(shaded), GetBValue(plain)}})
        EXPECT_NEAR(dark, light * factor, 2.0) << hex(shaded) << " over " << hex(plain);
}

TEST_F(ToolTipTest, HidingTheTipShowsWhatTheListPaintedWhileItWasUp)
{
    // The list changes under the shown tip (pictures arrive, a row is chosen): once the tip
    // hides, the screen there is the list as it is now, not as it was when the tip showed.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"repainted through its update region", [&] { list.Invalidate(); }},
        {"drawn at once through its own context", [&] { list.drawNow(); }},
    };
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the pattern back to its first state, since the case before left it shifted; the
        // repaint is done when the move below pumps messages.
        list.shift = 0;
        list.Invalidate();
        owner.movedTo = POINT{200, 150};
        move(POINT{x++, 100});
        wait(500);
        ASSERT_TRUE(visible());
        RECT r;
        ::GetWindowRect(tip.GetSafeHwnd(), &r);
        // A shift of 4 gives every pixel of the list another colour, so a pixel restored from
        // before the change cannot pass for a current one.
        list.shift = 4;
        c.change();
        pump();
        ASSERT_TRUE(visible());
        move(POINT{x++, 100}); // a move over the list hides the tip at once
        ASSERT_FALSE(visible());
        int stale = 0;
        // Goes over the window's whole rectangle, including the shadow and the corners outside the
        // region. The expected pattern has the list's shift, so the tip must lie within the list.
        for (int y = r.top; y < r.bottom; ++y)
            for (int column = r.left; column < r.right; ++column)
                stale += driver.screenPixel(column, y) != stripe(column + 4, y);
        EXPECT_EQ(stale, 0) << "pixels of the tip's place that are not the list as it is now";
        // The move that hid the tip also began a new request, which runs its course here before
        // the next case changes the list.
        wait(600);
    }
}

TEST_F(ToolTipTest, TheTipBlendsOverTheListAsItIsPaintedWhenItShows)
{
    // The list is changed right before the tip shows, its paint still to come: the tip waits
    // for it and blends over the new pixels.
    owner.movedTo = POINT{200, 150};
    // Runs inside the notification, after the wait has ended and before the tip is visible.
    // Invalidate only marks the list, so its new pixels are not on the screen yet when this
    // returns.
    owner.adjust = [&](TooltipToolInfo&) {
        list.shift = 4;
        list.Invalidate();
    };
    move(POINT{100, 100});
    wait(500);
    ASSERT_TRUE(visible());
    RECT r;
    ::GetWindowRect(tip.GetSafeHwnd(), &r);
    const COLORREF fill = RGB(220, 220, 255);
    for (POINT p : {POINT{2, 2}, POINT{3, 4}, POINT{5, 3}, POINT{4, 5}}) { // in the margin, clear of the text
        const COLORREF shown = driver.screenPixel(r.left + p.x, r.top + p.y);
        // The 4 is the list's new shift. Blending over the old pixels would use the neighbouring
        // colour of the pattern and fail.
        const COLORREF wanted = blend(fill, stripe(r.left + p.x + 4, r.top + p.y), 88);
        EXPECT_TRUE(near(shown, wanted)) << p.x << "," << p.y << ": " << hex(shown) << " for " << hex(wanted);
    }
}

// The tip is for the window the person works in: when its wait ends it opens only over an
// enabled tool of the active window, with nothing holding the mouse and no other window between
// the pointer and the tool. Once the hindrance is gone, resting there again shows it.
TEST_F(ToolTipTest, TheTipOpensOnlyForAnEnabledActiveWindowUnderThePointer)
{
    // Created hidden, and placed so that it covers the points around (100, 100) where the mouse
    // rests once it is shown.
    CWnd cover;
    cover.CreateEx(0, nullptr, "", WS_POPUP, 80, 80, 60, 60, nullptr, nullptr);
    // Lies outside the owner, so it can be active or hold the mouse without covering the tool.
    CWnd elsewhere;
    elsewhere.CreateEx(0, nullptr, "Another", WS_POPUP | WS_VISIBLE, 700, 500, 100, 100, nullptr, nullptr);
    ::SetActiveWindow(owner.GetSafeHwnd());
    pump();
    struct Case {
        const char* name;
        std::function<void()> hinder;
        std::function<void()> undo;
    };
    // Each entry brings in one hindrance and takes it away again. The covering window is shown
    // without being activated, so that case tests the covering alone and not a change of the
    // active window.
    const Case cases[] = {
        {"the window disabled by a modal dialog", [&] { owner.EnableWindow(FALSE); },
            [&] {
                owner.EnableWindow(TRUE);
                ::SetActiveWindow(owner.GetSafeHwnd());
            }},
        {"the tool disabled", [&] { list.EnableWindow(FALSE); }, [&] { list.EnableWindow(TRUE); }},
        {"another window active", [&] { ::SetActiveWindow(elsewhere.GetSafeHwnd()); },
            [&] { ::SetActiveWindow(owner.GetSafeHwnd()); }},
        {"a window over the tool",
            [&] {
                ::SetWindowPos(cover.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            },
            [&] { cover.ShowWindow(SW_HIDE); }},
        {"the mouse held by another window", [&] { ::SetCapture(elsewhere.GetSafeHwnd()); },
            [] { ::ReleaseCapture(); }},
    };
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = owner.notifications;
        move(POINT{x, 100});
        // The hindrance comes 200 ms into the 500 ms wait. The request is already running by then,
        // so the conditions have to be checked when the wait ends and not only when it starts.
        wait(200);
        c.hinder();
        wait(2000);
        EXPECT_FALSE(visible());
        // The owner must not be asked either: a hindered tip stops before the notification, not
        // after it.
        EXPECT_EQ(owner.notifications, before) << "the window was asked for a text";
        c.undo();
        move(POINT{x + 1, 101});
        wait(600);
        EXPECT_TRUE(visible()) << "resting again once the hindrance went";
        // Hides the tip and lets the request at this other point run out, so the next case starts
        // with a real move.
        move(POINT{150, 120});
        wait(600);
        // Each case uses x and x + 1, so adding 2 gives the next one points not used before.
        x += 2;
    }
    cover.DestroyWindow();
    elsewhere.DestroyWindow();
}
