/*
 * Turns STATIC children of a test window into CLinkLabel controls and checks how they size
 * themselves, paint, answer the mouse and open addresses. Each test starts with empty program and
 * shell logs and a newly created parent, then acts through sent messages, a simulated mouse and
 * clock, or direct calls to OpenURL. Results are read back from pixels, the two logs, the beeps
 * and the messages the parent collected. Painting waits for driver.pump(), so a test pumps before
 * it counts pixels, while flags, fonts and notifications are checked straight after the action
 * that changes them.
 */
#include "controls/LinkLabel.h"

#include "ControlsTestSupport.h"
#include "platform/RegistryStore.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using controls_test::ParentWindow;
using controls_test::RegistryFile;
using platform::display::TestDriver;

namespace {

constexpr UINT kId = 1027;
constexpr COLORREF kLink = RGB(0, 0, 238);

// The BYTE channels are promoted to int before the subtraction, so a negative difference does not
// wrap. The limit is inclusive: with 48, a red of 48 still matches a red of 0 and 49 does not.
bool near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance
        && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
        && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// It has to stay small enough to tell the label's colours apart: the visited colour has a red of
// 85, which is more than 48 away from the link colour's 0.
constexpr int kInk = 48; // how far a pixel of text may be from its colour

class LinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logs are reached through free functions and outlive a fixture, so entries from an
        // earlier test would upset the checks on log sizes.
        platform::controls::clearWinExecLog();
        platform::controls::clearShellLog();
        ASSERT_TRUE(parent.create());
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        platform::controls::clearWinExecLog();
    }

    // Returns a plain static, which becomes a link only when a label subclasses it. The rectangle
    // holds edges in the parent's client area, so the default {20, 20, 220, 60} makes a control
    // 200 wide and 40 high. For a child window the menu argument carries the control id.
    HWND makeStatic(const char* text, DWORD style, RECT where = {20, 20, 220, 60}, UINT id = kId)
    {
        return ::CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | style, where.left, where.top,
            where.right - where.left, where.bottom - where.top, parent, reinterpret_cast<HMENU>(id), nullptr,
            nullptr);
    }
    static CRect placeIn(CWnd& parentWindow, HWND control)
    {
        // GetWindowRect answers in screen coordinates; the conversion makes the result comparable
        // with the rectangle given to makeStatic.
        CRect r;
        ::GetWindowRect(control, &r);
        parentWindow.ScreenToClient(&r);
        return r;
    }
    // How many pixels of the client area have the colour, or one within `tolerance` in each
    // channel (text edges are blended with the background).
    int count(HWND window, COLORREF color, int tolerance = 0)
    {
        RECT client;
        ::GetClientRect(window, &client);
        int n = 0;
        // A client rectangle starts at 0,0, so right and bottom serve as width and height here.
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                n += near(driver.windowPixel(window, x, y), color, tolerance);
        return n;
    }
    // Builds the chain of a file association in two steps: the extension names a class, and the
    // class holds the command that opens its files.
    static void setHtmlHandler(const char* command)
    {
        auto& store = platform::RegistryStore::current();
        store.createKey("HKEY_CLASSES_ROOT\\.htm");
        store.createKey("HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command");
        store.setString("HKEY_CLASSES_ROOT\\.htm", "", "htmlfile");
        store.setString("HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command", "", command);
    }

    // Members are destroyed in reverse order, so the registry outlasts both the driver and the
    // parent.
    RegistryFile registry;
    TestDriver driver;
    ParentWindow parent;
};

