/*
 * Turns the messages of one list-box window into changes to a vector of items, a single selected
 * index and the index of the first row shown. Each message enters through handle, which answers
 * queries directly and passes changes to insert, setSelection and scrollTo. Those keep the scroll
 * bar and the repaint in step with the data. A choice made by mouse or keyboard is reported
 * through notify, while one made by an LB_ message is not. Painting and hit testing both place
 * rows from m_top and itemHeight, so a change to one has to be matched in the other.
 */
#include "ListBox.h"

#include "ControlSupport.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

ListBox::ListBox(HWND window, const CREATESTRUCTA& create)
    : m_window(window)
    , m_verticalBar((static_cast<DWORD>(create.style) & WS_VSCROLL) != 0)
{
    // Without LBS_COMBOBOX, lpCreateParams is whatever the creator passed and must not be read as
    // a window.
    if (static_cast<DWORD>(create.style) & LBS_COMBOBOX)
        m_combo = static_cast<HWND>(create.lpCreateParams);
}

// Measures the font afresh on every call, so a new font counts at once and no cached height can go
// stale. A font 16 pixels tall gives rows of 18. The result is at least 1 because visibleCount and
// itemAt divide by it.
int ListBox::itemHeight() const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, controlFont(m_window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return std::max(1, static_cast<int>(metrics.tmHeight) + 2);
}

// Counts only rows that fit whole: 100 pixels with rows of 18 give 5, although paint also draws
// the part of a sixth. The minimum of 1 keeps scrolling workable in a window lower than one row.
int ListBox::visibleCount() const
{
    const RECT r = clientRect(m_window);
    return std::max(1, (r.bottom - r.top) / itemHeight());
}

void ListBox::notify(WORD code)
{
    // The combo box is told whether or not LBS_NOTIFY is set; that style matters only for a list
    // that reports to its parent.
    if (m_combo) {
        SendMessageA(m_combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(m_window));
        return;
    }
    if (hasStyle(m_window, LBS_NOTIFY))
        notifyCommand(m_window, code);
}

// Puts the text before the given row and answers where it landed. An index outside 0 to count()
// appends, which is how LB_ADDSTRING asks for the end with -1.
int ListBox::insert(int index, std::string text)
{
    if (index < 0 || index > count())
        index = count();
    m_items.insert(m_items.begin() + index, Item{std::move(text), 0});
    // The selection stays on its item: with row 2 selected, an insertion at 1 makes it 3. No
    // selection is -1 and stays so, since index is at least 0 here.
    if (m_selected >= index)
        ++m_selected;
    updateScrollBar();
    InvalidateRect(m_window, nullptr, TRUE);
    return index;
}

int ListBox::find(int after, std::string_view text, bool exact) const
{
    // The search starts after `after` and wraps round to it; -1 starts at the top.
    const int n = count();
    if (n == 0)
        return static_cast<int>(LB_ERR);
    // With 5 rows and after = 3 the order is 4, 0, 1, 2, 3, so the starting row is tried last and
    // is found again when nothing else matches. With after = 4, first is 5 and the remainder
    // brings it back to 0.
    const int first = (after < 0 || after >= n) ? 0 : after + 1;
    for (int i = 0; i < n; ++i) {
        const int at = (first + i) % n;
        const std::string& item = m_items[static_cast<size_t>(at)].text;
        if (exact ? utf8::compareNoCase(item, text) == 0 : utf8::startsWithNoCase(item, text))
            return at;
    }
    return static_cast<int>(LB_ERR);
}

