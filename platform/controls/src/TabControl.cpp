/*
 * Keeps a list of tabs with one selected index and draws them as a single row above a raised
 * panel. Tab positions are not stored: tabRect measures the texts anew on each call, and painting,
 * hit tests and TCM_GETITEMRECT share it, so they agree after a text change. Clicks and arrow keys
 * go through choose, which asks the parent first and tells it afterwards, whereas TCM_SETCURSEL
 * sets the index without notifying. A negative m_selected means that no tab is selected.
 */
#include "TabControl.h"

#include "ControlSupport.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::controls {

namespace {

constexpr int kTabPadding = 6;
constexpr int kSelectedRise = 2;

} // namespace

TabControl::TabControl(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

int TabControl::rowHeight() const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, controlFont(m_window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    // Half of kTabPadding goes above the text and half below: a text height of 13 gives 13 + 6 + 2
    // + 2 = 23.
    return metrics.tmHeight + 2 * kTabPadding / 2 + kSelectedRise + 2;
}

RECT TabControl::tabRect(int index) const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, controlFont(m_window));
    int left = kSelectedRise;
    RECT r{};
    // Each tab starts where the previous one ends, so the widths up to index must be summed. Texts
    // 30 and 40 pixels wide give tabs from 2 to 44 and from 44 to 96. A negative index returns an
    // empty rectangle.
    for (int i = 0; i <= index && i < count(); ++i) {
        SIZE size{};
        const std::string& text = m_items[static_cast<size_t>(i)].text;
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        const int width = size.cx + 2 * kTabPadding;
        r = RECT{left, kSelectedRise, left + width, rowHeight()};
        left += width;
    }
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return r;
}

int TabControl::tabAt(POINT point) const
{
    for (int i = 0; i < count(); ++i) {
        RECT r = tabRect(i);
        // The selected tab is tested with an enlarged outline that overlaps its neighbours, and
        // the lower index wins there. With tab 1 selected at 44 to 96, x = 43 still hits tab 0,
        // while x = 97 hits tab 1.
        if (i == m_selected)
            InflateRect(&r, kSelectedRise, kSelectedRise);
        if (PtInRect(&r, point))
            return i;
    }
    return -1;
}

void TabControl::choose(int index)
{
    if (!valid(index) || index == m_selected)
        return;
    NMHDR header;
    // m_selected is still the old tab during this call and already the new one during
    // TCN_SELCHANGE, so a parent can ask TCM_GETCURSEL in both to hide one page and show the
    // other.
    if (notifyParent(m_window, header, TCN_SELCHANGING))
        return; // the page refused to be left
    m_selected = index;
    InvalidateRect(m_window, nullptr, TRUE);
    notifyParent(m_window, header, TCN_SELCHANGE);
}