TEST_F(LinkLabelTest, SubclassingTakesTheAddressFromTheTextAndListensForClicks)
{
    CLinkLabel label;
    HWND control = makeStatic("https://example.org/a", SS_LEFT);
    ASSERT_TRUE(label.SubclassWindow(control));
    // makeStatic was not given SS_NOTIFY, so the subclassing must have added it. Without that
    // style a static sends its parent no STN_CLICKED.
    EXPECT_NE(label.GetStyle() & SS_NOTIFY, 0u);
    EXPECT_EQ(label.m_strURL, "https://example.org/a");
    EXPECT_EQ(label.m_nUnderline, -1);
    EXPECT_NE(label.linkCursor(), nullptr);
    ASSERT_NE(label.toolTip().GetSafeHwnd(), nullptr);
    // The tooltip copies its text into a buffer of the caller and finds the tool by the pair of
    // hwnd and uId. The address takes 21 characters and a zero, well within 128.
    char tip[128] = {};
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = control;
    tool.uId = 1;
    tool.lpszText = tip;
    EXPECT_TRUE(label.toolTip().SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(tip, "https://example.org/a");

    LOGFONTA normal = {}, underlined = {};
    label.normalFont().GetLogFont(&normal);
    label.underlineFont().GetLogFont(&underlined);
    EXPECT_FALSE(normal.lfUnderline);
    EXPECT_TRUE(underlined.lfUnderline);
    EXPECT_EQ(normal.lfHeight, underlined.lfHeight);

    // A control without text shows an address set beforehand.
    CLinkLabel empty;
    // The address has to be set before SubclassWindow, because that call is what fills an empty
    // control from it.
    empty.m_strURL = "/archive/1902";
    ASSERT_TRUE(empty.SubclassWindow(makeStatic("", SS_LEFT, {20, 80, 220, 120}, kId + 1)));
    CString text;
    empty.GetWindowText(text);
    EXPECT_EQ(text, "/archive/1902");
    // TRUE ends the system's cursor handling, so the class cursor does not replace the link
    // cursor.
    EXPECT_EQ(::SendMessageA(empty, WM_SETCURSOR, reinterpret_cast<WPARAM>(empty.m_hWnd), HTCLIENT), TRUE);
    EXPECT_EQ(::GetCursor(), empty.linkCursor());
}

TEST_F(LinkLabelTest, AdjustingTheSizeKeepsTheEdgeOrCentreOfTheAlignment)
{
    struct Case {
        DWORD style;
        const char* name;
    };
    const Case cases[] = {
        {SS_LEFT, "left"},
        {SS_RIGHT, "right"},
        {SS_CENTER, "centre"},
        {SS_LEFT | SS_CENTERIMAGE, "centre image"},
        {SS_RIGHT | WS_BORDER, "right with a border"},
    };
    // The odd size of 201 by 41 makes the halving below lose a pixel. For a text 60 wide, shrink
    // is (201 - 60) / 2 = 70, so the centred label runs from 90 to 151 and is 61 wide, not 60.
    const CRect where(20, 20, 221, 61);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkLabel label;
        ASSERT_TRUE(label.SubclassWindow(makeStatic("Kavel", c.style, where)));
        CSize text;
        {
            // The text is measured in the underlined font, and the block gives the device context
            // back before the comparison starts.
            CClientDC dc(&label);
            dc.SelectObject(&label.underlineFont());
            text = dc.GetTextExtent("Kavel");
        }
        // A border takes one pixel on each side, which adds 2 to the width and 2 to the height.
        const int frame = (c.style & WS_BORDER) ? 2 : 0;
        const int width = text.cx + frame, height = text.cy + frame;
        CRect expected(where.left, where.top, where.left + width, where.top + height);
        if (c.style & SS_CENTERIMAGE) {
            const int shrink = (where.Height() - height) / 2;
            expected.top = where.top + shrink;
            expected.bottom = where.bottom - shrink;
        }
        // The low two bits hold the alignment as a number: left 0, centre 1, right 2. The mask
        // drops SS_CENTERIMAGE and WS_BORDER, which would spoil the comparison.
        if ((c.style & 3) == SS_RIGHT)
            expected = CRect(where.right - width, expected.top, where.right, expected.bottom);
        if ((c.style & 3) == SS_CENTER) {
            const int shrink = (where.Width() - width) / 2;
            expected = CRect(where.left + shrink, expected.top, where.right - shrink, expected.bottom);
        }
        EXPECT_EQ(placeIn(parent, label), expected);

        // A longer text set later keeps the same edge.
        label.SetLinkText("Kavel archive");
        const CRect longer = placeIn(parent, label);
        if ((c.style & 3) == SS_RIGHT) {
            EXPECT_EQ(longer.right, expected.right);
        } else if ((c.style & 3) == SS_LEFT) {
            EXPECT_EQ(longer.left, expected.left);
        }
        EXPECT_GT(longer.Width(), expected.Width());
        // The next case creates a control with the same id in the same place, so this one has to
        // go first.
        label.DestroyWindow();
    }
}