// Collects characters into a prefix and selects the row it leads to. Typing "b" then "e" within
// the pause looks for "be"; typing "b" twice looks for "bb" first and, if there is none, moves to
// the next row with "b". The character is UTF-8 and may be several bytes long, so lengths are
// compared with character.size() and not with 1.
void ListBox::typeAhead(const std::string& character)
{
    const DWORD now = GetTickCount();
    // The unsigned subtraction gives the right distance even when the tick count has wrapped round
    // to zero between two keys.
    const bool goingOn = !m_typed.empty() && now - m_typedAt <= kTypeAheadPause;
    m_typedAt = now;
    m_typed = goingOn ? m_typed + character : character;
    // The whole prefix typed, from the selected row on, so that the row already found stays
    // while it still matches.
    int found = m_typed.size() > character.size() ? find(m_selected - 1, m_typed, false) : LB_ERR;
    // One character pressed again and again steps through the rows that begin with it.
    bool repeated = found == LB_ERR;
    // Walks the prefix in steps of one character. "aab" with "b" just typed fails at the first
    // step, so a mistyped prefix leaves the selection alone.
    for (size_t at = 0; repeated && at < m_typed.size(); at += character.size())
        repeated = m_typed.compare(at, character.size(), character) == 0;
    // Starting from the selected row itself makes the search begin one below it, which is what
    // moves a repeated key onward.
    if (found == LB_ERR && (repeated || m_typed.size() == character.size()))
        found = find(m_selected, character, false);
    if (found != LB_ERR)
        setSelection(found, true);
}

// Finds the row by height alone; x is not looked at. The test for y is needed because division
// rounds towards zero: -5 / 18 is 0 and would otherwise name the top row.
int ListBox::itemAt(POINT point) const
{
    const int index = m_top + point.y / itemHeight();
    return point.y >= 0 && valid(index) ? index : -1;
}

// Has to follow a change to the items, to m_top or to the window's height. The range is inclusive:
// 10 items with 4 visible give 0 to 9 and a page of 4, so the last position is 6, the same limit
// scrollTo uses.
void ListBox::updateScrollBar()
{
    if (!m_verticalBar)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(0, count() - 1);
    info.nPage = static_cast<UINT>(visibleCount());
    info.nPos = m_top;
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
}

void ListBox::scrollTo(int top)
{
    // Stops with the last row at the bottom. When the items all fit, the upper limit is 0 and the
    // list cannot scroll.
    top = std::clamp(top, 0, std::max(0, count() - visibleCount()));
    if (top == m_top)
        return;
    m_top = top;
    updateScrollBar();
    InvalidateRect(m_window, nullptr, TRUE);
}

// Scrolls by the least that brings the row in: from top 0 with 4 rows visible, row 9 needs top 6.
// An index of -1, as setSelection passes when it clears, does nothing.
void ListBox::ensureVisible(int index)
{
    if (!valid(index))
        return;
    if (index < m_top)
        scrollTo(index);
    else if (index >= m_top + visibleCount())
        scrollTo(index - visibleCount() + 1);
}

// The one way by which messages choose a row. An index that names no row clears the selection, and
// choosing the current row again neither repaints nor notifies. The new index is stored before
// LBN_SELCHANGE goes out, so an owner asking for LB_GETCURSEL in its handler gets the new row.
void ListBox::setSelection(int index, bool byPerson)
{
    if (!valid(index))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    ensureVisible(index);
    InvalidateRect(m_window, nullptr, TRUE);
    if (byPerson)
        notify(LBN_SELCHANGE);
}

