// The browse button in the frame of the path edit: its place, the mouse and keys on it,
// the flat look and the drawing.

#include "controls/FilePathEdit.h"

#include "platform/gdi.h"

#include <algorithm>

namespace {

// The first three are the button's look, of which PaintButton stores one at a time; the mask 7
// used below covers them. The flat bit is kept beside them and changes independently.
constexpr UINT kStateNormal = 1;
constexpr UINT kStatePressed = 2;
constexpr UINT kStateDisabled = 4;
constexpr UINT kStateFlat = 8;
// These numbers come back as idFrom when a tip asks for its text, which is how the WM_NOTIFY case
// tells the two apart.
constexpr UINT_PTR kButtonTool = 1;
constexpr UINT_PTR kTextTool = 2;
constexpr int kFullStopKey = 0xBE;
constexpr int kDecimalKey = 0x6E;

// The macros keep the sign, which matters because coordinates left of or above the origin are
// normal while the mouse is captured.
POINT pointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Weighted by how bright each colour looks. The weights add up to 100, so white stays 255, while
// pure red gives 30 * 255 / 100 = 76.
COLORREF grey(COLORREF color)
{
    const int level = (30 * GetRValue(color) + 59 * GetGValue(color) + 11 * GetBValue(color)) / 100;
    return RGB(level, level, level);
}

// The button lies in the frame, so frame messages count as well as those of the client area.
bool isMouseMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        || (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

} // namespace

// Window coordinates start at the window's top left corner, frame included. m_rcButton is kept in
// them, so mouse points have to be converted before they are compared with it.
POINT CFilePathEdit::screenToWindow(POINT point) const
{
    CRect window;
    ::GetWindowRect(m_hWnd, &window);
    return POINT{point.x - window.left, point.y - window.top};
}

POINT CFilePathEdit::clientToWindow(POINT point) const
{
    ::ClientToScreen(m_hWnd, &point);
    return screenToWindow(point);
}

// Lets the edit control take off its own borders, then cuts the button's strip from what remains,
// so text never runs under the button. Take a window at (100, 50) whose remaining area is 102 to
// 298 across and 52 to 72 down: the height 20 gives a width of 16, the strip is 282 to 298, and
// m_rcButton becomes 182 to 198 by 2 to 22.
void CFilePathEdit::onNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    RECT* rect
        = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return;
    // Both forms of the message carry the window's rectangle in its parent's coordinates.
    const POINT origin{rect->left, rect->top};
    // Shrinks the rectangle in place, which is why its corner was saved before.
    Default();
    const int height = rect->bottom - rect->top;
    // The inner maximum keeps the upper bound from dropping below 0 in a very narrow window;
    // std::clamp requires its bounds to be in order.
    const int width = std::clamp(m_nButtonWidth == -1 ? height * 8 / 10 : m_nButtonWidth, 0,
        std::max(0, static_cast<int>(rect->right - rect->left)));
    if (m_nButtonSide == static_cast<int>(FILEPATH_BUTTON_LEFT)) {
        m_rcButton = CRect(rect->left, rect->top, rect->left + width, rect->bottom);
        rect->left += width;
    } else {
        m_rcButton = CRect(rect->right - width, rect->top, rect->right, rect->bottom);
        rect->right -= width;
    }
    m_rcButton.OffsetRect(-origin.x, -origin.y);
    m_rcButton.NormalizeRect();
    // The tips are rebuilt over the new geometry.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
}

// Capture brings the moves and the release here even when the cursor leaves the window.
// m_bCaptured marks a press on the button, as opposed to the plain capture that the flat look
// takes while the mouse hovers.
void CFilePathEdit::setCapturedButton(bool pressed)
{
    SetFocus();
    SetCapture();
    m_bCaptured = TRUE;
    if (pressed)
        PaintButton(kStatePressed);
}

