/*
 * Injects mouse, keyboard, text and file-drop input into windows made by each test and checks the
 * messages, state and return values that result. Most tests follow the same path: make windows,
 * pump, clear the shared Recorder, inject an event and read back what the window procedures
 * logged. Clearing after set-up matters because creation, activation and focus messages would
 * otherwise land in the expected sequences. A test may also give the Recorder a handler: a
 * returned value answers the message, while std::nullopt leaves it to the usual processing.
 */
#include "WindowTestSupport.h"

using Names = std::vector<std::string>;
using platform::user::inputFileDrop;
using platform::user::inputKey;
using platform::user::inputMouseButton;
using platform::user::inputMouseMove;
using platform::user::inputText;
using platform::user::MouseButton;

// The helpers inject one event at a screen point and drain the queue before returning, so a test
// can read the log straight after a call. Logged client messages carry points relative to the
// window: screen (150,150) in a window at (100,100) reads (50,50).
class Input : public WindowSystemTest {
public:
    // Names the messages that accompany nearly any input and would clutter the exact sequences
    // compared through names(). They can still be found with of(), which is how the cursor test
    // counts WM_SETCURSOR although it is listed here. A test that needs other rules replaces the
    // whole set after this has run.
    void SetUp() override
    {
        WindowSystemTest::SetUp();
        Recorder::instance().ignored = {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_NCPAINT, WM_PAINT,
            WM_ERASEBKGND, WM_NCMOUSEMOVE, WM_CAPTURECHANGED};
    }
    void press(POINT p, MouseButton b = MouseButton::Left)
    {
        inputMouseButton(b, true, p);
        pumpAll();
    }
    void release(POINT p, MouseButton b = MouseButton::Left)
    {
        inputMouseButton(b, false, p);
        pumpAll();
    }
    void move(POINT p)
    {
        inputMouseMove(p);
        pumpAll();
    }
    // A press holds until the matching release, so modifiers pressed here colour the mouse and key
    // events that follow. Callers pair the two calls themselves.
    void key(int vk, bool down)
    {
        inputKey(vk, down);
        pumpAll();
    }
    // What a logged mouse message said: name, key flags and client point.
    static std::string mouseSummary(const LoggedMessage& m)
    {
        // The key flags are printed as one sum, so several held keys give one number. The point is
        // read through the signed macros because a captured mouse can lie left of or above the
        // window: 10 pixels above must read -10, not 65526.
        return std::string(messageName(m.message)) + " " + std::to_string(m.wParam) + " ("
            + std::to_string(GET_X_LPARAM(m.lParam)) + "," + std::to_string(GET_Y_LPARAM(m.lParam)) + ")";
    }
    // Picks by window and by the contiguous range of client mouse messages. Non-client moves,
    // WM_MOUSEACTIVATE and WM_MOUSELEAVE have numbers outside that range and so never show up
    // here.
    std::vector<std::string> mouseLog(HWND w) const
    {
        std::vector<std::string> out;
        for (const LoggedMessage& m : Recorder::instance().log)
            if (m.window == w && m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
                out.push_back(mouseSummary(m));
        return out;
    }
};

TEST_F(Input, ClicksDoubleClicksAndDragsGiveTheirSequences)
{
    // The action takes the fixture as an argument because the table's lambdas capture nothing; the
    // loop below passes *this.
    struct Case {
        const char* name;
        UINT classStyle;
        std::function<void(Input&)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"click", CS_DBLCLKS,
            [](Input& t) {
                t.press({150, 150});
                t.release({150, 150});
            },
            {"WM_LBUTTONDOWN 1 (50,50)", "WM_LBUTTONUP 0 (50,50)"}},
        {"double click", CS_DBLCLKS,
            [](Input& t) {
                t.press({150, 150});
                t.release({150, 150});
                // The 200 milliseconds and the one-pixel shift both stay within the double-click
                // limits. The second press then arrives as WM_LBUTTONDBLCLK in place of a
                // WM_LBUTTONDOWN, not in addition to it.
                t.m_clock->advance(200);
                t.press({151, 150});
                t.release({151, 150});
            },
            {"WM_LBUTTONDOWN 1 (50,50)", "WM_LBUTTONUP 0 (50,50)", "WM_LBUTTONDBLCLK 1 (51,50)",
                "WM_LBUTTONUP 0 (51,50)"}},
        {"double click on a class without double clicks", 0,
            [](Input& t) {
                // Place and timing would qualify as a double click here, so the missing CS_DBLCLKS
                // is the one thing that keeps the second press a plain WM_LBUTTONDOWN.
                t.press({150, 150});
                t.release({150, 150});
                t.press({150, 150});
                t.release({150, 150});
            },
            {"WM_LBUTTONDOWN 1 (50,50)", "WM_LBUTTONUP 0 (50,50)", "WM_LBUTTONDOWN 1 (50,50)",
                "WM_LBUTTONUP 0 (50,50)"}},
        {"two clicks too far apart in time", CS_DBLCLKS,
            [](Input& t) {
                t.press({150, 150});
                t.release({150, 150});
                // One millisecond past the limit, which pins the boundary from the outside without
                // any real waiting.
                t.m_clock->advance(GetDoubleClickTime() + 1);
                t.press({150, 150});
            },
            {"WM_LBUTTONDOWN 1 (50,50)", "WM_LBUTTONUP 0 (50,50)", "WM_LBUTTONDOWN 1 (50,50)"}},
        {"two clicks too far apart in place", CS_DBLCLKS,
            [](Input& t) {
                t.press({150, 150});
                t.release({150, 150});
                // Ten pixels sideways is more than the double-click area allows, so the press
                // starts a new click although no time was added.
                t.press({160, 150});
            },
            {"WM_LBUTTONDOWN 1 (50,50)", "WM_LBUTTONUP 0 (50,50)", "WM_LBUTTONDOWN 1 (60,50)"}},
        {"shift and control click", CS_DBLCLKS,
            [](Input& t) {
                t.key(VK_SHIFT, true);
                t.key(VK_CONTROL, true);
                // The flags add up as right button 2, shift 4 and control 8, giving 14 on the
                // press. On the release the button itself no longer counts, which leaves 12.
                t.press({110, 120}, MouseButton::Right);
                t.release({110, 120}, MouseButton::Right);
                t.key(VK_CONTROL, false);
                t.key(VK_SHIFT, false);
            },
            {"WM_RBUTTONDOWN 14 (10,20)", "WM_RBUTTONUP 12 (10,20)"}},
        {"drag with capture beyond the window", CS_DBLCLKS,
            [](Input& t) {
                t.press({110, 110});
                t.move({150, 150});
                // This point is outside the window, which gets the move only because it took the
                // capture on the press. Client coordinates are 300 - 100 = 200 and 90 - 100 = -10.
                t.move({300, 90});
                t.release({300, 90});
            },
            {"WM_LBUTTONDOWN 1 (10,10)", "WM_MOUSEMOVE 1 (50,50)", "WM_MOUSEMOVE 1 (200,-10)",
                "WM_LBUTTONUP 0 (200,-10)"}},
    };
    for (const Case& c : cases) {
        // Some cases end with the button down and the capture held, so the system is reset before
        // each round. SetUp() then has to run again to prepare the fixture anew.
        platform::user::resetWindowSystem();
        SetUp();
        HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200}, nullptr, 0, 0,
            recordingClass(c.classStyle));
        // Takes the capture for the length of a press, as a dragging control would. It returns
        // std::nullopt throughout, so the messages are still processed normally.
        Recorder::instance().handler = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_LBUTTONDOWN)
                SetCapture(h);
            if (m == WM_LBUTTONUP)
                ReleaseCapture();
            return std::nullopt;
        };
        pumpAll();
        Recorder::instance().clear();
        c.act(*this);
        EXPECT_EQ(mouseLog(w), c.expected) << c.name;
    }
}

