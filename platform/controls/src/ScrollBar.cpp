/*
 * Runs a scroll bar window that shows a position and reports what the user asks for, but does not
 * change its stored position by itself. Mouse and key input becomes notices to the parent through
 * tell(); the position changes when an SBM_ message reaches setPosition(), which holds it within
 * the range and page. Painting and hit testing share the geometry of thumb() and arrow(), so what
 * is drawn is what can be clicked. A drag keeps its own tracked position, which thumb() shows in
 * place of the stored one until the drag ends.
 */
#include "ScrollBar.h"

#include "ClassicDrawing.h"
#include "ControlSupport.h"

#include <algorithm>
#include <utility>

namespace platform::controls {

ScrollBar::ScrollBar(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{
    m_info.nMin = 0;
    m_info.nMax = 100;
}

bool ScrollBar::vertical() const
{
    return hasStyle(m_window, SBS_VERT);
}

int ScrollBar::length() const
{
    const RECT r = clientRect(m_window);
    return vertical() ? r.bottom : r.right;
}

// The buttons are square until the bar gets too short, then each takes half: a bar 20 long and 16
// thick has buttons of 10, so they do not overlap.
int ScrollBar::arrow() const
{
    const RECT r = clientRect(m_window);
    return std::min<int>(vertical() ? r.right : r.bottom, length() / 2);
}

// The page counts as part of the range, so the last position is the one that shows its end: 0 to
// 100 with a page of 10 stops at 91. It is never below nMin, which keeps the clamps that use it
// valid even for a reversed range.
int ScrollBar::maxPosition() const
{
    return std::max(m_info.nMin, m_info.nMax - std::max(0, static_cast<int>(m_info.nPage) - 1));
}

// An empty rectangle means no thumb: the track is too short or the page covers the whole range.
// For a bar 200 long with buttons of 16, range 0 to 100 and page 10, the track is 168, the thumb
// 168 * 10 / 101 = 16 and the room 152; position 91 then starts at 168 and ends at 184, right at
// the last button.
RECT ScrollBar::thumb() const
{
    const RECT r = clientRect(m_window);
    const int track = length() - 2 * arrow();
    const int span = m_info.nMax - m_info.nMin + 1;
    if (track <= 8 || span <= 0 || static_cast<int>(m_info.nPage) >= span)
        return RECT{};
    const int size = m_info.nPage ? std::max(8, track * static_cast<int>(m_info.nPage) / span)
                                  : std::min(track, arrow());
    const int room = track - size;
    const int range = std::max(1, maxPosition() - m_info.nMin);
    const int position = m_dragging ? m_trackPosition : m_info.nPos;
    const int start = arrow() + room * (position - m_info.nMin) / range;
    return vertical() ? RECT{0, start, r.right, start + size} : RECT{start, 0, start + size, r.bottom};
}

void ScrollBar::setPosition(int position, bool redraw)
{
    m_info.nPos = std::clamp(position, m_info.nMin, maxPosition());
    if (redraw)
        InvalidateRect(m_window, nullptr, TRUE);
}

// Only 16 bits of the position fit in the message, so 70000 arrives as 4464. While a thumb is
// being dragged, the parent can read the full value with SBM_GETSCROLLINFO and SIF_TRACKPOS.
void ScrollBar::tell(WORD code, int position)
{
    if (HWND parent = GetParent(m_window))
        SendMessageA(parent, vertical() ? WM_VSCROLL : WM_HSCROLL,
            MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(m_window));
}

LRESULT ScrollBar::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETPOS: {
        const int old = m_info.nPos;
        setPosition(static_cast<int>(wParam), lParam != 0);
        return old;
    }
    case SBM_GETPOS:
        return m_info.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = m_info.nPos;
        m_info.nMin = static_cast<int>(wParam);
        m_info.nMax = static_cast<int>(lParam);
        // The old position may lie outside the new range, so it is clamped again.
        setPosition(m_info.nPos, message == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = m_info.nMin;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_info.nMax;
        return 0;
    case SBM_SETSCROLLINFO: {
        const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!info)
            return m_info.nPos;
        if (info->fMask & SIF_RANGE) {
            m_info.nMin = info->nMin;
            m_info.nMax = info->nMax;
        }
        if (info->fMask & SIF_PAGE)
            m_info.nPage = info->nPage;
        // Range and page are stored before this, so that the position is held to the new limits;
        // it is clamped again even when the caller sets no position.
        setPosition((info->fMask & SIF_POS) ? info->nPos : m_info.nPos, wParam != 0);
        return m_info.nPos;
    }
    case SBM_GETSCROLLINFO: {
        auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info)
            return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = m_info.nMin;
            info->nMax = m_info.nMax;
        }
        if (info->fMask & SIF_PAGE)
            info->nPage = m_info.nPage;
        if (info->fMask & SIF_POS)
            info->nPos = m_info.nPos;
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = m_dragging ? m_trackPosition : m_info.nPos;
        return TRUE;
    }
    case SBM_ENABLE_ARROWS:
        return TRUE;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair comes as a double click; handling it like the first keeps
    // fast clicking on an arrow from losing every other step.
    case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(m_window))
            return 0;
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int along = vertical() ? at.y : at.x;
        const RECT t = thumb();
        const int thumbStart = vertical() ? t.top : t.left;
        const int thumbEnd = vertical() ? t.bottom : t.right;
        SetCapture(m_window);
        if (along < arrow())
            tell(SB_LINEUP);
        else if (along >= length() - arrow())
            tell(SB_LINEDOWN);
        else if (!IsRectEmpty(&t) && along >= thumbStart && along < thumbEnd) {
            m_dragging = true;
            // Remembering where the thumb was gripped keeps it from jumping to the pointer on the
            // first move.
            m_grab = along - thumbStart;
            m_trackPosition = m_info.nPos;
        } else if (!IsRectEmpty(&t))
            tell(along < thumbStart ? SB_PAGEUP : SB_PAGEDOWN);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_dragging) {
            const int along = vertical() ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            const RECT t = thumb();
            const int size = vertical() ? t.bottom - t.top : t.right - t.left;
            const int room = std::max(1, length() - 2 * arrow() - size);
            const int range = maxPosition() - m_info.nMin;
            // Inverts the sum in thumb(), with half the room added to round to the nearest
            // position. With a room of 152 and a range of 91, a thumb moved 76 along gives (6916 +
            // 76) / 152 = 46. Pointers beyond the track are clamped to the ends.
            m_trackPosition = std::clamp(m_info.nMin + ((along - m_grab - arrow()) * range + room / 2) / room,
                m_info.nMin, maxPosition());
            InvalidateRect(m_window, nullptr, TRUE);
            tell(SB_THUMBTRACK, m_trackPosition);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == m_window) {
            // Letting go of the capture says WM_CAPTURECHANGED, which ends the drag: look first.
            const bool dragged = std::exchange(m_dragging, false);
            ReleaseCapture();
            if (dragged)
                tell(SB_THUMBPOSITION, m_trackPosition);
            tell(SB_ENDSCROLL);
        }
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    case WM_KEYDOWN: {
        const WORD code = wParam == VK_UP || wParam == VK_LEFT ? SB_LINEUP
            : wParam == VK_DOWN || wParam == VK_RIGHT          ? SB_LINEDOWN
            : wParam == VK_PRIOR                               ? SB_PAGEUP
            : wParam == VK_NEXT                                ? SB_PAGEDOWN
            : wParam == VK_HOME                                ? SB_TOP
            : wParam == VK_END                                 ? SB_BOTTOM
                                                               : 0xFFFF;
        // 0xFFFF marks a key that does not scroll. A key press has no release step here, so the
        // end notice follows at once.
        if (code != 0xFFFF && IsWindowEnabled(m_window)) {
            tell(code);
            tell(SB_ENDSCROLL);
        }
        return 0;
    }
    case WM_ENABLE:
        // The arrows are drawn in a different colour when disabled, so the change needs a repaint.
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void ScrollBar::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_SCROLLBAR));
    const int a = arrow();
    const RECT first = vertical() ? RECT{0, 0, client.right, a} : RECT{0, 0, a, client.bottom};
    const RECT last = vertical() ? RECT{0, client.bottom - a, client.right, client.bottom}
                                 : RECT{client.right - a, 0, client.right, client.bottom};
    const COLORREF ink = GetSysColor(IsWindowEnabled(m_window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (const RECT& button : {first, last}) {
        FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
        drawRaisedEdge(dc, button);
    }
    drawArrow(dc, first, false, ink);
    drawArrow(dc, last, true, ink);
    const RECT t = thumb();
    if (!IsRectEmpty(&t)) {
        FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
        drawRaisedEdge(dc, t);
    }
}

} // namespace platform::controls
