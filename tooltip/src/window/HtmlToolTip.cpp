// The tooltip window: set-up, tools, the relayed messages and the timers that take the tip
// from hidden through appearing and shown to disappearing.

#include "tooltip/HtmlToolTip.h"

#include "platform/afx/AppGlobals.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/ScrollView.h"
#include "platform/commoncontrols.h"

#include <strings.h>

namespace {
// The class name joins the registration in the constructor to CreateEx in Create; both have to use
// the same one.
constexpr const char* kClassName = "CHtmlToolTip";
// Slots as the painting code reads them: 0 and 1 are the width and height of the ellipse that
// rounds the corners, 2 and 3 the margins beside and above the text, 4 and 5 the base width and
// the height of the anchor, 6 the anchor's distance from the corner.
constexpr int kBalloonSizes[9] = {16, 16, 12, 12, 12, 16, 16, 0, 0};
// With 0 in slots 4 and 5 a plain tip gets no anchor, and with 0 in slots 0 and 1 its corners are
// square.
constexpr int kPlainSizes[9] = {0, 0, 3, 1, 0, 0, 0, 0, 0};
constexpr UINT kAnimationStep = 100; // ms between ticks of an animated picture
} // namespace

// The window class is shared by the tooltip objects of the program: the first one registers it,
// later ones find it with GetClassInfoA and skip that step. A failed registration leaves the
// constructor by exception.
CHtmlToolTip::CHtmlToolTip()
{
    m_beginColor = m_middleColor = m_endColor = ::GetSysColor(COLOR_INFOBK);
    m_borderBrush = ::CreateSolidBrush(::GetSysColor(COLOR_INFOTEXT));
    WNDCLASSA existing{};
    if (!::GetClassInfoA(AfxGetInstanceHandle(), kClassName, &existing)) {
        WNDCLASSA wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        if (!AfxRegisterClass(&wc))
            AfxThrowResourceException();
    }
}

CHtmlToolTip::~CHtmlToolTip()
{
    // This frees what is rebuilt for a new tip; the border brush lives as long as the object and
    // is deleted separately below.
    freeResources();
    m_tools.clear();
    if (m_borderBrush)
        ::DeleteObject(m_borderBrush);
}

// The window starts hidden and without size; displayTooltip gives it place, size and region when a
// tip is due. On FALSE neither the sizes nor the repaint callback have been set.
BOOL CHtmlToolTip::Create(CWnd* parent, bool balloon)
{
    m_parent = parent ? parent->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, "", WS_POPUP, 0, 0, 0, 0, m_parent, nullptr))
        return FALSE;
    SetDefaultSizes(balloon);
    // This has to follow CreateEx, because the drawer is given the window handle to send
    // kRepaintMessage to.
    m_drawer.SetCallbackRepaint(m_hWnd, kRepaintMessage, 0);
    return TRUE;
}

BOOL CHtmlToolTip::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Hiding comes first, while the handle is still valid, so that the timers are stopped and the
    // state is Hidden before the window goes.
    HideTooltip();
    KillTimer(Animate);
    return CWnd::DestroyWindow();
}