LRESULT ListBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both readings are made before the message is known; each case uses only those that its
    // message really carries.
    const auto* text = reinterpret_cast<const char*>(lParam);
    const int index = static_cast<int>(wParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: {
        std::string item = text ? text : "";
        if (!hasStyle(m_window, LBS_SORT))
            return insert(-1, std::move(item));
        // The upper bound places a new text after the ones equal to it, so equal texts keep the
        // order in which they came. The binary search relies on the rows already being in
        // compareNoCase order.
        auto at = std::ranges::upper_bound(
            m_items, item,
            [](const std::string& a, const std::string& b) { return utf8::compareNoCase(a, b) < 0; },
            &Item::text);
        return insert(static_cast<int>(at - m_items.begin()), std::move(item));
    }
    case LB_INSERTSTRING:
        // An index past the end is refused here, while a negative one goes on to insert, which
        // appends.
        if (index > count())
            return LB_ERR;
        return insert(index, text ? text : "");
    case LB_DELETESTRING:
        if (!valid(index))
            return LB_ERR;
        m_items.erase(m_items.begin() + index);
        // Deleting the selected row leaves none selected, without a notification. Deleting one
        // above it moves the index along: selection 3 becomes 2 when row 1 goes.
        if (m_selected == index)
            m_selected = -1;
        else if (m_selected > index)
            --m_selected;
        m_top = std::clamp(m_top, 0, std::max(0, count() - 1));
        updateScrollBar();
        InvalidateRect(m_window, nullptr, TRUE);
        return count();
    case LB_RESETCONTENT:
        m_items.clear();
        m_selected = -1;
        // A prefix begun on the old rows must not run on into the new ones.
        m_typed.clear();
        m_top = 0;
        updateScrollBar();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT:
        return count();
    case LB_GETTEXT: {
        if (!valid(index) || !lParam)
            return LB_ERR;
        const std::string& item = m_items[static_cast<size_t>(index)].text;
        // The message carries no buffer size: the caller provides LB_GETTEXTLEN plus one bytes, as
        // the terminating zero is copied too.
        std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
        return static_cast<LRESULT>(item.size());
    }
    case LB_GETTEXTLEN:
        return valid(index) ? static_cast<LRESULT>(m_items[static_cast<size_t>(index)].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
        return valid(index) ? m_items[static_cast<size_t>(index)].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(index))
            return LB_ERR;
        m_items[static_cast<size_t>(index)].data = lParam;
        return 0;
    case LB_GETCURSEL:
        return m_selected;
    // Passing -1 clears the selection and still answers LB_ERR, because -1 is not a valid row.
    case LB_SETCURSEL:
        setSelection(index, false);
        return valid(index) ? index : LB_ERR;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return find(index, text ? text : "", message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int found = find(index, text ? text : "", false);
        if (found != LB_ERR)
            setSelection(found, false);
        return found;
    }
    case LB_GETSEL:
        return valid(index) ? (index == m_selected ? 1 : 0) : LB_ERR;
    case LB_GETCARETINDEX:
        return m_selected < 0 ? 0 : m_selected;
    case LB_GETTOPINDEX:
        return m_top;
    // Row 0 is accepted even in an empty list, where it is the only top there is.
    case LB_SETTOPINDEX:
        if (!valid(index) && index != 0)
            return LB_ERR;
        scrollTo(index);
        return 0;
    case LB_GETITEMHEIGHT:
        return itemHeight();
    case LB_GETITEMRECT: {
        if (!valid(index) || !lParam)
            return LB_ERR;
        const RECT client = clientRect(m_window);
        // Rows scrolled off the top get negative positions: row 0 with m_top 3 and rows of 18
        // starts at -54.
        const int top = (index - m_top) * itemHeight();
        *reinterpret_cast<RECT*>(lParam) = RECT{client.left, top, client.right, top + itemHeight()};
        return 0;
    }
    // The high word is 1 when the point is on no row; the low word then names the last row, or 0
    // in an empty list.
    case LB_ITEMFROMPOINT: {
        const int at = itemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return at < 0 ? MAKELONG(static_cast<WORD>(std::max(0, count() - 1)), 1) : MAKELONG(at, 0);
    }
    case WM_LBUTTONDOWN: {
        if (m_combo)
            return 0; // the combo box keeps the mouse while its list is down
        if (GetFocus() != m_window)
            SetFocus(m_window);
        // Capture keeps the moves coming when the pointer leaves the window, so the selection
        // follows a drag until the button is released or the capture is lost.
        m_tracking = true;
        SetCapture(m_window);
        const int at = itemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (at >= 0)
            setSelection(at, true);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_tracking || m_combo) {
            const int at = itemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (at >= 0 && m_tracking)
                setSelection(at, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_tracking) {
            // Cleared before ReleaseCapture, which itself brings WM_CAPTURECHANGED back to this
            // window.
            m_tracking = false;
            ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (itemAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) >= 0)
            notify(LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        m_tracking = false;
        return 0;
    case WM_KEYDOWN: {
        int to = m_selected;
        switch (wParam) {
        case VK_UP:
            // With nothing selected, m_selected - 1 is -2 and the limit turns it into the first
            // row. In an empty list setSelection rejects the 0.
            to = std::max(0, m_selected - 1);
            break;
        case VK_DOWN:
            to = std::min(count() - 1, m_selected + 1);
            break;
        case VK_PRIOR:
            // A page keeps one row in common with the last: from row 10 with 4 visible, up goes to
            // 7 and down to 13.
            to = std::max(0, m_selected - visibleCount() + 1);
            break;
        case VK_NEXT:
            to = std::min(count() - 1, std::max(0, m_selected) + visibleCount() - 1);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count() - 1;
            break;
        default:
            return 0;
        }
        // Moving with the keys ends the typed prefix, so the next character starts a new search
        // from the new row.
        m_typed.clear();
        setSelection(to, true);
        return 0;
    }
    case WM_CHAR:
        // wParam is taken as a whole code point, up to 0x10FFFF. Control characters and DEL are
        // not text to search for.
        if (wParam >= 0x20 && wParam != 0x7F && wParam <= 0x10FFFF)
            typeAhead(utf8::encode(static_cast<char32_t>(wParam)));
        return 0;
    case WM_MOUSEWHEEL:
        // Three rows a notch, upwards for a positive delta. Multiplying first lets a wheel that
        // reports 40 at a time move one row each time.
        scrollTo(m_top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            scrollTo(m_top - 1);
            break;
        case SB_LINEDOWN:
            scrollTo(m_top + 1);
            break;
        case SB_PAGEUP:
            scrollTo(m_top - visibleCount());
            break;
        case SB_PAGEDOWN:
            scrollTo(m_top + visibleCount());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            scrollTo(HIWORD(wParam));
            break;
        case SB_TOP:
            scrollTo(0);
            break;
        case SB_BOTTOM:
            // Past the last possible top on purpose; scrollTo brings it back into range.
            scrollTo(count());
            break;
        default:
            break;
        }
        return 0;
    case WM_SETFOCUS:
        m_focused = true;
        InvalidateRect(m_window, nullptr, TRUE);
        notify(LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_focused = false;
        InvalidateRect(m_window, nullptr, TRUE);
        notify(LBN_KILLFOCUS);
        return 0;
    case WM_SIZE:
        updateScrollBar();
        return DefWindowProcA(m_window, message, wParam, lParam);
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

void ListBox::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    HBRUSH background
        = m_combo ? GetSysColorBrush(COLOR_WINDOW) : askColors(m_window, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, background);
    gdiscope::Selection font(dc, controlFont(m_window));
    SetBkMode(dc, TRANSPARENT);
    const COLORREF textColor = GetSysColor(IsWindowEnabled(m_window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // Read once for the whole loop, since each call fetches a device context and measures the
    // font.
    const int height = itemHeight();
    for (int i = m_top; i < count(); ++i) {
        RECT row{client.left, (i - m_top) * height, client.right, (i - m_top + 1) * height};
        // A row that starts inside the window is drawn even if its lower part is cut off; the
        // first one wholly below ends the loop.
        if (row.top >= client.bottom)
            break;
        const bool selected = i == m_selected;
        if (selected)
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
        RECT label = row;
        label.left += 2;
        const std::string& text = m_items[static_cast<size_t>(i)].text;
        // DT_NOPREFIX draws an ampersand as itself instead of underlining the letter after it.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &label,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (selected && m_focused)
            DrawFocusRect(dc, &row);
    }
}

} // namespace platform::controls