LRESULT TabControl::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(wParam);
    auto* item = reinterpret_cast<TCITEMA*>(lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TCM_INSERTITEMA: {
        if (!item)
            return -1;
        // Positions out of range are pulled in: a negative one inserts at the front, one past the
        // end appends.
        const int at = std::clamp(index, 0, count());
        Item stored;
        if ((item->mask & TCIF_TEXT) && item->pszText)
            stored.text = item->pszText;
        if (item->mask & TCIF_IMAGE)
            stored.image = item->iImage;
        if (item->mask & TCIF_PARAM)
            stored.data = item->lParam;
        m_items.insert(m_items.begin() + at, stored);
        // Keeps the same tab selected: with 2 selected, an insertion at 1 makes it 3. If there was
        // no selection, tab 0 becomes selected without a notification.
        if (m_selected < 0)
            m_selected = 0;
        else if (m_selected >= at)
            ++m_selected;
        InvalidateRect(m_window, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
        if (!item || !valid(index))
            return FALSE;
        Item& stored = m_items[static_cast<size_t>(index)];
        if (message == TCM_SETITEMA) {
            // Fields outside the mask keep their stored values, and a null text pointer leaves the
            // text unchanged.
            if ((item->mask & TCIF_TEXT) && item->pszText)
                stored.text = item->pszText;
            if (item->mask & TCIF_IMAGE)
                stored.image = item->iImage;
            if (item->mask & TCIF_PARAM)
                stored.data = item->lParam;
            InvalidateRect(m_window, nullptr, TRUE);
            return TRUE;
        }
        if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            // cchTextMax includes the terminator: with 4, "General" comes back as "Gen".
            const size_t n = std::min(stored.text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, stored.text.data(), n);
            item->pszText[n] = '\0';
        }
        if (item->mask & TCIF_IMAGE)
            item->iImage = stored.image;
        if (item->mask & TCIF_PARAM)
            item->lParam = stored.data;
        return TRUE;
    }
    case TCM_DELETEITEM:
        if (!valid(index))
            return FALSE;
        m_items.erase(m_items.begin() + index);
        // Pulls the selection back when it would lie past the end; once no tab is left this yields
        // -1.
        if (m_selected >= count())
            m_selected = count() - 1;
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        m_items.clear();
        m_selected = -1;
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMCOUNT:
        return count();
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        return m_selected;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        if (!valid(index))
            return -1;
        const int old = std::exchange(m_selected, index);
        InvalidateRect(m_window, nullptr, TRUE);
        return old;
    }
    case TCM_GETITEMRECT:
        if (!valid(index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = tabRect(index);
        return TRUE;
    case TCM_HITTEST: {
        auto* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!hit)
            return -1;
        const int at = tabAt(hit->pt);
        hit->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        return at;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        // Between the window and the page: the tab row and a two-pixel border.
        const int top = rowHeight();
        // The two directions undo each other. With a row height of 23, the window rectangle 0, 0,
        // 200, 100 gives the page 2, 25, 198, 98, and that page with wParam set gives the window
        // rectangle again.
        if (wParam) {
            r->top -= top;
            InflateRect(r, 2, 2);
        } else {
            r->top += top;
            InflateRect(r, -2, -2);
        }
        return 0;
    }
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_SETIMAGELIST:
        // The previous list goes back to the sender; the control destroys neither list.
        return reinterpret_cast<LRESULT>(std::exchange(m_images, reinterpret_cast<HIMAGELIST>(lParam)));
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_images);
    case TCM_SETITEMSIZE:
    case TCM_SETPADDING:
        return 0;
    case WM_LBUTTONDOWN: {
        const int at = tabAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (at >= 0) {
            // Focus moves before the selection, so m_focused is already updated when choose
            // notifies the parent. A click on the selected tab still takes the focus, although
            // choose then returns at once.
            if (!hasStyle(m_window, TCS_FOCUSNEVER))
                SetFocus(m_window);
            choose(at);
        }
        return 0;
    }
    case WM_KEYDOWN:
        // There is no wrap-around: past either end choose gets an index that valid() rejects.
        if (wParam == VK_LEFT)
            choose(m_selected - 1);
        else if (wParam == VK_RIGHT)
            choose(m_selected + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_focused = message == WM_SETFOCUS;
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void TabControl::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Drawn before the tabs, because they must cover part of its top edge. With a row height of 23
    // that edge takes pixel rows 22 and 23.
    RECT panel{client.left, rowHeight() - 1, client.right, client.bottom};
    DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int i = 0; i < count(); ++i) {
        RECT r = tabRect(i);
        const bool selected = i == m_selected;
        // An ordinary tab ends with row 22 in that example. The selected one reaches row 23 as
        // well, so its fill hides both rows of the panel's edge beneath it.
        if (selected) {
            InflateRect(&r, kSelectedRise, 0);
            r.top -= kSelectedRise;
            r.bottom += 1; // joined to the panel
        }
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        const std::string& text = m_items[static_cast<size_t>(i)].text;
        // A copy, so that shrinking it for the focus rectangle leaves the outline in r as it was.
        RECT label = r;
        DrawTextA(
            dc, text.c_str(), static_cast<int>(text.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && m_focused) {
            InflateRect(&label, -3, -3);
            DrawFocusRect(dc, &label);
        }
    }
}

} // namespace platform::controls