TEST_F(Input, MessagesCarryTheirScreenPointAndTime)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
    pumpAll();
    // Injected directly and not through press(), because pumping would remove the message before
    // PeekMessageA can fetch it and fill in its point and time.
    inputMouseButton(MouseButton::Left, true, POINT{120, 130});
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, w, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(m.pt.x, 120);
    EXPECT_EQ(m.pt.y, 130);
    // An exact match needs a clock that stands still between the injection and this line.
    EXPECT_EQ(m.time, GetTickCount());
    EXPECT_EQ(GetMessagePos(), MAKELONG(120, 130));
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 120);
}

TEST_F(Input, MouseLeaveFollowsTrackMouseEventOnce)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
    pumpAll();
    // The mouse must be over the window before tracking is asked for; otherwise the leave would be
    // due at once.
    move({150, 150});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = w;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Recorder& r = Recorder::instance();
    r.clear();
    move({160, 150});
    EXPECT_TRUE(r.of(WM_MOUSELEAVE).empty());
    // The mouse leaves twice but tracking was requested once, so the second departure must go
    // unreported. A window that wants another leave message has to ask again.
    move({300, 300});
    move({150, 150});
    move({300, 300});
    EXPECT_EQ(r.of(WM_MOUSELEAVE).size(), 1u) << "tracking ends with the leave it reports";
}

