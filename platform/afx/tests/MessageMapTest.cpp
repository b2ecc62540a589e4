/*
 * Sends messages to a window whose class sits at the end of a three-level chain of message maps,
 * and checks which handler ran, with which decoded arguments and with what result. Handlers write
 * a line of text to a shared list, which the tests compare with the expected call. Further tests
 * look up a command handler without running it and let a message without an entry fall through to
 * the window's default handling.
 */
#include "platform/TestDriver.h"
#include "platform/afx/AppGlobals.h"
#include "platform/afx/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::display::TestDriver;

namespace {

// The number is assigned at run time, so it is a variable and needs the map entry for registered
// messages instead of one with a constant.
const UINT kRegistered = ::RegisterWindowMessageA("WM_TEST_REGISTERED_123");
std::vector<std::string> calls;

void record(const std::string& text)
{
    calls.push_back(text);
}

class BaseWnd : public CWnd {
protected:
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        record("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint point)
    {
        record(
            "down " + std::to_string(flags) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    // The return value becomes the result of SendMessage, which is why the test expects 77 back.
    afx_msg LRESULT OnUserMessage(WPARAM wParam, LPARAM lParam)
    {
        record("user " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 77;
    }
    afx_msg void OnBaseCommand() { record("command 100"); }
    afx_msg void OnTimer(UINT_PTR id) { record("timer " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_USER + 5, OnUserMessage)
ON_COMMAND(100, OnBaseCommand)
ON_WM_TIMER()
END_MESSAGE_MAP()

class MiddleWnd : public BaseWnd {
protected:
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        record("registered " + std::to_string(wParam));
        return 5;
    }
    afx_msg void OnRange(UINT id) { record("range " + std::to_string(id)); }
    // The handler returns nothing, so the result for the sender goes out through the pointer.
    afx_msg void OnClickNotify(NMHDR* header, LRESULT* result)
    {
        record("notify " + std::to_string(header->idFrom));
        *result = 9;
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags)
    {
        record("key " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    }
    // Shadowed by the derived class's entry for the same message.
    afx_msg void OnTimer(UINT_PTR id) { record("middle timer"); }
    DECLARE_MESSAGE_MAP()
};

// Both ends of the command range belong to it: 200 to 205 match, while 206 and 199 do not.
BEGIN_MESSAGE_MAP(MiddleWnd, BaseWnd)
ON_REGISTERED_MESSAGE(kRegistered, OnRegistered)
ON_COMMAND_RANGE(200, 205, OnRange)
ON_NOTIFY(NM_CLICK, 7, OnClickNotify)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class LeafWnd : public MiddleWnd {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // Runs before any map lookup. A non-null info means the caller is just asking for a
        // handler, so such a query goes on to the maps and records nothing.
        if (id == 300 && code == CN_COMMAND && !info) {
            record("override 300");
            return TRUE;
        }
        return MiddleWnd::OnCmdMsg(id, code, extra, info);
    }

protected:
    // The window is null when the message names no previous focus owner, as in the test where
    // wParam is 0.
    afx_msg void OnSetFocus(CWnd* old) { record(std::string("focus from ") + (old ? "window" : "nothing")); }
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point)
    {
        record(
            "wheel " + std::to_string(delta) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
        return TRUE;
    }
    afx_msg BOOL OnNeedText(UINT id, NMHDR*, LRESULT*)
    {
        record("need text " + std::to_string(id));
        // This kind of entry reports through its return value whether the notification was
        // handled; FALSE would let the search go on.
        return id == 8;
    }
    afx_msg void OnClicked9() { record("clicked 9"); }
    afx_msg void OnDoubleClicked(UINT id) { record("double " + std::to_string(id)); }
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind)
    {
        record("color " + std::to_string(kind) + (dc ? " dc" : ""));
        // Not a real brush, just a recognisable value: kind 6 gives 7, which shows that the
        // handler's return value reaches the sender.
        return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(kind + 1));
    }
    afx_msg void OnTimer(UINT_PTR id) { record("leaf timer " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

// A class's own entries are searched before those of its base, so the timer entry here hides the
// ones in MiddleWnd and BaseWnd.
BEGIN_MESSAGE_MAP(LeafWnd, MiddleWnd)
ON_WM_SETFOCUS()
ON_WM_MOUSEWHEEL()
ON_NOTIFY_EX(NM_RCLICK, 8, OnNeedText)
ON_BN_CLICKED(9, OnClicked9)
ON_CONTROL_RANGE(BN_DOUBLECLICKED, 10, 12, OnDoubleClicked)
ON_WM_CTLCOLOR()
ON_WM_TIMER()
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        ASSERT_TRUE(window.CreateEx(
            0, AfxRegisterWndClass(0), "maps", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr));
        // Creating the visible window already sends messages such as WM_SIZE that the handlers
        // record. Without this second clearing they would show up in the tests.
        calls.clear();
    }

    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::SendMessageA(window, message, wParam, lParam);
    }

    // Declared before the window, so it is still there when the window member is destroyed.
    TestDriver driver;
    LeafWnd window;
};

TEST_F(MessageMapTest, EveryEntryKindReachesItsHandlerWithDecodedParameters)
{
    HWND child = ::CreateWindowExA(
        0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, window, nullptr, nullptr, nullptr);
    // The control number stands in the header as well as in wParam. 7 and 8 have entries for their
    // codes, 6 has none.
    NMHDR click = {child, 7, NM_CLICK};
    NMHDR rightClick = {child, 8, NM_RCLICK};
    NMHDR otherRightClick = {child, 6, NM_RCLICK};
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::string call; // empty: no handler of ours runs
        LRESULT result;
    };
    // Packed halves must come back with their sign: -3 is stored as 65533 and must arrive as -3,
    // and the wheel's -120 likewise. Command 203 has 1 in its high word but no control window, so
    // it still counts as a plain command. Controls 9 and 11 match by notification code and id,
    // while 13 lies just past the range 10 to 12.
    const Case cases[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELONG(120, 45), "size 0 120x45", 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(static_cast<WORD>(-3), 17), "down 1 -3,17", 0},
        {WM_USER + 5, 11, -4, "user 11 -4", 77},
        {kRegistered, 3, 0, "registered 3", 5},
        {WM_KEYDOWN, 'A', MAKELONG(2, 0x1E), "key 65 2 30", 0},
        {WM_MOUSEWHEEL, MAKELONG(0, static_cast<WORD>(-120)), MAKELONG(40, 50), "wheel -120 40,50", TRUE},
        {WM_SETFOCUS, 0, 0, "focus from nothing", 0},
        {WM_TIMER, 4, 0, "leaf timer 4", 0},
        {WM_COMMAND, MAKELONG(100, 0), 0, "command 100", 0},
        {WM_COMMAND, MAKELONG(203, 1), 0, "range 203", 0},
        {WM_COMMAND, MAKELONG(206, 0), 0, "", 0},
        {WM_COMMAND, MAKELONG(300, 0), 0, "override 300", 0},
        {WM_COMMAND, MAKELONG(9, BN_CLICKED), reinterpret_cast<LPARAM>(child), "clicked 9", 0},
        {WM_COMMAND, MAKELONG(11, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(child), "double 11", 0},
        {WM_COMMAND, MAKELONG(13, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(child), "", 0},
        {WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&click), "notify 7", 9},
        {WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&rightClick), "need text 8", 0},
        {WM_NOTIFY, 6, reinterpret_cast<LPARAM>(&otherRightClick), "", 0},
        {WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child), "color 6", CTLCOLOR_STATIC + 1},
    };
    for (const Case& c : cases) {
        // Emptied for every row, so a call left from an earlier message cannot satisfy a later
        // one.
        calls.clear();
        const LRESULT result = send(c.message, c.wParam, c.lParam);
        EXPECT_EQ(calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << "message 0x" << std::hex << c.message;
        EXPECT_EQ(result, c.result) << "message 0x" << std::hex << c.message;
    }
}

TEST_F(MessageMapTest, CommandHandlersAreFoundWithoutRunningThem)
{
    AFX_CMDHANDLERINFO info;
    // With info passed, the lookup fills in the target and leaves the handler uncalled, which the
    // empty list confirms at the end.
    EXPECT_TRUE(window.OnCmdMsg(204, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &window);
    EXPECT_FALSE(window.OnCmdMsg(199, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessageMapTest, UnhandledMessagesReachTheWindowsOwnProcedure)
{
    // None of the maps has an entry for this message, so the title can change only through default
    // handling.
    send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new title"));
    CString title;
    window.GetWindowText(title);
    EXPECT_EQ(title, "new title");
    EXPECT_TRUE(calls.empty());
}

} // namespace
