/*
 * Keeps a row of column headings, paints them and turns mouse input into notifications to the
 * parent window. Positions are not stored: they are summed from the item widths each time, so a
 * changed width moves the columns after it. A press starts either a divider drag or a button
 * press, held in m_tracking and m_pressed, where -1 means none; moves update it, and the release
 * or a loss of capture ends it. The parent can refuse a drag or a width change by answering a
 * notification with nonzero.
 */
#include "Header.h"

#include "ClassicDrawing.h"
#include "ControlClass.h"
#include "ControlSupport.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::controls {

namespace {

// Pixels on either side of a divider that still count as being on it.
constexpr int kDividerGrip = 4;
constexpr int kSortMarkWidth = 9;

} // namespace

Header::Header(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

// The height of the control's font plus 6 pixels. The old font is selected back before the DC is
// released, so the control's font is not left in use there.
int Header::height(HWND header)
{
    HDC dc = GetDC(header);
    HGDIOBJ old = SelectObject(dc, controlFont(header));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(header, dc);
    return metrics.tmHeight + 6;
}

// The index must be valid, as it is not checked here. With widths 50 and 80, item 1 spans 50 to
// 130.
RECT Header::itemRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_items[static_cast<size_t>(i)].width;
    const RECT client = clientRect(m_window);
    return RECT{left, 0, left + m_items[static_cast<size_t>(index)].width, client.bottom};
}

// The divider is tested before the item's body, so its grip reaches into the next column. With
// widths 50 and 80, x = 53 is on the divider of item 0, while x = 55 is in item 1. Returns -1 past
// the last column.
int Header::hit(POINT point, bool& onDivider) const
{
    onDivider = false;
    int left = 0;
    for (int i = 0; i < count(); ++i) {
        const int right = left + m_items[static_cast<size_t>(i)].width;
        if (std::abs(point.x - right) <= kDividerGrip) {
            onDivider = true;
            return i;
        }
        if (point.x >= left && point.x < right)
            return i;
        left = right;
    }
    return -1;
}

// Returns the parent's answer. The item is passed by pointer, so the parent can also change its
// fields before the caller reads them back.
LRESULT Header::notify(UINT code, int index, HDITEMA* item)
{
    NMHEADERA header;
    header.iItem = index;
    header.pitem = item;
    return notifyParent(m_window, header.hdr, code);
}

// Asks the parent first and reports afterwards. The width is taken from change.cxy, not from the
// argument, so that a parent can limit it while answering HDN_ITEMCHANGINGA.
void Header::setWidth(int index, int width)
{
    HDITEMA change;
    change.mask = HDI_WIDTH;
    change.cxy = std::max(0, width);
    if (notify(HDN_ITEMCHANGINGA, index, &change))
        return;
    m_items[static_cast<size_t>(index)].width = change.cxy;
    InvalidateRect(m_window, nullptr, TRUE);
    notify(HDN_ITEMCHANGEDA, index, &change);
}

void Header::store(Item& item, const HDITEMA& from)
{
    if (from.mask & HDI_WIDTH)
        item.width = from.cxy;
    // LPSTR_TEXTCALLBACKA is a marker value and no address of a string, so it must never be read
    // as text.
    if ((from.mask & HDI_TEXT) && from.pszText && from.pszText != LPSTR_TEXTCALLBACKA)
        item.text = from.pszText;
    if (from.mask & HDI_FORMAT)
        item.format = from.fmt;
    if (from.mask & HDI_LPARAM)
        item.data = from.lParam;
    if (from.mask & HDI_IMAGE)
        item.image = from.iImage;
}