TEST_F(Input, SetCursorComesWithEveryMoveAndItsHitCode)
{
    // The border is what gives this window a non-client strip: x = 100 falls on its left edge,
    // while (150,150) is well inside the client area.
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{100, 100, 200, 200});
    pumpAll();
    Recorder& r = Recorder::instance();
    r.clear();
    move({150, 150});
    move({100, 150});
    const auto cursors = r.of(WM_SETCURSOR);
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(reinterpret_cast<HWND>(cursors[0].wParam), w);
    // The low word of lParam is the hit code and the high word the mouse message that caused the
    // query, so a window can choose a cursor by both.
    EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(cursors[0].lParam)), HTCLIENT);
    EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(cursors[0].lParam)), WM_MOUSEMOVE);
    EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(cursors[1].lParam)), HTBORDER);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(r.of(WM_NCMOUSEMOVE).size(), 1u);
    // LoadCursorA hands out a shared system cursor, so the call reports success yet the same
    // handle must still load and stay current.
    EXPECT_TRUE(DestroyCursor(LoadCursorA(nullptr, IDC_ARROW)));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "destroying a shared cursor is harmless";
}

TEST_F(Input, WindowFromPointSkipsHiddenDisabledAndTransparentWindows)
{
    HWND top = makeWindow("Top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100});
    HWND hidden = makeWindow("Hidden", WS_CHILD, RECT{0, 0, 50, 50}, top, 1);
    HWND disabled = makeWindow("Disabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, RECT{50, 0, 100, 50}, top, 2);
    HWND transparent = makeWindow("Transparent", WS_CHILD | WS_VISIBLE, RECT{100, 0, 150, 50}, top, 3);
    HWND plain = makeWindow("Plain", WS_CHILD | WS_VISIBLE, RECT{150, 0, 200, 50}, top, 4);
    // Lies beneath both Transparent and Plain, since earlier siblings are higher in the stack. It
    // can only be found where the window above it lets the point through.
    HWND under = makeWindow("Under", WS_CHILD | WS_VISIBLE, RECT{100, 0, 200, 50}, top, 5);
    Recorder::instance().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCHITTEST && h == transparent)
            return HTTRANSPARENT;
        return std::nullopt;
    };
    struct Case {
        POINT pt;
        HWND expected;
    };
    // Hidden and disabled children give way to their parent at x = 10 and 60. At 110 the
    // HTTRANSPARENT answer passes the search on to the sibling below, and at 160 Plain covers that
    // same sibling. A point outside every window belongs to the desktop.
    const Case cases[] = {{{10, 10}, top}, {{60, 10}, top}, {{110, 10}, under}, {{160, 10}, plain},
        {{10, 80}, top}, {{400, 400}, GetDesktopWindow()}};
    for (const Case& c : cases)
        EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;
    // ChildWindowFromPoint counts them all.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{10, 10}), hidden);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{60, 10}), disabled);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{110, 10}), transparent);
    // A point inside the parent but on no child answers the parent itself; one below its client
    // area, which ends at y = 100, answers null.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{10, 80}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{10, 180}), nullptr);
}