// A press on the button takes the capture, moves switch between the pressed and normal look, and
// the release clicks only if the cursor is still on the button. In the flat look without focus,
// hovering also takes the capture so that the mouse leaving can be noticed.
LRESULT CFilePathEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT flags = GetFlags();
    const bool flat = (flags & FILEPATH_FLAT) != 0;
    switch (message) {
    case WM_NCCALCSIZE:
        onNcCalcSize(wParam, lParam);
        return 0;
    case WM_SIZE: {
        const LRESULT result = Default();
        // The recalculation may itself report a size; once is enough.
        if (!m_bRecalculating) {
            m_bRecalculating = TRUE;
            recalcFrame();
            m_bRecalculating = FALSE;
        }
        return result;
    }
    case WM_NCHITTEST: {
        const LRESULT hit = Default();
        // The strip was taken out of the client area, so the edit control does not recognise it.
        // Calling it a border makes the mouse there arrive as frame messages, handled below.
        if (hit == HTNOWHERE && overButton(screenToWindow(pointOf(lParam))))
            return HTBORDER;
        return hit;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
        const bool onButton = overButton(screenToWindow(pointOf(lParam)));
        // A double click on the button counts as another press, so fast clicking works; elsewhere
        // it keeps its normal meaning.
        if (message == WM_NCLBUTTONDBLCLK && !onButton)
            return Default();
        const LRESULT result = message == WM_NCLBUTTONDOWN ? Default() : 0;
        if (onButton && (m_nButtonState & kStateDisabled) == 0)
            setCapturedButton(true);
        return result;
    }
    case WM_LBUTTONDOWN: {
        const LRESULT result = Default();
        // While hovering holds the capture, a press on the button arrives as a client message with
        // client coordinates, not as a frame message, so the button has to be tested here too.
        if (flat && (m_nButtonState & kStateDisabled) == 0 && overButton(clientToWindow(pointOf(lParam)))) {
            SetCapture();
            m_bCaptured = TRUE;
            PaintButton(kStatePressed);
        }
        return result;
    }
    case WM_MOUSEMOVE: {
        const LRESULT result = Default();
        const POINT at = clientToWindow(pointOf(lParam));
        if (m_bCaptured) {
            const UINT wanted = overButton(at) ? kStatePressed : kStateNormal;
            // The flat bit is masked out, and the button is painted only when its look changes and
            // not on every move.
            if ((m_nButtonState & 7) != wanted)
                PaintButton(wanted);
        } else if (flat && ::GetFocus() != m_hWnd) {
            // First move over the window: take the capture and show the raised look. Later moves
            // find the capture held and only check whether the cursor has left.
            if (::GetCapture() != m_hWnd) {
                SetCapture();
                RedrawFlat(false);
            }
            CRect window;
            ::GetWindowRect(m_hWnd, &window);
            POINT screen = pointOf(lParam);
            ::ClientToScreen(m_hWnd, &screen);
            if (!window.PtInRect(screen)) {
                ::ReleaseCapture();
                RedrawFlat(true);
            } else {
                // Windows does not send WM_SETCURSOR while the mouse is captured, so the cursor's
                // shape has to be set by hand.
                CRect client;
                GetClientRect(&client);
                const bool inClient = client.PtInRect(pointOf(lParam));
                ::SetCursor(::LoadCursorA(nullptr, inClient ? IDC_IBEAM : IDC_ARROW));
            }
        }
        return result;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: {
        // A release that the window system routed before the press took the capture comes
        // as a frame message: it ends the press all the same.
        const LRESULT result = Default();
        if (m_bCaptured) {
            ::ReleaseCapture();
            // The press is fully ended before ButtonClicked, which can stay inside a dialog for a
            // long time while messages keep arriving here.
            m_bCaptured = FALSE;
            if ((m_nButtonState & 7) != kStateNormal)
                PaintButton(kStateNormal);
            // The two release messages carry different coordinates, client and screen; asking for
            // the cursor's position serves both.
            POINT cursor{};
            ::GetCursorPos(&cursor);
            if (overButton(screenToWindow(cursor)))
                ButtonClicked();
        }
        return result;
    }
    case WM_NCMOUSEMOVE: {
        const LRESULT result = Default();
        if (flat && ::GetFocus() != m_hWnd) {
            // With the capture taken, the following moves arrive as WM_MOUSEMOVE, where leaving
            // the window is detected and the flat look restored.
            SetCapture();
            m_nButtonState &= ~kStateFlat;
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
        return result;
    }
    case WM_KEYDOWN:
        // Ctrl with either key acts like a click on the button, and the key does not reach the
        // edit control.
        if ((wParam == kFullStopKey || wParam == kDecimalKey) && ::GetKeyState(VK_CONTROL) < 0) {
            ButtonClicked();
            return 0;
        }
        return Default();
    case WM_SETFOCUS: {
        const LRESULT result = Default();
        if (flat) {
            m_nButtonState &= ~kStateFlat;
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
        // Gaining focus selects the whole text, so typing replaces the path.
        SetSel(0, -1);
        return result;
    }
    case WM_KILLFOCUS: {
        // Losing focus abandons a press: the button returns to normal and no click follows.
        if (m_bCaptured) {
            ::ReleaseCapture();
            m_bCaptured = FALSE;
            if (!(m_nButtonState & kStateNormal))
                PaintButton(kStateNormal);
        }
        const LRESULT result = Default();
        RedrawFlat(true);
        return result;
    }
    case WM_ENABLE: {
        const LRESULT result = Default();
        RedrawFlat(true);
        // PaintButton asks the window whether it is enabled, so this call also gives the disabled
        // look. The state it stores is what the press handlers test.
        PaintButton(kStateNormal);
        return result;
    }
    case EM_SETREADONLY: {
        const LRESULT result = Default();
        RedrawFlat(true);
        return result;
    }
    case WM_SETTEXT:
        // Covers text set by the program, including the results of browsing and dropping, so the
        // next GetStartPosition parses again.
        m_bTextChanged = TRUE;
        return Default();
    case WM_DROPFILES:
        if (wParam)
            onDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_NCPAINT: {
        if (m_nButtonState & kStateFlat) {
            // The thin frame: one pixel of the window colour just outside the client area.
            CRect window, client;
            ::GetWindowRect(m_hWnd, &window);
            GetClientRect(&client);
            ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&client.left));
            ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&client.right));
            client.OffsetRect(-window.left, -window.top);
            client.InflateRect(1, 1);
            if (HDC dc = ::GetWindowDC(m_hWnd)) {
                ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
                ::ReleaseDC(m_hWnd, dc);
            }
        } else {
            Default();
        }
        // The default painting does not know the button, so it is drawn last, in its remembered
        // look.
        PaintButton(m_nButtonState);
        return 0;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_NEEDTEXTA) {
            // The text is fetched when a tip is about to show, so a changed m_strTextTip needs no
            // rebuilding of the tips. The pointer goes to a literal or a member, both of which
            // outlast this call.
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            if (header->idFrom == kButtonTool && (flags & FILEPATH_BUTTON_TIP))
                info->lpszText = const_cast<LPSTR>("Browse");
            else if (header->idFrom == kTextTool && (flags & FILEPATH_TEXT_TIP))
                info->lpszText = const_cast<LPSTR>(m_strTextTip.GetString());
            return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

BOOL CFilePathEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Our own EN_CHANGE marks the text for parsing; the parent still hears of it.
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
        m_bTextChanged = TRUE;
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

// Creates the tips at the first mouse message that needs them. onNcCalcSize destroys them when the
// frame changes, and the next such message builds them again with the new rectangles.
void CFilePathEdit::ensureToolTip()
{
    if (m_toolTip.GetSafeHwnd() || !m_hWnd)
        return;
    if (!m_toolTip.Create(this))
        return;
    m_toolTip.Activate(TRUE);
    m_toolTip.SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
    // The button lies outside the client area: its tool is in client coordinates all the same.
    const POINT clientOrigin = clientToWindow(POINT{0, 0});
    CRect button = m_rcButton;
    button.OffsetRect(-clientOrigin.x, -clientOrigin.y);
    CRect client;
    GetClientRect(&client);
    m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK, &button, kButtonTool);
    m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK, &client, kTextTool);
}