// Handles the HDM_ messages, the mouse and the cursor. The index taken from wParam has a meaning
// only for the item messages; for mouse messages wParam holds key flags.
LRESULT Header::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(wParam);
    switch (message) {
    case HDM_GETITEMCOUNT:
        return count();
    case HDM_INSERTITEMA: {
        const auto* from = reinterpret_cast<const HDITEMA*>(lParam);
        if (!from)
            return -1;
        // An index past the end appends and a negative one inserts at the front; the position
        // really used is returned.
        const int at = std::clamp(index, 0, count());
        Item item;
        store(item, *from);
        m_items.insert(m_items.begin() + at, std::move(item));
        InvalidateRect(m_window, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM:
        if (!valid(index))
            return FALSE;
        m_items.erase(m_items.begin() + index);
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case HDM_SETITEMA: {
        const auto* from = reinterpret_cast<const HDITEMA*>(lParam);
        if (!valid(index) || !from)
            return FALSE;
        store(m_items[static_cast<size_t>(index)], *from);
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEMA: {
        auto* to = reinterpret_cast<HDITEMA*>(lParam);
        if (!valid(index) || !to)
            return FALSE;
        const Item& item = m_items[static_cast<size_t>(index)];
        if (to->mask & HDI_WIDTH)
            to->cxy = item.width;
        if (to->mask & HDI_FORMAT)
            to->fmt = item.format;
        if (to->mask & HDI_LPARAM)
            to->lParam = item.data;
        if (to->mask & HDI_IMAGE)
            to->iImage = item.image;
        if ((to->mask & HDI_TEXT) && to->pszText && to->cchTextMax > 0) {
            // cchTextMax counts the terminator, so a buffer of 5 receives "Modi" from "Modified".
            const size_t n = std::min(item.text.size(), static_cast<size_t>(to->cchTextMax - 1));
            std::memcpy(to->pszText, item.text.data(), n);
            to->pszText[n] = '\0';
        }
        return TRUE;
    }
    case HDM_GETITEMRECT:
        if (!valid(index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = itemRect(index);
        return TRUE;
    // Takes the header's strip off the top of the parent's rectangle. With a top of 0 and a height
    // of 20, the header gets 0 to 20 and the rectangle left for the rows starts at 20. A hidden
    // header takes nothing.
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        const int h = hasStyle(m_window, HDS_HIDDEN) ? 0 : height(m_window);
        *layout->pwpos = WINDOWPOS{m_window, nullptr, layout->prc->left, layout->prc->top,
            layout->prc->right - layout->prc->left, h, SWP_NOZORDER};
        layout->prc->top += h;
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        bool divider = false;
        info->iItem = hit(info->pt, divider);
        info->flags = info->iItem < 0 ? HHT_NOWHERE : divider ? HHT_ONDIVIDER : HHT_ONHEADER;
        return info->iItem;
    }
    case WM_LBUTTONDOWN: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        bool divider = false;
        const int item = hit(at, divider);
        if (item < 0)
            return 0;
        // With the capture, moves and the release still arrive here when the pointer leaves the
        // header.
        SetCapture(m_window);
        if (divider) {
            HDITEMA start;
            start.mask = HDI_WIDTH;
            start.cxy = m_items[static_cast<size_t>(item)].width;
            // The parent refuses the drag. m_tracking is not set yet, so the WM_CAPTURECHANGED
            // that follows the release finds nothing to cancel.
            if (notify(HDN_BEGINTRACKA, item, &start)) {
                ReleaseCapture();
                return 0;
            }
            m_tracking = item;
            m_trackStartX = at.x;
            // Read back from start, as the parent may have changed the width during the
            // notification.
            m_trackStartWidth = start.cxy;
        } else if (hasStyle(m_window, HDS_BUTTONS)) {
            m_pressed = item;
            m_pressedInside = true;
            InvalidateRect(m_window, nullptr, TRUE);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_tracking >= 0) {
            HDITEMA track;
            track.mask = HDI_WIDTH;
            // Counted from the start of the drag, so rounding down to zero on one move doesn't
            // shift later ones. Width 80 grabbed at x = 130 becomes 100 at x = 150, and 0 instead
            // of -20 at x = 30.
            track.cxy = std::max(0, m_trackStartWidth + at.x - m_trackStartX);
            if (!notify(HDN_TRACKA, m_tracking, &track))
                setWidth(m_tracking, track.cxy);
        } else if (m_pressed >= 0) {
            const RECT r = itemRect(m_pressed);
            const bool inside = PtInRect(&r, at) != FALSE;
            // Repaints only when the pointer crosses the item's edge, not on each move.
            if (inside != m_pressedInside) {
                m_pressedInside = inside;
                InvalidateRect(m_window, nullptr, TRUE);
            }
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        // Both states are cleared before ReleaseCapture, because that sends WM_CAPTURECHANGED,
        // which would otherwise take the finished drag or press for a cancelled one.
        // m_pressedInside is left as it was and decides below whether this is a click.
        const int tracked = std::exchange(m_tracking, -1);
        const int pressed = std::exchange(m_pressed, -1);
        if (GetCapture() == m_window)
            ReleaseCapture();
        if (tracked >= 0) {
            HDITEMA end;
            end.mask = HDI_WIDTH;
            end.cxy = m_items[static_cast<size_t>(tracked)].width;
            notify(HDN_ENDTRACKA, tracked, &end);
        } else if (pressed >= 0) {
            InvalidateRect(m_window, nullptr, TRUE);
            if (m_pressedInside)
                notify(HDN_ITEMCLICKA, pressed);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        bool divider = false;
        const int item = hit(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, divider);
        if (item >= 0)
            notify(divider ? HDN_DIVIDERDBLCLICKA : HDN_ITEMDBLCLICKA, item);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture in the middle of a drag or press. It is dropped without
        // an end or click notification, and widths already applied by the drag stay.
        if (reinterpret_cast<HWND>(lParam) != m_window && (m_tracking >= 0 || m_pressed >= 0)) {
            m_tracking = -1;
            m_pressed = -1;
            InvalidateRect(m_window, nullptr, TRUE);
        }
        return 0;
    case WM_SETCURSOR: {
        // WM_SETCURSOR carries no position, so the pointer is asked for and converted to client
        // coordinates.
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(m_window, &at);
        bool divider = false;
        hit(at, divider);
        // During a drag the sizing cursor stays even when the pointer has run ahead of the
        // divider.
        if (divider || m_tracking >= 0) {
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void Header::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SelectInScope font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int right = 0;
    for (int i = 0; i < count(); ++i) {
        const RECT r = itemRect(i);
        right = r.right;
        // A column of zero width has no room for an edge or label; right is already updated for
        // the space after the columns.
        if (r.right <= r.left)
            continue;
        const bool down = i == m_pressed && m_pressedInside;
        if (down)
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        else
            drawRaisedEdge(dc, r);
        RECT label{r.left + 6, r.top + 1, r.right - 6, r.bottom - 1};
        if (down)
            OffsetRect(&label, 1, 1);
        const Item& item = m_items[static_cast<size_t>(i)];
        // The sorted column's mark sits at the right end; the label gives way to it.
        if (item.format & (HDF_SORTUP | HDF_SORTDOWN)) {
            // For a column from 0 to 100 the label spans 6 to 94, the mark 85 to 94, and the text
            // then ends at 83. In a column too narrow for it the mark is left out.
            const RECT mark{label.right - kSortMarkWidth, label.top, label.right, label.bottom};
            if (mark.left > label.left)
                drawArrow(dc, mark, (item.format & HDF_SORTDOWN) != 0, GetSysColor(COLOR_BTNTEXT));
            label.right = mark.left - 2;
        }
        const UINT align = (item.format & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
            : (item.format & HDF_JUSTIFYMASK) == HDF_CENTER             ? DT_CENTER
                                                                        : DT_LEFT;
        // DT_NOPREFIX draws an "&" in a heading as it is instead of underlining the next letter.
        DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &label,
            align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The empty space after the last column is a button of its own.
    if (right < client.right)
        drawRaisedEdge(dc, RECT{right, 0, client.right + 2, client.bottom});
}

} // namespace platform::controls