BOOL CHtmlToolTip::PreTranslateMessage(MSG* msg)
{
    // The tip only watches the message here; the base class still decides what becomes of it.
    RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// This overwrites all nine slots, so values given through SetSize before Create or before this
// call are lost.
void CHtmlToolTip::SetDefaultSizes(bool balloon)
{
    for (int i = 0; i < 9; ++i)
        m_sizes[i] = balloon ? kBalloonSizes[i] : kPlainSizes[i];
}

void CHtmlToolTip::SetSize(int index, int value)
{
    if (index >= 0 && index < 9)
        m_sizes[index] = value;
}

void CHtmlToolTip::SetDefaultTransparency(UINT value)
{
    // A value above 100 is refused as a whole: its low byte would be some other, unrelated
    // transparency.
    if (value <= 100)
        m_defaultTransparency = static_cast<BYTE>(value);
}

void CHtmlToolTip::SetDefaultColors(COLORREF begin, COLORREF end)
{
    // Two colours are spread over three: the middle one equals the first, so any change of colour
    // lies between the middle and the end.
    m_beginColor = m_middleColor = begin;
    m_endColor = end;
}

void CHtmlToolTip::SetCssStyles(const char* css)
{
    m_drawer.SetCssStyles(css);
}

void CHtmlToolTip::SetNotify(bool on)
{
    // The parent is read at this moment. Turning notifications on before Create has set m_parent
    // would store the earlier value.
    m_notify = on ? m_parent : nullptr;
}

// A null rect or text leaves that field as TooltipToolInfo initialises it.
void CHtmlToolTip::AddTool(CWnd* window, const char* text, const RECT* rect, UINT id)
{
    TooltipToolInfo info;
    info.id = id;
    if (rect)
        info.rect = *rect;
    if (text)
        info.text = text;
    AddToolInfo(window, info);
}

// Within a window the rectangle is the key: adding a second record with an equal rectangle
// replaces the first, which is also the way to change a tool's text.
void CHtmlToolTip::AddToolInfo(CWnd* window, const TooltipToolInfo& info)
{
    if (!window)
        return;
    auto& records = m_tools[window->GetSafeHwnd()];
    for (TooltipToolInfo& record : records)
        if (::EqualRect(&record.rect, &info.rect)) {
            record = info;
            return;
        }
    records.push_back(info);
}

// The result points into m_tools, so use it before tools are added again. Null means the window
// has no records.
const std::vector<TooltipToolInfo>* CHtmlToolTip::ToolsOf(HWND window) const
{
    const auto found = m_tools.find(window);
    return found == m_tools.end() ? nullptr : &found->second;
}

bool CHtmlToolTip::IsComboBoxControl(HWND window)
{
    // The low style bits hold a number, not separate flags, so they are compared as a whole: a
    // drop-down list, with 3 there, does not match CBS_DROPDOWN, which is 2.
    if (!window || (::GetWindowLong(window, GWL_STYLE) & 0xF) != CBS_DROPDOWN)
        return false;
    char name[16] = {};
    ::GetClassNameA(window, name, sizeof name);
    // Eight letters are compared without regard to case, so a longer name such as ComboBoxEx32
    // passes too.
    return strncasecmp(name, "combobox", 8) == 0;
}

bool CHtmlToolTip::IsCursorOverTooltip() const
{
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return false;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    return ::WindowFromPoint(cursor) == m_hWnd;
}

// The point is in screen coordinates. On false, info is left as it was, which FindToolWindow
// relies on when no tool is required.
bool CHtmlToolTip::FindTool(HWND window, POINT point, TooltipToolInfo& info) const
{
    const auto* records = ToolsOf(window);
    if (!records)
        return false;
    // A sole record with an empty rectangle stands for the whole window, so the point is not
    // tested. Beside other records an empty rectangle matches nothing, since PtInRect fails for
    // it.
    if (records->size() == 1 && ::IsRectEmpty(&records->front().rect)) {
        info = records->front();
        return true;
    }
    ::ScreenToClient(window, &point);
    // The permanent lookup yields null for a window without a lasting CWnd object, and then no
    // scroll correction is made.
    if (CWnd* object = CWnd::FromHandlePermanent(window);
        object && object->IsKindOf(RUNTIME_CLASS(CScrollView))) {
        // Rectangles in a scroll view count from the start of its content. With the view scrolled
        // down by 200, a cursor at client y 10 is looked up at 210.
        const CPoint scroll = static_cast<CScrollView*>(object)->GetScrollPosition();
        point.x += scroll.x;
        point.y += scroll.y;
    }
    // Where rectangles overlap, the record added first wins.
    for (const TooltipToolInfo& record : *records)
        if (::PtInRect(&record.rect, point)) {
            info = record;
            return true;
        }
    return false;
}

// The point is in client coordinates of m_parent. With requireTool false the window found is
// reported even when it has no tool or is disabled.
bool CHtmlToolTip::FindToolWindow(POINT point, HWND& window, TooltipToolInfo& info, bool requireTool) const
{
    ::ClientToScreen(m_parent, &point);
    HWND under = ::WindowFromPoint(point);
    HWND parent = under ? ::GetParent(under) : nullptr;
    if (!under || !parent)
        return false;
    HWND candidate = nullptr;
    // The cursor is then over a child inside a drop-down combo box, such as its edit field, while
    // the tool belongs to the box itself.
    if (IsComboBoxControl(parent)) {
        candidate = parent;
    } else {
        POINT inUnder = point;
        ::ScreenToClient(under, &inUnder);
        // WindowFromPoint passes over disabled children and gives their parent; this second look
        // finds such a child, so that it can be refused below instead of the parent's tool being
        // shown. Where there is no child, the answer is the window itself.
        candidate = ::ChildWindowFromPoint(under, inUnder);
        if (!candidate)
            return false;
        if (requireTool && !::IsWindowEnabled(candidate))
            return false;
    }
    // FindTool takes the screen point and converts it for the window itself.
    if (!FindTool(candidate, point, info) && requireTool)
        return false;
    window = candidate;
    return true;
}

LRESULT CHtmlToolTip::RelayEvent(MSG* msg)
{
    if (!m_hWnd || !msg)
        return 0;
    switch (msg->message) {
    case WM_MOUSEMOVE:
        onMouseMove(msg->pt);
        break;
    case WM_LBUTTONDOWN:
        // The click goes to the drawer before the tip is hidden, because the cursor test fails for
        // an invisible window.
        if (IsCursorOverTooltip()) {
            POINT point = msg->pt;
            ::ScreenToClient(m_hWnd, &point);
            m_drawer.OnLButtonDown(point);
        }
        HideTooltip();
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HideTooltip();
        break;
    default:
        break;
    }
    return 0;
}

// The window handle is what makes the next comparison fail. The empty rectangle alone would still
// equal that of a tool covering its whole window.
void CHtmlToolTip::forgetShownTool()
{
    m_shownWindow = nullptr;
    ::SetRectEmpty(&m_shownTool.rect);
}

void CHtmlToolTip::onMouseMove(POINT screenPoint)
{
    // Windows also sends mouse moves when the pointer has not moved, for instance after a window
    // appears under it. Without this test the tip's own appearance could dismiss it.
    if (screenPoint.x == m_lastMouse.x && screenPoint.y == m_lastMouse.y)
        return;
    m_lastMouse = screenPoint;
    POINT point = screenPoint;
    ::ScreenToClient(m_parent, &point);

    if (m_debug) {
        TooltipToolInfo info;
        info.text = WindowInfoTable(point);
        // The tip's own window stands in as the tool, which showStep exempts from mayShowFor.
        requestTooltip(m_hWnd, info, true);
        m_shownWindow = nullptr;
        return;
    }
    if (IsCursorOverTooltip()) {
        if (m_shownTool.behaviour & Track) {
            // A tracking tip lies under the cursor after each move, so the window under the
            // cursor is the tip itself: whether the cursor is still in the tool decides.
            if (isInShownTool(screenPoint)) {
                setAutoHideTimer();
                moveTooltip(screenPoint);
            } else {
                forgetShownTool();
                KillTimer(Show);
                PopTooltip();
            }
        } else if (m_shownTool.behaviour & KeepOverTip) {
            setAutoHideTimer();
        } else {
            PopTooltip();
        }
        return;
    }
    HWND window = nullptr;
    TooltipToolInfo found;
    // Off every tool, the shown tool is forgotten so that coming back to it counts as a new visit,
    // and a pending Show timer is stopped.
    if (!FindToolWindow(point, window, found, true)) {
        forgetShownTool();
        KillTimer(Show);
        PopTooltip();
        return;
    }
    // m_shownWindow and m_shownTool keep their values after the tip has gone, unless forgotten, so
    // this branch also runs for a tool whose tip has already been dismissed.
    if (window == m_shownWindow && ::EqualRect(&found.rect, &m_shownTool.rect)) {
        if (m_shownTool.behaviour & Track) {
            setAutoHideTimer();
            moveTooltip(screenPoint);
        } else if (m_shownTool.behaviour & KeepOnMove) {
            setAutoHideTimer();
        } else if (!(m_shownTool.behaviour & ForgetOnHide)) {
            // Once hidden, the tip stays away while the mouse remains in this tool, because
            // further moves end here again and PopTooltip does nothing.
            PopTooltip();
        } else {
            requestTooltip(window, found, true);
        }
        return;
    }
    // Until the new tip is painted, m_shownWindow is not yet its tool, so a further move comes
    // here again and restarts the delay: the mouse has to rest for m_showDelay before the tip
    // appears.
    requestTooltip(window, found, true);
}

// This goes by the tool window's rectangle rather than by WindowFromPoint, which would return the
// tip lying on top.
bool CHtmlToolTip::isInShownTool(POINT screenPoint) const
{
    RECT area{};
    if (!m_shownWindow || !::IsWindowVisible(m_shownWindow) || !::GetWindowRect(m_shownWindow, &area)
        || !::PtInRect(&area, screenPoint))
        return false;
    TooltipToolInfo found;
    return FindTool(m_shownWindow, screenPoint, found) && ::EqualRect(&found.rect, &m_shownTool.rect);
}

void CHtmlToolTip::requestTooltip(HWND window, const TooltipToolInfo& info, bool withDelay)
{
    // An older request is dropped before hideStep, which may run fadeOutStep to its end at once
    // and would otherwise show the old tool.
    m_queued = false;
    if (m_state == Appearing)
        KillTimer(FadeIn);
    if (m_state == Appearing || m_state == Shown)
        hideStep();
    m_nextWindow = window;
    m_nextTool = info;
    // The old tip is still fading out, so the new one waits and fadeOutStep starts it. A later
    // request during the fade replaces this one.
    if (m_state != Hidden) {
        m_queued = true;
        m_queuedWithDelay = withDelay && m_showDelay != 0;
        return;
    }
    if (withDelay && m_showDelay != 0)
        SetTimer(Show, m_showDelay);
    else
        showStep();
}

// Reached from the Show timer or directly from requestTooltip. Killing the timer first makes it
// fire once per request.
void CHtmlToolTip::showStep()
{
    KillTimer(Show);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The pointer has moved since the last relayed move, perhaps over windows whose messages do
    // not come here, so the request is out of date.
    if (cursor.x != m_lastMouse.x || cursor.y != m_lastMouse.y) {
        if (m_state == Appearing) {
            KillTimer(FadeIn);
            hideStep();
        } else if (m_state == Shown) {
            hideStep();
        }
        return;
    }
    if (m_state != Hidden)
        return;
    if (m_nextWindow != m_hWnd && !mayShowFor(m_nextWindow, cursor))
        return;
    m_state = Appearing;
    displayTooltip(cursor);
    if (m_fadeIn && m_fadeInStep != 0) {
        SetTimer(FadeIn, m_fadeInStep);
    } else {
        m_state = Shown;
        // The flags are read from m_nextTool because m_shownTool takes them over at the first
        // WM_PAINT, which has not run yet. For the same reason setAutoHideTimer is not used here.
        if (m_hideDelay != 0 && !(m_nextTool.behaviour & NoHideDelay))
            SetTimer(Hide, m_hideDelay);
        startAnimation();
    }
}

bool CHtmlToolTip::mayShowFor(HWND tool, POINT cursor) const
{
    // Only for what the person works in: an enabled tool in the active window, which no modal
    // dialog has disabled, with nothing (a menu, a drag) holding the mouse, and the pointer on
    // the tool itself rather than on a window over it or outside the program.
    if (!tool || !::IsWindowVisible(tool) || !::IsWindowEnabled(tool) || ::GetCapture())
        return false;
    HWND top = ::GetAncestor(tool, GA_ROOT);
    if (!::IsWindowEnabled(top) || ::GetActiveWindow() != top)
        return false;
    HWND under = ::WindowFromPoint(cursor);
    return under == tool || ::IsChild(tool, under);
}

void CHtmlToolTip::hideStep()
{
    KillTimer(Show);
    KillTimer(FadeIn);
    KillTimer(Hide);
    KillTimer(Animate);
    // A fade-out already under way keeps its own timer and goes on undisturbed.
    if (m_state == Disappearing)
        return;
    m_state = Disappearing;
    if (m_fadeOut && m_fadeOutStep != 0) {
        SetTimer(FadeOut, m_fadeOutStep);
    } else {
        // At 100 the single call below goes straight to the hiding branch, so the tip vanishes
        // without steps.
        m_transparency = 100;
        fadeOutStep();
    }
}

void CHtmlToolTip::fadeInStep()
{
    // Towards a final value of 30 the ticks give 80, 60, 40 and then 20, which is raised back to
    // 30 and ends the fade. The test for 20 keeps the unsigned byte from wrapping below zero.
    m_transparency = m_transparency <= 20 ? 0 : static_cast<BYTE>(m_transparency - 20);
    if (m_transparency <= m_shownTool.transparency) {
        m_transparency = m_shownTool.transparency;
        KillTimer(FadeIn);
        m_state = Shown;
        setAutoHideTimer();
        startAnimation();
    }
    repaint();
}

void CHtmlToolTip::fadeOutStep()
{
    // From 30 the ticks give 50, 70 and 90, and the fourth reaches 100 and hides the window.
    m_transparency = m_transparency >= 80 ? 100 : static_cast<BYTE>(m_transparency + 20);
    if (m_transparency < 100) {
        repaint();
        return;
    }
    KillTimer(FadeOut);
    // Forgetting the tool lets the next move over it ask for the tip again.
    if (m_shownTool.behaviour & ForgetOnHide)
        forgetShownTool();
    ShowWindow(SW_HIDE);
    // The state has to be Hidden before a queued request runs, since showStep refuses any other.
    m_state = Hidden;
    if (m_queued) {
        m_queued = false;
        if (m_queuedWithDelay)
            SetTimer(Show, m_showDelay);
        else
            showStep();
    }
}

void CHtmlToolTip::startAnimation()
{
    // The animation's step acts only on a shown tip with an animated picture, so only such a
    // tip runs the timer: a hidden one wakes nobody ten times a second.
    if (m_state == Shown && ::IsWindowVisible(m_hWnd) && !m_drawer.GetAnimations().empty())
        SetTimer(Animate, kAnimationStep);
}

void CHtmlToolTip::setAutoHideTimer()
{
    // Setting a timer that is already running restarts it, so calls from mouse moves push the
    // hiding back.
    if (m_hideDelay != 0 && !(m_shownTool.behaviour & NoHideDelay))
        SetTimer(Hide, m_hideDelay);
}

// The immediate way out, with no fade, used for clicks, keys and loss of activation. PopTooltip is
// the gentle one.
void CHtmlToolTip::HideTooltip()
{
    m_state = Hidden;
    if (!m_hWnd)
        return;
    KillTimer(Show);
    KillTimer(Hide);
    KillTimer(FadeIn);
    KillTimer(FadeOut);
    KillTimer(Animate);
    if (::IsWindowVisible(m_hWnd)) {
        if (m_shownTool.behaviour & ForgetOnHide)
            forgetShownTool();
        ShowWindow(SW_HIDE);
    }
}

// A hidden or already disappearing tip is left alone, so repeated calls while the mouse moves do
// not restart the fade.
void CHtmlToolTip::PopTooltip()
{
    if (m_state == Appearing) {
        KillTimer(FadeIn);
        hideStep();
    } else if (m_state == Shown) {
        hideStep();
    }
}

void CHtmlToolTip::moveTooltip(POINT point)
{
    const UINT keep = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    // There is no picture on the screen to protect, so the window is just placed.
    if (!::IsWindowVisible(m_hWnd)) {
        ::SetWindowPos(m_hWnd, nullptr, point.x, point.y, 0, 0, keep);
        return;
    }
    // The picture blends with the screen it was shown over; at a new place that screen is
    // another. The tip steps aside so that the screen there is whole again, and its next paint
    // takes the new screen.
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_HIDEWINDOW);
    if (m_screen)
        ::DeleteObject(m_screen);
    m_screen = nullptr;
    m_screenCaptured = false;
    ::SetWindowPos(m_hWnd, nullptr, point.x, point.y, 0, 0, keep | SWP_SHOWWINDOW);
}