BOOL CFilePathEdit::PreTranslateMessage(MSG* msg)
{
    // The tip window does not see the control's mouse messages by itself; they have to be relayed
    // to it before they are dispatched.
    if ((GetFlags() & (FILEPATH_BUTTON_TIP | FILEPATH_TEXT_TIP)) && msg && isMouseMessage(msg->message)) {
        ensureToolTip();
        if (m_toolTip.GetSafeHwnd())
            m_toolTip.RelayEvent(msg);
    }
    return CEdit::PreTranslateMessage(msg);
}

// ---- The flat look and the drawing -----------------------------------------------------

void CFilePathEdit::RedrawFlat(bool flatWanted)
{
    // Asking for the flat look is only a wish: with the focus here the window is drawn raised
    // instead. Callers can therefore pass true after any change and let the focus decide.
    if (!m_hWnd || !(m_nFlags & FILEPATH_FLAT))
        return;
    if (flatWanted && ::GetFocus() != m_hWnd) {
        m_nButtonState |= kStateFlat;
        // The parent's background shows around the thin frame.
        if (const HWND parent = ::GetParent(m_hWnd)) {
            CRect area;
            ::GetWindowRect(m_hWnd, &area);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
            ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    } else {
        m_nButtonState &= ~kStateFlat;
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

// Draws three dots around the middle. A width of 16 gives a dot size of 1 and a step of 4, so
// single pixels go to x = 3, 7 and 11. At 20 the size is 2 and the step 5, with small ellipses at
// 4, 9 and 14. The shift moves all of them right and down.
void CFilePathEdit::PaintDots(HDC dc, COLORREF color, int shift) const
{
    const int w = m_rcButton.Width();
    const int h = m_rcButton.Height();
    const int d = w / 10;
    const int s = w / 4;
    const int x = w / 2 - s - (w % 4 == 0 ? 1 : 0) + shift;
    const int y = h / 2 - d / 2 + shift;
    if (d < 2) {
        for (int i = 0; i < 3; ++i)
            ::SetPixel(dc, x + i * s, y, color);
        return;
    }
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = ::CreateSolidBrush(color);
    // The old objects are kept to be selected back, as a pen or brush must not be deleted while a
    // device context still uses it.
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    for (int i = 0; i < 3; ++i)
        ::Ellipse(dc, x + i * s, y, x + i * s + d, y + d);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    ::DeleteObject(brush);
}

// Draws the button and remembers its look. The flat bit of the argument is ignored in favour of
// the stored one, and a disabled window overrides the look asked for. When the button is under 3
// pixels either way, nothing is drawn and the stored state stays as it was.
void CFilePathEdit::PaintButton(UINT state)
{
    if (!m_hWnd || m_rcButton.Width() < 3 || m_rcButton.Height() < 3)
        return;
    const UINT flatBit = m_nButtonState & kStateFlat;
    UINT look = ::IsWindowEnabled(m_hWnd) ? (state & ~kStateFlat) : kStateDisabled;
    if (look == 0)
        look = kStateNormal;
    const int w = m_rcButton.Width();
    const int h = m_rcButton.Height();
    HDC window = ::GetWindowDC(m_hWnd);
    if (!window)
        return;
    // Drawing goes to a bitmap that is copied over in one step, which avoids flicker. The bitmap
    // is made from the window's context because a new memory context is monochrome.
    HDC memory = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, w, h);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    RECT local{0, 0, w, h};
    ::FillRect(memory, &local, ::GetSysColorBrush(COLOR_BTNFACE));
    if (look == kStatePressed) {
        ::FrameRect(memory, &local, ::GetSysColorBrush(COLOR_BTNSHADOW));
        PaintDots(memory, ::GetSysColor(COLOR_BTNTEXT), 1);
    } else {
        // For a 16-pixel button on the right the frame spans 0 to 17, so of its upright sides only
        // column 0 falls inside the bitmap; on the left it spans -1 to 16 and column 15 shows.
        if (flatBit) {
            // Outside the button on every side but the one facing the text, so that only
            // that side shows.
            const RECT edge = m_rcButton.left < 4 ? RECT{-1, -1, w, h + 1} : RECT{0, -1, w + 1, h + 1};
            ::FrameRect(memory, &edge, ::GetSysColorBrush(COLOR_WINDOW));
        } else {
            ::DrawEdge(memory, &local, EDGE_RAISED, BF_RECT);
        }
        if (look == kStateDisabled) {
            // The light dots go first, one pixel off, and the dark ones over them, which gives the
            // engraved look of a disabled button.
            PaintDots(memory, ::GetSysColor(COLOR_BTNHIGHLIGHT), 1);
            PaintDots(memory, ::GetSysColor(COLOR_BTNSHADOW), 0);
        } else {
            const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
            PaintDots(memory, flatBit && (GetFlags() & FILEPATH_GREY_DOTS) ? grey(text) : text, 0);
        }
    }
    ::BitBlt(window, m_rcButton.left, m_rcButton.top, w, h, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(m_hWnd, window);
    // WM_NCPAINT repaints from this value and the mouse handling compares with it, so it is stored
    // only after the drawing is done.
    m_nButtonState = look | flatBit;
}
