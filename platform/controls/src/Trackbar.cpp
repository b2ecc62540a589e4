/*
 * Runs a slider whose position is kept between m_min and m_max and reports to the parent with
 * scroll messages. channel() comes from the client area and styles, thumb() from the channel and
 * position, and positionAt() turns a mouse point back into a position. User input goes through
 * move(), which clamps, repaints and notifies, whereas the TBM_ messages change the state without
 * notifying. The dragging, paging and key flags remember an open gesture, so that TB_ENDTRACK
 * closes it.
 */
#include "Trackbar.h"

#include "ClassicDrawing.h"
#include "ControlSupport.h"

#include <algorithm>
#include <utility>

namespace platform::controls {

namespace {

constexpr int kThumbBreadth = 11; // along the channel
constexpr int kChannelMargin = 8;

} // namespace

Trackbar::Trackbar(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

bool Trackbar::vertical() const
{
    return hasStyle(m_window, TBS_VERT);
}

// The channel is 4 pixels thick: centred for TBS_BOTH, which is tested first, and otherwise near
// one side. A horizontal control of 200 by 30 with neither TBS_BOTH nor TBS_TOP gets left 8, top
// 8, right 192, bottom 12.
RECT Trackbar::channel() const
{
    const RECT client = clientRect(m_window);
    if (vertical()) {
        const int x = hasStyle(m_window, TBS_BOTH) ? (client.right / 2 - 2)
                                                   : (hasStyle(m_window, TBS_LEFT) ? client.right - 14 : 8);
        return RECT{x, kChannelMargin, x + 4, client.bottom - kChannelMargin};
    }
    const int y = hasStyle(m_window, TBS_BOTH) ? (client.bottom / 2 - 2)
                                               : (hasStyle(m_window, TBS_TOP) ? client.bottom - 14 : 8);
    return RECT{kChannelMargin, y, client.right - kChannelMargin, y + 4};
}

RECT Trackbar::thumb() const
{
    const RECT c = channel();
    // An empty range would divide by zero; with a span of 1 the thumb simply stands at the start.
    const int span = std::max(1, m_max - m_min);
    if (vertical()) {
        const int travel = (c.bottom - c.top) - kThumbBreadth;
        const int top = c.top + (m_position - m_min) * std::max(0, travel) / span;
        const int centre = (c.left + c.right) / 2;
        // The length is split so that odd values lose nothing: 21 gives 10 before the centre and
        // 11 after it.
        return RECT{centre - m_thumbLength / 2, top, centre + (m_thumbLength + 1) / 2, top + kThumbBreadth};
    }
    // The thumb's own breadth is taken off, so at m_max it ends flush with the channel. For a
    // channel from 8 to 192 the travel is 173, and position 50 of 0 to 100 gives left = 8 + 8650 /
    // 100 = 94.
    const int travel = (c.right - c.left) - kThumbBreadth;
    const int left = c.left + (m_position - m_min) * std::max(0, travel) / span;
    const int centre = (c.top + c.bottom) / 2;
    return RECT{left, centre - m_thumbLength / 2, left + kThumbBreadth, centre + (m_thumbLength + 1) / 2};
}

// The inverse of thumb(). The result may lie outside the range when the mouse is beyond the
// channel; move() clamps it.
int Trackbar::positionAt(POINT point) const
{
    const RECT c = channel();
    const int travel
        = std::max(1, static_cast<int>(vertical() ? c.bottom - c.top : c.right - c.left) - kThumbBreadth);
    // Subtracting where the thumb was grabbed keeps it from jumping to put its edge under the
    // mouse.
    const int along = (vertical() ? point.y - c.top : point.x - c.left) - m_dragOffset;
    // Rounded to the nearest position.
    const int span = m_max - m_min;
    // Half the travel is added because thumb() rounds down. With travel 173 and span 100, position
    // 50 is drawn at 86, and (8600 + 86) / 173 gives 50 again, where 8600 / 173 would give 49.
    return m_min + (along * span + travel / 2) / travel;
}

// Only the two thumb codes carry the position, and just its low 16 bits; for the other codes, or a
// larger range, the parent has to ask with TBM_GETPOS.
void Trackbar::tell(WORD code)
{
    if (HWND parent = GetParent(m_window))
        SendMessageA(parent, vertical() ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(
                code, static_cast<WORD>(code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? m_position : 0)),
            reinterpret_cast<LPARAM>(m_window));
}

// The position is stored before the parent is told, so a TBM_GETPOS from its handler sees the new
// value. The parent is told even when nothing moved, as with an arrow key at the end of the range.
void Trackbar::move(int position, WORD code)
{
    position = std::clamp(position, m_min, m_max);
    if (position != m_position) {
        m_position = position;
        InvalidateRect(m_window, nullptr, TRUE);
    }
    tell(code);
}

LRESULT Trackbar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus between controls.
        return DLGC_WANTARROWS;
    case TBM_GETPOS:
        return m_position;
    case TBM_SETPOS:
        // Sends no notification, so a parent can set the position from within its scroll handler
        // without calling itself again.
        m_position = std::clamp(static_cast<int>(lParam), m_min, m_max);
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_GETRANGEMIN:
        return m_min;
    case TBM_GETRANGEMAX:
        return m_max;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        if (message == TBM_SETRANGE) {
            // The halves are signed: a low word of 0xFF9C means -100, not 65436.
            m_min = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            m_max = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        } else {
            (message == TBM_SETRANGEMIN ? m_min : m_max) = static_cast<int>(lParam);
        }
        // std::clamp needs its bounds in order, so this has to come before the position is
        // clamped.
        if (m_max < m_min)
            std::swap(m_min, m_max);
        m_position = std::clamp(m_position, m_min, m_max);
        // Each range change resets the page to a fifth of the range, 20 for 0 to 100 and at least
        // 1, so a page size of the caller's own must be set after the range.
        m_page = std::max(1, (m_max - m_min) / 5);
        if (wParam)
            InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETPAGESIZE:
        return std::exchange(m_page, static_cast<int>(lParam));
    case TBM_GETPAGESIZE:
        return m_page;
    case TBM_SETLINESIZE:
        return std::exchange(m_line, static_cast<int>(lParam));
    case TBM_GETLINESIZE:
        return m_line;
    case TBM_SETTICFREQ:
        // paint() steps through the ticks by this amount, and a step of zero would never end.
        m_ticFrequency = std::max(1, static_cast<int>(wParam));
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_SETTHUMBLENGTH:
        m_thumbLength = std::max(3, static_cast<int>(wParam));
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TBM_GETTHUMBLENGTH:
        return m_thumbLength;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = message == TBM_GETTHUMBRECT ? thumb() : channel();
        return 0;
    case TBM_CLEARTICS:
    case TBM_SETTIC:
    case TBM_SETSEL:
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
    case TBM_CLEARSEL:
        return TRUE;
    case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(m_window))
            return 0;
        SetFocus(m_window);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT t = thumb();
        // The capture keeps moves and the button release coming while the mouse is outside the
        // control.
        SetCapture(m_window);
        if (PtInRect(&t, at)) {
            m_dragging = true;
            m_dragOffset = vertical() ? at.y - t.top : at.x - t.left;
        } else {
            // A click beside the thumb moves one page towards the mouse; the flag is there so that
            // the release also sends TB_ENDTRACK.
            m_paging = true;
            const bool before = vertical() ? at.y < t.top : at.x < t.left;
            move(m_position + (before ? -m_page : m_page), before ? TB_PAGEUP : TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging)
            move(positionAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), TB_THUMBTRACK);
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging || m_paging) {
            const bool dragged = m_dragging;
            // The flags must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at
            // once; with them still set, that case would send a second TB_ENDTRACK.
            m_dragging = m_paging = false;
            m_dragOffset = 0;
            ReleaseCapture();
            if (dragged)
                tell(TB_THUMBPOSITION);
            tell(TB_ENDTRACK);
            NMHDR released;
            notifyParent(m_window, released, NM_RELEASEDCAPTURE);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the button release may never arrive here. The
        // gesture ends now, and the position stays where the last move left it.
        if ((m_dragging || m_paging) && reinterpret_cast<HWND>(lParam) != m_window) {
            m_dragging = m_paging = false;
            tell(TB_ENDTRACK);
        }
        return 0;
    case WM_KEYDOWN: {
        if (!IsWindowEnabled(m_window))
            return 0;
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
            move(m_position - m_line, TB_LINEUP);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            move(m_position + m_line, TB_LINEDOWN);
            break;
        case VK_PRIOR:
            move(m_position - m_page, TB_PAGEUP);
            break;
        case VK_NEXT:
            move(m_position + m_page, TB_PAGEDOWN);
            break;
        case VK_HOME:
            move(m_min, TB_TOP);
            break;
        case VK_END:
            move(m_max, TB_BOTTOM);
            break;
        default:
            // Leaving here skips m_keyMoved, so releasing an unrelated key sends no TB_ENDTRACK.
            return 0;
        }
        // A held key repeats WM_KEYDOWN and moves many times, but its release reports a single
        // end.
        m_keyMoved = true;
        return 0;
    }
    case WM_KEYUP:
        if (m_keyMoved) {
            m_keyMoved = false;
            tell(TB_ENDTRACK);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Trackbar::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, askColors(m_window, dc, WM_CTLCOLORSTATIC));
    RECT c = channel();
    DrawEdge(dc, &c, EDGE_SUNKEN, BF_RECT);
    const RECT t = thumb();
    if (!hasStyle(m_window, TBS_NOTICKS)) {
        const int span = std::max(1, m_max - m_min);
        HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
        // Ticks count from m_min, so the last position may have none: 0 to 10 in steps of 3 marks
        // 0, 3, 6 and 9.
        for (int value = m_min; value <= m_max; value += m_ticFrequency) {
            // Half the thumb's breadth lines a tick up with the thumb's centre: in a channel from
            // 8 to 192, value 50 of 0 to 100 falls at 8 + 5 + 86 = 99, the middle of a thumb from
            // 94 to 105.
            const int along = (vertical() ? c.top : c.left) + kThumbBreadth / 2
                + (value - m_min)
                    * (static_cast<int>(vertical() ? c.bottom - c.top : c.right - c.left) - kThumbBreadth)
                    / span;
            const RECT tick = vertical() ? RECT{t.right + 2, along, t.right + 5, along + 1}
                                         : RECT{along, t.bottom + 2, along + 1, t.bottom + 5};
            FillRect(dc, &tick, ink);
            if (hasStyle(m_window, TBS_BOTH)) {
                const RECT other = vertical() ? RECT{t.left - 5, along, t.left - 2, along + 1}
                                              : RECT{along, t.top - 5, along + 1, t.top - 2};
                FillRect(dc, &other, ink);
            }
        }
    }
    // Drawn after the channel so that the thumb covers it, and in a lighter colour while it is
    // dragged.
    FillRect(dc, &t, GetSysColorBrush(m_dragging ? COLOR_3DLIGHT : COLOR_BTNFACE));
    drawRaisedEdge(dc, t);
    if (GetFocus() == m_window) {
        RECT focus = client;
        DrawFocusRect(dc, &focus);
    }
}

} // namespace platform::controls