// The parent receives pointers to the point and the record, so its changes take effect before the
// tip is measured and placed. SendMessageA returns after the handler has finished, which keeps the
// pointers valid for its duration and no longer.
void CHtmlToolTip::sendNotify(POINT& point, TooltipToolInfo& info)
{
    if (!m_notify || !m_hWnd)
        return;
    TooltipDisplayNotify notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = 0;
    notify.hdr.code = kDisplayNotify;
    notify.toolWindow = m_nextWindow;
    notify.point = &point;
    notify.info = &info;
    ::SendMessageA(m_notify, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

LRESULT CHtmlToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR: {
        POINT point{};
        ::GetCursorPos(&point);
        ::ScreenToClient(m_hWnd, &point);
        if (!m_drawer.OnSetCursor(point))
            ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        // TRUE ends the handling, so that default processing does not replace the cursor just set.
        return TRUE;
    }
    case WM_ACTIVATEAPP: {
        const LRESULT answer = CWnd::WindowProc(message, wParam, lParam);
        if (!wParam)
            HideTooltip();
        return answer;
    }
    case kRepaintMessage:
        // Sent from inside the drawer's cursor handling: the paint runs now, on the drawer's
        // state as it is, and holds nothing of the call that sent it.
        if (m_repaintOnRequest)
            outputTooltip(nullptr, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        // Here the requested tool becomes the shown one; onMouseMove and the fade steps work from
        // these copies.
        m_shownWindow = m_nextWindow;
        m_shownTool = m_nextTool;
        outputTooltip(dc, m_transparency);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_TIMER:
        switch (wParam) {
        case Show:
            showStep();
            return 0;
        case Hide:
            hideStep();
            return 0;
        case FadeIn:
            fadeInStep();
            return 0;
        case FadeOut:
            fadeOutStep();
            return 0;
        case Animate:
            // The timer stops itself when it finds the tip no longer fully shown.
            if (!::IsWindowVisible(m_hWnd) || m_state != Shown)
                KillTimer(Animate);
            else if (m_drawer.OnTimer())
                repaint();
            return 0;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