TEST_F(Input, TypingIntoAFocusedWindowGivesItsCharacters)
{
    HWND frame = makeWindow("F", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND field = makeWindow("E", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, frame, 1);
    SetFocus(field);
    pumpAll();
    Recorder& r = Recorder::instance();
    r.clear();
    // Letters and digits as keys, the rest as text from an input method, as a keyboard does it.
    inputText("Å");
    for (char c : std::string("sa 1923")) {
        // Virtual-key codes of letters equal the capitals, so 's' becomes 'S' (0x53), while digits
        // are their own codes. With Shift up the keys still have to produce small letters.
        const int vk = c == ' ' ? VK_SPACE : (c >= 'a' ? c - 'a' + 'A' : c);
        key(vk, true);
        key(vk, false);
    }
    std::u32string typed;
    for (const LoggedMessage& m : r.of(WM_CHAR)) {
        EXPECT_EQ(m.window, field);
        // One WM_CHAR must carry a whole code point: the first letter is two bytes in UTF-8 but
        // has to add a single element here.
        typed += static_cast<char32_t>(m.wParam);
    }
    EXPECT_EQ(typed, U"Åsa 1923");
}

TEST_F(Input, AltKeysAreSystemKeysAndKeyStateFollowsTheKeys)
{
    HWND frame = makeWindow("F", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    SetFocus(frame);
    Recorder& r = Recorder::instance();
    r.clear();
    key(VK_MENU, true);
    // The top bit of the result marks a held key, which makes the signed value negative.
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    key('F', true);
    key('F', false);
    key(VK_MENU, false);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    // Alt+F asks the frame for its menu, which it has none of.
    EXPECT_EQ(r.names({frame}),
        (Names{"F:WM_SYSKEYDOWN", "F:WM_SYSKEYDOWN", "F:WM_SYSCHAR", "F:WM_SYSCOMMAND", "F:WM_SYSKEYUP",
            "F:WM_SYSKEYUP"}));
    EXPECT_EQ(r.of(WM_SYSCOMMAND)[0].wParam, SC_KEYMENU);
    // Index 0 is the Alt key itself and index 1 the F pressed while it was held, whose lParam must
    // carry the Alt flag.
    EXPECT_TRUE(r.of(WM_SYSKEYDOWN)[1].lParam & KF_ALTDOWN_BIT);
    EXPECT_EQ(r.of(WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('f'));
}

TEST_F(Input, FocusMovesWithKillBeforeSetAndClickingActivates)
{
    HWND first = makeWindow("A", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND second = makeWindow("B", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
    HWND child = makeWindow("C", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, first, 1);
    pumpAll();
    // The window made last took activation and focus, so the click below has something to take
    // them from.
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
    Recorder& r = Recorder::instance();
    // Replaces the fixture's set so that WM_MOUSEACTIVATE becomes visible, while the position and
    // button messages that come with a click stay out of the comparison.
    r.ignored = {WM_NCHITTEST, WM_SETCURSOR, WM_NCPAINT, WM_PAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGING,
        WM_WINDOWPOSCHANGED, WM_LBUTTONDOWN, WM_LBUTTONUP};
    r.clear();
    // The point lies in the first window but past its child, which ends at 50, so the frame itself
    // is clicked.
    press({60, 60});
    EXPECT_EQ(r.names(),
        (Names{"A:WM_MOUSEACTIVATE", "B:WM_NCACTIVATE", "B:WM_ACTIVATE", "A:WM_NCACTIVATE", "A:WM_ACTIVATE",
            "B:WM_KILLFOCUS", "A:WM_SETFOCUS"}));
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(GetTopWindow(nullptr), first) << "activation raises the window";
    r.clear();
    SetFocus(child);
    EXPECT_EQ(r.names(), (Names{"A:WM_KILLFOCUS", "C:WM_SETFOCUS"}));
    // WM_KILLFOCUS names the window that is about to receive the focus.
    EXPECT_EQ(reinterpret_cast<HWND>(r.log[0].wParam), child);
    r.clear();
    EnableWindow(child, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "a disabled window gives up the focus";
    EXPECT_EQ(r.names(), (Names{"C:WM_KILLFOCUS", "C:WM_ENABLE"}));
}

TEST_F(Input, ADropOfThreePathsReachesTheWindowThatAcceptsFiles)
{
    HWND frame = makeWindow("F", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    // Covers the drop point but never asks for files, so the drop has to climb to the parent,
    // which does.
    HWND list = makeWindow("L", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 110}, frame, 1);
    DragAcceptFiles(frame, TRUE);
    const std::vector<std::string> paths
        = {"/arkiv/Åsa Öberg 1923.jpg", "/arkiv/gård/ängen.tif", "/arkiv/Ærø.png"};
    std::vector<std::string> received;
    UINT count = 0;
    POINT at{};
    Recorder::instance().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_DROPFILES)
            return std::nullopt;
        HDROP drop = reinterpret_cast<HDROP>(wp);
        // This index asks for the number of files instead of a name.
        count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[MAX_PATH];
            // Without a buffer the call answers the length needed, in bytes and without the
            // terminator.
            EXPECT_EQ(DragQueryFileA(drop, i, nullptr, 0), paths[i].size());
            DragQueryFileA(drop, i, name, sizeof name);
            received.push_back(name);
        }
        char shortBuffer[8];
        // Eight bytes hold seven characters and the terminator. The cut falls right after
        // "/arkiv/", before the two-byte letter that follows.
        EXPECT_EQ(DragQueryFileA(drop, 0, shortBuffer, sizeof shortBuffer), 7u);
        EXPECT_STREQ(shortBuffer, "/arkiv/");
        EXPECT_TRUE(DragQueryPoint(drop, &at));
        // Ends the life of the handle, so every query for names, count and point has to come
        // before it.
        DragFinish(drop);
        EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u) << "a finished drop is gone";
        EXPECT_EQ(h, frame);
        return 0;
    };
    EXPECT_TRUE(inputFileDrop(POINT{50, 60}, paths)) << "the frame takes files";
    pumpAll();
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(received, paths);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 60);
    (void)list;
    DragAcceptFiles(frame, FALSE);
    received.clear();
    EXPECT_FALSE(inputFileDrop(POINT{50, 60}, paths)) << "the drop is answered as not taken";
    pumpAll();
    EXPECT_TRUE(received.empty()) << "no window takes files any more";
}

TEST_F(Input, AClickOnAScrollBarScrollsThroughTheWindowsOwnMessages)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 100, 100});
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range 0 to 99 with a page of 10 leaves 99 - 10 + 1 = 90 as the highest position, which
    // the clamping check further down relies on.
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 0;
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    pumpAll();
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
    Recorder& r = Recorder::instance();
    r.clear();
    // Hits the arrow at the bottom of the bar, hence a line step. The later press at y = 60 lands
    // between thumb and arrow, since the position is 0, and gives a page step.
    press({95, 95});
    release({95, 95});
    press({95, 60});
    const auto scrolls = r.of(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].wParam, SB_LINEDOWN);
    EXPECT_EQ(scrolls[1].wParam, SB_ENDSCROLL);
    EXPECT_EQ(scrolls[2].wParam, SB_PAGEDOWN);
    EXPECT_EQ(r.of(WM_NCLBUTTONDOWN)[0].wParam, static_cast<WPARAM>(HTVSCROLL));

    // With this mask alone the range and page set earlier remain in force, so 500 is limited to
    // 90.
    info.fMask = SIF_POS;
    info.nPos = 500;
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, FALSE), 90) << "the position stops where the last page begins";
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
    ShowScrollBar(w, SB_VERT, FALSE);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100);
}