TEST_F(LinkLabelTest, HoveringUnderlinesUntilATickFindsTheMouseOutside)
{
    CLinkLabel label;
    ASSERT_TRUE(label.SubclassWindow(makeStatic("Kavel", SS_LEFT)));
    driver.pump();
    const CRect where = placeIn(parent, label);
    // The flag and the font change with the mouse move itself; the hover colour can be seen only
    // after the next pump has painted.
    driver.moveTo(label, POINT{2, 2});
    EXPECT_TRUE(label.m_bHover);
    EXPECT_EQ(reinterpret_cast<HFONT>(label.SendMessage(WM_GETFONT)), label.underlineFont());
    driver.pump();
    EXPECT_GT(count(label, RGB(255, 0, 0), kInk), 0) << "the hover colour";

    // Out of the control and onto the parent, which the control does not hear about.
    driver.moveTo(parent, POINT{where.right + 40, where.bottom + 40});
    // One short of the 100 the timer needs, so this pump must leave the hover alone. The single
    // step below makes the tick due.
    driver.clock().advance(99);
    driver.pump();
    EXPECT_TRUE(label.m_bHover);
    driver.clock().advance(1);
    MSG msg;
    // The tick is fetched and dispatched by hand because pump() would also paint, and painting
    // empties the update rectangle that is checked next.
    ASSERT_TRUE(::PeekMessageA(&msg, label, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 100u);
    ::DispatchMessageA(&msg);
    EXPECT_FALSE(label.m_bHover);
    EXPECT_EQ(reinterpret_cast<HFONT>(label.SendMessage(WM_GETFONT)), label.normalFont());
    CRect dirty;
    ASSERT_TRUE(::GetUpdateRect(label, &dirty, FALSE));
    CRect client;
    label.GetClientRect(&client);
    EXPECT_EQ(dirty, client);
    driver.pump();
    EXPECT_EQ(count(label, RGB(255, 0, 0), kInk), 0);
    EXPECT_GT(count(label, kLink, kInk), 0);
    // The timer is gone: nothing more arrives.
    driver.clock().advance(500);
    EXPECT_FALSE(::PeekMessageA(&msg, label, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(LinkLabelTest, AClickWithOpeningOffCountsAsVisitedAndTellsTheParentAtOnce)
{
    CLinkLabel label;
    label.m_bURLEnabled = FALSE;
    label.m_bNotifyParent = TRUE;
    ASSERT_TRUE(label.SubclassWindow(makeStatic("https://example.org", SS_LEFT)));
    // On white, the blended edges of visited text run from a red of 85 up to 255 and never come
    // within 48 of the link's 0. That is why the count of link pixels below can be exactly zero.
    label.SetBackgroundColor(RGB(255, 255, 255));
    // The click as the static reports it to its parent, which gives it back to the control.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kId, STN_CLICKED), reinterpret_cast<LPARAM>(label.m_hWnd));
    // Checked before any pump, so the notification must have been delivered by the time
    // SendMessage returned.
    ASSERT_EQ(parent.messages.size(), 1u);
    EXPECT_EQ(parent.messages[0].first, WM_LINKLABEL_CLICKED);
    EXPECT_EQ(parent.messages[0].second, kId);
    // Registering the same string gives the same number again, so a parent can obtain the message
    // by its name.
    EXPECT_EQ(WM_LINKLABEL_CLICKED, ::RegisterWindowMessageA("WM_LINKLABEL_CLICKED"));
    EXPECT_TRUE(label.m_bVisited);
    EXPECT_TRUE(driver.display().beeps().empty());
    EXPECT_TRUE(platform::controls::shellLog().empty());
    driver.pump();
    EXPECT_GT(count(label, RGB(85, 26, 139), kInk), 0);
    EXPECT_EQ(count(label, kLink, kInk), 0);

    // A real click goes the same way.
    label.m_bNotifyParent = FALSE;
    // With m_bNotifyParent off, the number of messages has to stay at 1 although the click is
    // handled.
    driver.click(label, POINT{2, 2});
    EXPECT_EQ(parent.messages.size(), 1u);
    EXPECT_TRUE(label.m_bVisited);
}

TEST_F(LinkLabelTest, TheHandlerFallbackQuotesTheTargetAndRefusesWhatItCannotPassSafely)
{
    // 9 + 600 + 4 = 613 characters, more than the command line buffer takes with any of the
    // handlers below.
    const std::string overlong = "/missing/" + std::string(600, 'x') + ".htm";
    struct Target {
        const char* name;
        std::string url;
    };
    const Target targets[] = {
        {"plain", "/missing/page.htm"},
        {"blanks", "/missing/my page.htm"},
        {"quote", "/missing/a\" -evil \"b.htm"},
        {"overlong", overlong},
    };
    struct Handler {
        const char* command;
        const char* line; // for the plain target; %s stands for it quoted
        std::vector<std::string> arguments;
    };
    // The command is kept up to its placeholder, any quote before that and everything after it is
    // dropped, and a blank and the quoted target follow. `/opt/web/browser %1 -x` keeps its own
    // blank too, so the plain target gives two blanks and no -x. Without a placeholder the whole
    // command is kept.
    const Handler handlers[] = {
        {R"("/opt/web/browser" -nohome "%1")", R"("/opt/web/browser" -nohome  "%s")",
            {"/opt/web/browser", "-nohome"}},
        {R"(/opt/web/browser %1 -x)", R"(/opt/web/browser  "%s")", {"/opt/web/browser"}},
        {R"(/opt/web/browser -new)", R"(/opt/web/browser -new "%s")", {"/opt/web/browser", "-new"}},
    };
    for (const Handler& h : handlers) {
        setHtmlHandler(h.command);
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(h.command) + " / " + t.name);
            platform::controls::clearWinExecLog();
            const intptr_t result = CLinkLabel::OpenURL(t.url.c_str(), SW_SHOW, FALSE);
            const bool refused = std::string(t.name) == "quote" || std::string(t.name) == "overlong";
            // A quote inside the target would close the quoted argument early: the "quote" target
            // would arrive as three arguments, with -evil as one of them.
            if (refused) {
                EXPECT_EQ(result, SE_ERR_FNF) << "the shell's own answer";
                EXPECT_TRUE(platform::controls::winExecLog().empty());
                continue;
            }
            // By the shell's convention, values above 32 mean success and smaller ones, such as
            // SE_ERR_FNF, are errors.
            EXPECT_GT(result, 32);
            ASSERT_EQ(platform::controls::winExecLog().size(), 1u);
            const auto& run = platform::controls::winExecLog()[0];
            std::string line = h.line;
            line.replace(line.find("%s"), 2, t.url);
            EXPECT_EQ(run.commandLine, line);
            // Checking the split arguments as well shows that a target with blanks still arrives
            // as one argument.
            std::vector<std::string> arguments = h.arguments;
            arguments.push_back(t.url);
            EXPECT_EQ(run.arguments, arguments);
        }
    }
}

TEST_F(LinkLabelTest, TheFallbackRunsALineThatFitsItsBufferAndNothingLonger)
{
    setHtmlHandler("/b");
    // "/b" and a blank and the quoted target: 5 bytes around it; 519 bytes leave room for the zero.
    const std::string fits = "/" + std::string(513, 'f');
    EXPECT_GT(CLinkLabel::OpenURL(fits.c_str(), SW_SHOW, FALSE), 32);
    ASSERT_EQ(platform::controls::winExecLog().size(), 1u);
    EXPECT_EQ(platform::controls::winExecLog()[0].commandLine.size(), 519u);
    // 515 characters and the 5 around them make 520, which leaves no room for the zero in a buffer
    // of 520.
    const std::string tooLong = fits + "g";
    EXPECT_EQ(CLinkLabel::OpenURL(tooLong.c_str(), SW_SHOW, FALSE), SE_ERR_FNF);
    EXPECT_EQ(platform::controls::winExecLog().size(), 1u);

    // No handler, or an empty address.
    platform::RegistryStore::current().deleteTree("HKEY_CLASSES_ROOT\\htmlfile");
    // The .htm key still names htmlfile, but that key is gone, so the lookup stops at its second
    // step.
    EXPECT_EQ(CLinkLabel::OpenURL("/missing/page.htm", SW_SHOW, FALSE), SE_ERR_FNF);
    // 36 is above 32, so an empty or null address counts as a success although nothing is run.
    EXPECT_EQ(CLinkLabel::OpenURL("", SW_SHOW, FALSE), 36);
    EXPECT_EQ(CLinkLabel::OpenURL(nullptr, SW_SHOW, FALSE), 36);
    EXPECT_EQ(platform::controls::winExecLog().size(), 1u);
    // A web address the shell opens needs no fallback.
    EXPECT_GT(CLinkLabel::OpenURL("https://example.org", SW_SHOW, TRUE), 32);
    EXPECT_EQ(platform::controls::shellLog().back().back(), "https://example.org");
}

TEST_F(LinkLabelTest, AFailedOpenBeepsStaysUnvisitedAndStillNotifies)
{
    setHtmlHandler(R"(/opt/web/browser "%1")");
    CLinkLabel label;
    label.m_bNotifyParent = TRUE;
    ASSERT_TRUE(label.SubclassWindow(makeStatic("/missing/a\"b.htm", SS_LEFT)));
    // Set beforehand, so that the check below proves the failed click clears the flag and does not
    // merely leave it unset.
    label.m_bVisited = TRUE;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(kId, STN_CLICKED), reinterpret_cast<LPARAM>(label.m_hWnd));
    EXPECT_FALSE(label.m_bVisited);
    EXPECT_EQ(driver.display().beeps(), (std::vector<UINT>{MB_ICONEXCLAMATION}));
    EXPECT_EQ(parent.messages.size(), 1u);
    EXPECT_TRUE(platform::controls::winExecLog().empty());
}

TEST_F(LinkLabelTest, ErasingAndTheColourAnswerFollowTheBackground)
{
    CLinkLabel label;
    ASSERT_TRUE(label.SubclassWindow(makeStatic("Kavel", SS_LEFT)));
    driver.pump();
    RECT client;
    label.GetClientRect(&client);
    const int area = client.right * client.bottom;
    // No background: the button face, and only the text in the link colour.
    const int face = count(label, ::GetSysColor(COLOR_BTNFACE));
    const int link = count(label, kLink, kInk);
    EXPECT_GT(link, 0);
    EXPECT_GT(face, area / 2);

    HDC dc = ::CreateCompatibleDC(nullptr);
    // The parent passes the question back to the control. A hollow brush with transparent text
    // leaves the background as it is.
    HBRUSH answer = reinterpret_cast<HBRUSH>(parent.SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.m_hWnd)));
    EXPECT_EQ(answer, ::GetStockObject(NULL_BRUSH));
    EXPECT_EQ(::GetTextColor(dc), kLink);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);

    label.SetBackgroundColor(RGB(255, 255, 255));
    label.m_bVisited = TRUE;
    answer = reinterpret_cast<HBRUSH>(parent.SendMessage(
        WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.m_hWnd)));
    LOGBRUSH brush = {};
    ASSERT_TRUE(::GetObjectA(answer, sizeof brush, &brush));
    EXPECT_EQ(brush.lbColor, RGB(255, 255, 255));
    EXPECT_EQ(::GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(::GetTextColor(dc), RGB(85, 26, 139));
    ::DeleteDC(dc);

    label.Invalidate(TRUE);
    driver.pump();
    EXPECT_EQ(count(label, ::GetSysColor(COLOR_BTNFACE)), 0);
    // The text covers the same pixels in both paintings, so each pixel that was exactly the button
    // face must now be exactly white.
    EXPECT_EQ(count(label, RGB(255, 255, 255)), face);
    EXPECT_GT(count(label, RGB(85, 26, 139), kInk), 0);
    EXPECT_EQ(count(label, kLink, kInk), 0);
}

} // namespace