TEST_F(Input, DisablingTheWindowThatHoldsTheMouseCancelsItsMode)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    SetCapture(w);
    Recorder& r = Recorder::instance();
    // Nothing may be filtered here, because WM_CAPTURECHANGED is on the fixture's list and its
    // place in the sequence is part of the check.
    r.ignored.clear();
    r.clear();
    // The focus goes first, then WM_CANCELMODE makes the window drop its capture, and WM_ENABLE
    // arrives last.
    EnableWindow(w, FALSE);
    EXPECT_EQ(
        r.names({w}), (Names{"W:WM_KILLFOCUS", "W:WM_CANCELMODE", "W:WM_CAPTURECHANGED", "W:WM_ENABLE"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, HoveringOverAWindowIsReportedOnceAfterTheMouseRests)
{
    HWND w = makeWindow("W", WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 200});
    pumpAll();
    move({150, 150});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = w;
    track.dwHoverTime = HOVER_DEFAULT;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Recorder& r = Recorder::instance();
    r.clear();
    // Short of the 400 milliseconds that the default hover time amounts to here. If the move below
    // did not restart the wait, the report would come 100 milliseconds into the next run.
    runFor(300);
    move({160, 150}); // moving on starts the wait again
    runFor(399);
    EXPECT_TRUE(r.of(WM_MOUSEHOVER).empty());
    // Brings the rest since the last move to 401 milliseconds, just past the limit.
    runFor(2);
    ASSERT_EQ(r.of(WM_MOUSEHOVER).size(), 1u);
    EXPECT_EQ(r.of(WM_MOUSEHOVER)[0].lParam, MAKELPARAM(60, 50));
    runFor(1000);
    EXPECT_EQ(r.of(WM_MOUSEHOVER).size(), 1u) << "hover tracking ends with its report";
}
