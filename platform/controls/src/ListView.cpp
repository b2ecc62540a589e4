/*
 * Runs a list-view window: its rows, columns, selection, scrolling, label editing and the LVM_
 * messages that reach them. Rows are held in m_rows, except with LVS_OWNERDATA, where only a count
 * and the set of selected indices are kept and the parent is asked for the content. Messages enter
 * through handle; mouse and keys lead through focusAndSelect to setState, which stores the change
 * and tells the parent. Column widths are kept by the header child window, which WM_CREATE makes,
 * so column work needs that message first. Report view scrolls by rows and icon views by pixels,
 * and itemRect turns either into the rectangles that hit testing, scrolling and invalidation
 * share.
 */
#include "ListView.h"

#include "ControlClass.h"
#include "ControlSupport.h"
#include "Header.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::controls {

namespace {

constexpr int kIconSpacing = 16;
// Size of the buffer offered to the owner for the text of one cell, terminating zero included.
constexpr int kDispInfoLength = 260;

// The sign bit of GetKeyState says whether the key is down; the lowest bit is only the toggle
// state and must not count.
bool keyHeld(int key)
{
    return GetKeyState(key) < 0;
}

// The label edit passes Enter, Escape and the loss of focus on to its list view.
LRESULT labelEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    // beginLabelEdit leaves the edit's former window procedure in this property, and messages not
    // dealt with here go on to it.
    auto proc = reinterpret_cast<WNDPROC>(GetPropA(edit, "ListViewEditProc"));
    ListView* list = ControlClass<ListView>::find(GetParent(edit));
    // endLabelEdit clears the list's edit handle before it destroys the window, so the messages of
    // that destruction do not start another ending.
    if (list && list->labelEdit() == edit) {
        // Enter keeps the text and Escape drops it. The edit no longer exists after endLabelEdit,
        // so the key must not be passed on to its old procedure.
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            list->endLabelEdit(wParam == VK_RETURN);
            return 0;
        }
        if (message == WM_CHAR && (wParam == '\r' || wParam == 27))
            return 0;
        // In a dialog, Enter and Escape would otherwise go to the default and cancel buttons and
        // never arrive here.
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS | CallWindowProcA(proc, edit, message, wParam, lParam);
        if (message == WM_KILLFOCUS) {
            // The edit deals with the loss of focus first, because endLabelEdit then destroys it.
            const LRESULT r = CallWindowProcA(proc, edit, message, wParam, lParam);
            list->endLabelEdit(true);
            return r;
        }
    }
    // Once endLabelEdit has removed the property, the last messages of the window fall to the
    // default procedure.
    return proc ? CallWindowProcA(proc, edit, message, wParam, lParam)
                : DefWindowProcA(edit, message, wParam, lParam);
}

} // namespace

ListView::ListView(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

// ---- Model ------------------------------------------------------------------------------

bool ListView::ownerData() const
{
    return hasStyle(m_window, LVS_OWNERDATA);
}

// An owner-data list stores no rows, so its length is the number last given by LVM_SETITEMCOUNT.
int ListView::count() const
{
    return ownerData() ? m_ownerCount : static_cast<int>(m_rows.size());
}

// Puts an item's state together from two places: the stored bits and m_focused. The focus is kept
// as one index and not in the rows, so two rows cannot both claim it. An index out of range has
// state 0.
UINT ListView::stateOf(int item) const
{
    if (!valid(item))
        return 0;
    if (ownerData())
        return (m_ownerSelected.count(item) ? LVIS_SELECTED : 0) | (item == m_focused ? LVIS_FOCUSED : 0);
    return m_rows[static_cast<size_t>(item)].state | (item == m_focused ? LVIS_FOCUSED : 0);
}

// Changes only the bits in mask; the others keep their value. Other rows that must give up the
// selection or the focus are changed first, by calling this method for them, so the parent hears
// of the losses before the gain. LVN_ITEMCHANGED goes out after the new state is stored, with the
// state before and after.
void ListView::setState(int item, UINT state, UINT mask, bool notifyChange)
{
    if (!valid(item))
        return;
    const UINT before = stateOf(item);
    const UINT after = (before & ~mask) | (state & mask);
    // Nothing is sent when nothing changes.
    if (before == after)
        return;
    // With LVS_SINGLESEL a new selection first clears the others. Clearing a row during the walk
    // is harmless, as nextItem searches on from an index and holds no iterator.
    if ((mask & LVIS_SELECTED) && (after & LVIS_SELECTED) && hasStyle(m_window, LVS_SINGLESEL))
        for (int other = nextItem(-1, LVNI_SELECTED); other >= 0; other = nextItem(other, LVNI_SELECTED))
            if (other != item)
                setState(other, 0, LVIS_SELECTED, notifyChange);
    if (mask & LVIS_FOCUSED) {
        if (after & LVIS_FOCUSED) {
            if (m_focused >= 0 && m_focused != item)
                setState(m_focused, 0, LVIS_FOCUSED, notifyChange);
            m_focused = item;
        } else if (m_focused == item) {
            m_focused = -1;
        }
    }
    // For an owner-data list the selection is the only bit with a place to be stored; other bits
    // in the mask have no lasting effect.
    if (ownerData()) {
        if (after & LVIS_SELECTED)
            m_ownerSelected.insert(item);
        else
            m_ownerSelected.erase(item);
    } else {
        m_rows[static_cast<size_t>(item)].state = after & ~LVIS_FOCUSED;
    }
    invalidateItem(item);
    if (notifyChange) {
        NMLISTVIEW change;
        change.iItem = item;
        change.uChanged = LVIF_STATE;
        change.uOldState = before;
        change.uNewState = after;
        change.lParam = ownerData() ? 0 : m_rows[static_cast<size_t>(item)].data;
        notify(LVN_ITEMCHANGED, change.hdr);
    }
}

void ListView::setStateOfAll(UINT state, UINT mask, bool notifyChange)
{
    if ((mask & LVIS_SELECTED) && !(state & LVIS_SELECTED)) {
        // Only the selected rows can change: a large owner-data list is not walked.
        for (int item = nextItem(-1, LVNI_SELECTED); item >= 0; item = nextItem(item, LVNI_SELECTED))
            setState(item, state, mask, notifyChange);
        // The focused row need not be selected, so the walk above may have passed it by.
        if ((mask & LVIS_FOCUSED) && m_focused >= 0)
            setState(m_focused, 0, LVIS_FOCUSED, notifyChange);
        return;
    }
    for (int item = 0; item < count(); ++item)
        setState(item, state, mask, notifyChange);
}

// Gives the text of a cell and, if asked, the row's image. What the list does not hold itself,
// marked by a callback text or a callback image or by owner data, is asked for with
// LVN_GETDISPINFO each time and not stored.
std::string ListView::cellText(int item, int subItem, int* image)
{
    if (!valid(item))
        return {};
    bool ask = ownerData();
    std::string text;
    if (!ask) {
        const Row& row = m_rows[static_cast<size_t>(item)];
        const auto at = static_cast<size_t>(subItem);
        // A row may hold fewer texts than there are columns; a cell past its end is empty and is
        // not asked for because of its text.
        if (at < row.texts.size()) {
            text = row.texts[at];
            ask = row.callback[at];
        }
        if (image)
            *image = row.image;
        if (!ask && (!image || row.image != I_IMAGECALLBACK))
            return text;
    }
    NMLVDISPINFOA info;
    // Zeroed, so an owner that leaves the buffer untouched gives an empty text.
    char buffer[kDispInfoLength] = {};
    // The image belongs to the row as a whole and is requested only together with sub-item 0.
    info.item.mask = LVIF_TEXT | (image && subItem == 0 ? LVIF_IMAGE : 0);
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = kDispInfoLength;
    info.item.lParam = ownerData() ? 0 : m_rows[static_cast<size_t>(item)].data;
    notify(LVN_GETDISPINFOA, info.hdr);
    if (image && subItem == 0)
        *image = info.item.iImage;
    // An owner may answer with no text, or with the callback marker, which is not a string and
    // must not be read as one.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA)
        return {};
    // The owner may answer with a text of its own rather than fill the buffer.
    const size_t length
        = info.item.pszText == buffer ? strnlen(buffer, kDispInfoLength) : std::strlen(info.item.pszText);
    return std::string(info.item.pszText, length);
}

// Stores a new row, moves the indices that point past it and then tells the parent. Answers the
// index used, or -1 for an owner-data list, which has no rows to insert.
int ListView::insertItem(const LVITEMA& item)
{
    if (ownerData())
        return -1;
    // An index past the end appends, so a caller can pass a very large number without knowing the
    // count.
    const int at = std::clamp(item.iItem, 0, count());
    Row row;
    // One text at least, so that sub-item 0 exists even before the first column is made. The
    // callback flags have the same length as the texts and are indexed alike.
    row.texts.assign(static_cast<size_t>(std::max(1, columnCount())), std::string());
    row.callback.assign(row.texts.size(), false);
    if ((item.mask & LVIF_TEXT) && item.pszText) {
        if (item.pszText == LPSTR_TEXTCALLBACKA)
            row.callback[0] = true;
        else
            row.texts[0] = item.pszText;
    }
    if (item.mask & LVIF_IMAGE)
        row.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    // The focus bit is left out here because it is kept in m_focused, which is set below.
    if (item.mask & LVIF_STATE)
        row.state = item.state & item.stateMask & ~LVIS_FOCUSED;
    m_rows.insert(m_rows.begin() + at, std::move(row));
    // Focus and mark stay with their rows: focus 3 becomes 4 after an insertion at 1. The value -1
    // for none is never moved, as at is not negative.
    if (m_focused >= at)
        ++m_focused;
    if (m_mark >= at)
        ++m_mark;
    if ((item.mask & LVIF_STATE) && (item.state & item.stateMask & LVIS_FOCUSED))
        m_focused = at;
    NMLISTVIEW inserted;
    inserted.iItem = at;
    notify(LVN_INSERTITEM, inserted.hdr);
    updateScrollBars();
    InvalidateRect(m_window, nullptr, TRUE);
    return at;
}

// Applies the fields named in the mask. State goes through setState and so notifies the parent; in
// an owner-data list that is all there is to store, and the call still succeeds.
bool ListView::setItem(const LVITEMA& item)
{
    if (!valid(item.iItem) || item.iSubItem < 0)
        return false;
    if (item.mask & LVIF_STATE)
        setState(item.iItem, item.state, item.stateMask, true);
    if (ownerData())
        return true;
    // Taken only after setState, whose notification runs code of the parent that may insert rows
    // and so move the vector's contents.
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    const auto at = static_cast<size_t>(item.iSubItem);
    if ((item.mask & LVIF_TEXT) && item.pszText) {
        // A sub-item past the end lengthens the row: setting sub-item 3 in a row with one text
        // makes four, the ones between empty. Both vectors must grow together.
        if (at >= row.texts.size()) {
            row.texts.resize(at + 1);
            row.callback.resize(at + 1, false);
        }
        // A callback marker replaces any stored text, so cellText asks the parent from then on.
        row.callback[at] = item.pszText == LPSTR_TEXTCALLBACKA;
        row.texts[at] = row.callback[at] ? std::string() : std::string(item.pszText);
    }
    // Image and item data belong to the whole row and are ignored when the call is about another
    // sub-item.
    if (item.iSubItem == 0) {
        if (item.mask & LVIF_IMAGE)
            row.image = item.iImage;
        if (item.mask & LVIF_PARAM)
            row.data = item.lParam;
    }
    invalidateItem(item.iItem);
    return true;
}

// Fills in the fields the mask asks for. The text comes through cellText, so a callback is
// resolved by asking the parent, while the image is handed out as stored and may be
// I_IMAGECALLBACK. For an owner-data list image and item data are left as the caller set them.
bool ListView::getItem(LVITEMA& item)
{
    if (!valid(item.iItem))
        return false;
    if (item.mask & LVIF_STATE)
        item.state = stateOf(item.iItem) & item.stateMask;
    if (!ownerData()) {
        const Row& row = m_rows[static_cast<size_t>(item.iItem)];
        if (item.mask & LVIF_PARAM)
            item.lParam = row.data;
        if (item.mask & LVIF_IMAGE)
            item.iImage = row.image;
    }
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::string text = cellText(item.iItem, item.iSubItem);
        // One byte is kept for the terminating zero: with cchTextMax 10 and a text of 20 bytes,
        // the limit handed to utf8::snap is 9.
        const size_t n = utf8::snap(text, std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1)));
        std::memcpy(item.pszText, text.data(), n);
        item.pszText[n] = '\0';
    }
    return true;
}

// Removes one row and moves focus, mark and scroll position to suit. An owner-data list refuses,
// since its length changes only by LVM_SETITEMCOUNT or by deleting everything.
bool ListView::deleteItem(int item)
{
    if (!valid(item) || ownerData())
        return false;
    NMLISTVIEW deleted;
    deleted.iItem = item;
    deleted.lParam = m_rows[static_cast<size_t>(item)].data;
    // Sent while the row still exists, with its item data, so the parent can release what the data
    // stands for and can still ask about the item.
    notify(LVN_DELETEITEM, deleted.hdr);
    m_rows.erase(m_rows.begin() + item);
    // A focus on the deleted row is lost; one below it moves up, from 5 to 4 when row 2 goes.
    if (m_focused == item)
        m_focused = -1;
    else if (m_focused > item)
        --m_focused;
    if (m_mark == item)
        m_mark = -1;
    else if (m_mark > item)
        --m_mark;
    // The position is corrected first because updateScrollBars passes it on to the bar as it is.
    keepScrollInRange();
    updateScrollBars();
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

void ListView::deleteAll()
{
    NMLISTVIEW all;
    all.iItem = -1;
    // An answer of TRUE asks for no LVN_DELETEITEM for each item.
    const bool quietly = notify(LVN_DELETEALLITEMS, all.hdr) != 0;
    if (!quietly && !ownerData())
        for (int i = 0; i < count(); ++i) {
            NMLISTVIEW deleted;
            deleted.iItem = i;
            deleted.lParam = m_rows[static_cast<size_t>(i)].data;
            notify(LVN_DELETEITEM, deleted.hdr);
        }
    // The rows go only after the notifications, which read their item data. The sideways position
    // is left alone, as the columns stay.
    m_rows.clear();
    m_ownerCount = 0;
    m_ownerSelected.clear();
    m_focused = m_mark = -1;
    m_top = m_scrollY = 0;
    updateScrollBars();
    InvalidateRect(m_window, nullptr, TRUE);
}

// Finds the next item after start whose state has all the wanted bits; start -1 includes item 0.
// With no state flag each item matches, so the call just steps through the list. Answers -1 when
// there is no further one.
int ListView::nextItem(int start, UINT flags) const
{
    const UINT wanted
        = ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0) | ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0);
    const int n = count();
    if (flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
        // Above and below move by a whole line of the grid: with 4 items to a line, below item 7
        // comes 11, then 15. Left and right go by index and so pass over the end of a line.
        const int step = (flags & LVNI_ABOVE) ? -itemsPerLine()
            : (flags & LVNI_BELOW)            ? itemsPerLine()
            : (flags & LVNI_TOLEFT)           ? -1
                                              : 1;
        for (int i = start + step; i >= 0 && i < n; i += step)
            if ((stateOf(i) & wanted) == wanted)
                return i;
        return -1;
    }
    // At most one item has the focus, so no walk is needed.
    if (wanted == LVIS_FOCUSED)
        return m_focused > start ? m_focused : -1;
    if (ownerData() && (wanted & LVIS_SELECTED)) {
        // The set is ordered, so the next selected index is found without visiting the unselected
        // ones between. The state is tested again because the focus may be wanted too.
        for (auto it = m_ownerSelected.upper_bound(start); it != m_ownerSelected.end(); ++it)
            if ((stateOf(*it) & wanted) == wanted)
                return *it;
        return -1;
    }
    for (int i = start + 1; i < n; ++i)
        if ((stateOf(i) & wanted) == wanted)
            return i;
    return -1;
}

// Searches the rows after start by item data or by text, through cellText so that callback texts
// are found too. An owner-data list hands the question to the parent, with the first index to look
// at.
int ListView::find(int start, const LVFINDINFOA& info)
{
    if (ownerData()) {
        NMLVFINDITEMA ask;
        ask.iStart = start + 1;
        ask.lvfi = info;
        return static_cast<int>(notify(LVN_ODFINDITEMA, ask.hdr));
    }
    const int n = count();
    for (int step = 0; step < n; ++step) {
        // With 5 rows and start 3 the order is 4, 0, 1, 2, 3. Without LVFI_WRAP the search ends
        // before it would return to 0.
        const int i = (start + 1 + step) % n;
        if (!(info.flags & LVFI_WRAP) && start + 1 + step >= n)
            break;
        if ((info.flags & LVFI_PARAM) && m_rows[static_cast<size_t>(i)].data == info.lParam)
            return i;
        if ((info.flags & (LVFI_STRING | LVFI_PARTIAL)) && info.psz) {
            const std::string text = cellText(i, 0);
            if ((info.flags & LVFI_PARTIAL) ? utf8::startsWithNoCase(text, info.psz)
                                            : utf8::compareNoCase(text, info.psz) == 0)
                return i;
        }
    }
    return -1;
}

// Orders the rows by the caller's function, which is given the item data of two rows and not their
// indices. The selection is stored in the rows and moves with them; the focus is only an index and
// has to be lent to its row for the sort.
bool ListView::sort(PFNLVCOMPARE compare, LPARAM data)
{
    if (ownerData() || !compare)
        return false;
    // The focus travels with its row.
    if (m_focused >= 0)
        m_rows[static_cast<size_t>(m_focused)].state |= LVIS_FOCUSED;
    // Stable, so rows that compare equal keep their order and sorting by one column after another
    // builds up.
    std::stable_sort(m_rows.begin(), m_rows.end(),
        [&](const Row& a, const Row& b) { return compare(a.data, b.data, data) < 0; });
    m_focused = -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].state & LVIS_FOCUSED) {
            // The bit is taken out again at once, so that m_focused remains the only record of the
            // focus.
            m_rows[i].state &= ~LVIS_FOCUSED;
            m_focused = static_cast<int>(i);
        }
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

// ---- Columns ----------------------------------------------------------------------------

int ListView::columnCount() const
{
    return static_cast<int>(m_columns.size());
}

// Asks the header each time, so a width dragged by a person counts without being copied. A column
// the header does not know is 0 wide.
int ListView::columnWidth(int column) const
{
    HDITEMA item;
    item.mask = HDI_WIDTH;
    return SendMessageA(m_header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item))
        ? item.cxy
        : 0;
}

// Answers a client position that includes the sideways scrolling: with widths 100, 50 and 80 and
// 30 pixels scrolled, column 2 starts at 120.
int ListView::columnLeft(int column) const
{
    int left = -m_scrollX;
    for (int i = 0; i < column; ++i)
        left += columnWidth(i);
    return left;
}

// Adds the column to the header and to m_columns at the same index; the two lists must stay
// parallel, because one index is used for both.
int ListView::insertColumn(int at, const LVCOLUMNA& column)
{
    at = std::clamp(at, 0, columnCount());
    HDITEMA item;
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
    item.cxy = (column.mask & LVCF_WIDTH) ? column.cx : 50;
    // The header receives only the alignment bits. The full format stays in m_columns, from which
    // LVM_GETCOLUMN answers.
    item.fmt = ((column.mask & LVCF_FMT) ? column.fmt : LVCFMT_LEFT) & HDF_JUSTIFYMASK;
    item.fmt |= HDF_STRING;
    item.pszText = (column.mask & LVCF_TEXT) && column.pszText ? column.pszText : const_cast<char*>("");
    SendMessageA(m_header, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    Column stored;
    stored.format = (column.mask & LVCF_FMT) ? column.fmt : LVCFMT_LEFT;
    // Without a sub-item of its own, a column takes the position at which it was inserted.
    stored.subItem = (column.mask & LVCF_SUBITEM) ? column.iSubItem : at;
    m_columns.insert(m_columns.begin() + at, stored);
    updateScrollBars();
    InvalidateRect(m_window, nullptr, TRUE);
    return at;
}

// Places the header over the rows and shows it in report view only. Scrolling sideways moves the
// whole window to the left, so it must also be wider: 300 pixels of client scrolled by 50 need at
// least 350, starting at -50, to reach the right edge.
void ListView::layoutHeader()
{
    const RECT client = clientRect(m_window);
    const bool shown = reportView() && !hasStyle(m_window, LVS_NOCOLUMNHEADER);
    int total = 0;
    for (int i = 0; i < columnCount(); ++i)
        total += columnWidth(i);
    SetWindowPos(m_header, nullptr, -m_scrollX, 0, std::max<int>(client.right + m_scrollX, total + 40),
        Header::height(m_header), SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// ---- Geometry ---------------------------------------------------------------------------

bool ListView::reportView() const
{
    return (styleOf(m_window) & LVS_TYPEMASK) == LVS_REPORT;
}

int ListView::headerHeight() const
{
    return reportView() && !hasStyle(m_window, LVS_NOCOLUMNHEADER) ? Header::height(m_header) : 0;
}

// The taller of text and small image decides: text of 16 gives 18, and an image of 32 gives 33.
// The result is at least 2 even if no metrics come back, which matters because callers divide by
// it.
int ListView::rowHeight() const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, controlFont(m_window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    int imageWidth = 0;
    int imageHeight = 0;
    if (m_smallImages)
        ImageList_GetIconSize(m_smallImages, &imageWidth, &imageHeight);
    return std::max(static_cast<int>(metrics.tmHeight) + 2, imageHeight + 1);
}

// The size of one grid cell in the icon views: the icon, two lines of text and 12 pixels of
// spacing. An icon of 32 and a row height of 18 give 75 by 76; the minimum width of 75 leaves room
// for the label.
SIZE ListView::cellSize() const
{
    int width = 32;
    int height = 32;
    if (m_normalImages)
        ImageList_GetIconSize(m_normalImages, &width, &height);
    return SIZE{std::max(width + kIconSpacing, 75), height + 2 * (rowHeight() - 2) + 12};
}

// A report has one item to a line, which lets the same arithmetic serve both kinds of view. A grid
// has as many as fit whole, 4 cells of 75 in 330 pixels, and at least one.
int ListView::itemsPerLine() const
{
    if (reportView())
        return 1;
    const RECT client = clientRect(m_window);
    return std::max(1, static_cast<int>(client.right / cellSize().cx));
}

// Counts items, not lines, and only those on lines that fit whole. A client height of 200 with a
// header of 20 and rows of 18 gives 10.
int ListView::perPage() const
{
    const RECT client = clientRect(m_window);
    if (reportView())
        return std::max(1, (static_cast<int>(client.bottom) - headerHeight()) / rowHeight());
    return std::max(1, static_cast<int>(client.bottom / cellSize().cy)) * itemsPerLine();
}

// Page Down and Up move by the rows wholly shown less one, so the row left keeps one's place; a
// window showing one row or less still moves a whole row.
int ListView::pageStep() const
{
    const int line = itemsPerLine();
    // A grid with 4 items to a line and 12 to a page moves 2 lines, which is 8 items.
    return std::max(1, perPage() / line - 1) * line;
}

// A few rows a notch, but never so many that a row goes by without being seen.
int ListView::wheelRows() const
{
    // A page of 10 rows gives 3, a page of 3 gives 2, and a single row still gives 1.
    return std::clamp(perPage() / itemsPerLine() - 1, 1, 3);
}

// Computes where an item, or its icon or label, lies in client coordinates. Scrolled-off items get
// positions outside the visible part, which ensureVisible relies on. The index is not checked
// here, so callers do that where it matters.
RECT ListView::itemRect(int item, int part) const
{
    if (reportView()) {
        const int top = headerHeight() + (item - m_top) * rowHeight();
        int width = 0;
        for (int i = 0; i < columnCount(); ++i)
            width += columnWidth(i);
        RECT bounds{-m_scrollX, top, -m_scrollX + width, top + rowHeight()};
        const int firstWidth = columnCount() ? columnWidth(0) : bounds.right - bounds.left;
        int iconWidth = 0;
        int iconHeight = 0;
        if (m_smallImages)
            ImageList_GetIconSize(m_smallImages, &iconWidth, &iconHeight);
        const RECT icon{bounds.left, top, bounds.left + iconWidth, bounds.bottom};
        // The label takes what the icon leaves of the first column; the other columns have their
        // rectangles from subItemRect.
        const RECT label{icon.right, top, bounds.left + firstWidth, bounds.bottom};
        switch (part) {
        case LVIR_ICON:
            return icon;
        case LVIR_LABEL:
            return label;
        case LVIR_SELECTBOUNDS:
            // Without full-row selection only the first column is the selectable part.
            return (m_exStyle & LVS_EX_FULLROWSELECT) ? bounds
                                                      : RECT{icon.left, top, label.right, bounds.bottom};
        default:
            return bounds;
        }
    }
    const SIZE cell = cellSize();
    const int perLine = itemsPerLine();
    const int left = (item % perLine) * cell.cx;
    const int top = (item / perLine) * cell.cy - m_scrollY;
    int iconWidth = 32;
    int iconHeight = 32;
    if (m_normalImages)
        ImageList_GetIconSize(m_normalImages, &iconWidth, &iconHeight);
    // Halving the sum and the difference separately keeps the full icon width: a cell of 75 and an
    // icon of 32 give 21 to 53.
    const RECT icon{
        left + (cell.cx - iconWidth) / 2, top + 2, left + (cell.cx + iconWidth) / 2, top + 2 + iconHeight};
    const RECT label{left + 2, icon.bottom + 2, left + cell.cx - 2, top + cell.cy - 2};
    switch (part) {
    case LVIR_ICON:
        return icon;
    case LVIR_LABEL:
        return label;
    default:
        return RECT{left, top, left + cell.cx, top + cell.cy};
    }
}

// For sub-item 0 the bounds are those of the whole row, not of the first column. For the others
// the part is ignored and the whole cell is given.
RECT ListView::subItemRect(int item, int subItem, int part) const
{
    RECT r = itemRect(item, LVIR_BOUNDS);
    if (subItem <= 0 || !reportView())
        return part == LVIR_BOUNDS ? r : itemRect(item, part);
    r.left = columnLeft(subItem);
    r.right = r.left + columnWidth(subItem);
    return r;
}

// Finds the item under a point and records in info which part of it was hit. The tests go from the
// outside in: above and below the rows first, then the row, then the icon before the label. The
// answer is the item, or -1 with flags that say why.
int ListView::hitTest(LVHITTESTINFO& info) const
{
    info.iItem = -1;
    info.iSubItem = 0;
    const RECT client = clientRect(m_window);
    const POINT at = info.pt;
    if (at.y < headerHeight()) {
        info.flags = LVHT_ABOVE;
        return -1;
    }
    if (at.y >= client.bottom) {
        info.flags = LVHT_BELOW;
        return -1;
    }
    if (reportView()) {
        // At y 60, with a header of 20 and rows of 18, the point is in the third row shown, m_top
        // + 2.
        const int item = m_top + (at.y - headerHeight()) / rowHeight();
        if (!valid(item)) {
            info.flags = LVHT_NOWHERE;
            return -1;
        }
        const RECT icon = itemRect(item, LVIR_ICON);
        const RECT label = itemRect(item, LVIR_LABEL);
        const RECT bounds = itemRect(item, LVIR_BOUNDS);
        // The column is chosen by x alone, independently of whether the icon or the label is hit
        // below.
        for (int column = 0; column < columnCount(); ++column) {
            const int left = columnLeft(column);
            if (at.x >= left && at.x < left + columnWidth(column))
                info.iSubItem = column;
        }
        if (PtInRect(&icon, at))
            info.flags = LVHT_ONITEMICON;
        else if (PtInRect(&label, at) || (PtInRect(&bounds, at) && (m_exStyle & LVS_EX_FULLROWSELECT)))
            info.flags = LVHT_ONITEMLABEL;
        else if (PtInRect(&bounds, at))
            info.flags = LVHT_ONITEMLABEL; // a sub-item's text counts as the label
        else {
            // Right of the last column there is no item, even at the height of a row.
            info.flags = LVHT_NOWHERE;
            return -1;
        }
        info.iItem = item;
        return item;
    }
    const SIZE cell = cellSize();
    const int column = at.x / cell.cx;
    const int row = (at.y + m_scrollY) / cell.cy;
    const int item = row * itemsPerLine() + column;
    // The strip left over at the right edge belongs to no cell. With 4 cells of 75 in 330 pixels,
    // x 310 gives column 4, which the index arithmetic alone would take for the first item of the
    // next line.
    if (column < itemsPerLine() && valid(item)) {
        const RECT icon = itemRect(item, LVIR_ICON);
        const RECT label = itemRect(item, LVIR_LABEL);
        // In a grid only the icon and the label count; the spacing around them is empty ground,
        // where a click clears the selection.
        if (PtInRect(&icon, at)) {
            info.flags = LVHT_ONITEMICON;
            info.iItem = item;
            return item;
        }
        if (PtInRect(&label, at)) {
            info.flags = LVHT_ONITEMLABEL;
            info.iItem = item;
            return item;
        }
    }
    info.flags = LVHT_NOWHERE;
    return -1;
}

// Sets both bars from the rows, the columns and the window size. It reports the scroll position as
// it stands and does not correct it, so after rows are lost or the window grows keepScrollInRange
// has to come first.
void ListView::updateScrollBars()
{
    const RECT client = clientRect(m_window);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (reportView()) {
        info.nMax = std::max(0, count() - 1);
        info.nPage = static_cast<UINT>(perPage());
        info.nPos = m_top;
    } else {
        // Rounded up so that a partly filled last line counts: 9 items with 4 to a line make 3
        // lines. With cells 76 high the range then ends at 227.
        const int lines = (count() + itemsPerLine() - 1) / itemsPerLine();
        info.nMax = std::max(0, lines * static_cast<int>(cellSize().cy) - 1);
        info.nPage = static_cast<UINT>(std::max<LONG>(1, client.bottom));
        info.nPos = m_scrollY;
    }
    // nMax is the last position and not a count, hence the 1 added before it is compared with the
    // page.
    ShowScrollBar(m_window, SB_VERT, static_cast<UINT>(info.nMax) + 1 > info.nPage);
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
    // Columns wider than the list are reached sideways; icon views wrap and never need it.
    const int total = reportView() ? columnsWidth() : 0;
    // Measured again because showing or hiding the vertical bar has just changed the width.
    const RECT now = clientRect(m_window);
    SCROLLINFO across;
    across.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    across.nMin = 0;
    across.nMax = std::max(0, total - 1);
    across.nPage = static_cast<UINT>(std::max<LONG>(1, now.right));
    across.nPos = m_scrollX;
    ShowScrollBar(m_window, SB_HORZ, total > now.right);
    SetScrollInfo(m_window, SB_HORZ, &across, TRUE);
}

int ListView::columnsWidth() const
{
    int total = 0;
    for (int i = 0; i < columnCount(); ++i)
        total += columnWidth(i);
    return total;
}

// Icon views: how far down the grid scrolls, its last row at the bottom of the window.
int ListView::mostScrollY() const
{
    // Three lines of 76 in a window 200 high can scroll by 28. A grid that fits gives 0.
    const int lines = (count() + itemsPerLine() - 1) / itemsPerLine();
    return std::max(
        0, lines * static_cast<int>(cellSize().cy) - static_cast<int>(clientRect(m_window).bottom));
}

// Moves to a position limited to what exists, so callers may pass values far outside. In report
// view top is a row index and x is in pixels; in the icon views top is in pixels and x is ignored.
void ListView::scrollTo(int top, int x)
{
    if (reportView()) {
        top = std::clamp(top, 0, std::max(0, count() - perPage()));
        x = std::clamp(x, 0, std::max(0, columnsWidth() - static_cast<int>(clientRect(m_window).right)));
        if (top == m_top && x == m_scrollX)
            return;
        m_top = top;
        if (x != m_scrollX) {
            // Stored before layoutHeader, which reads it to place the header above the moved
            // columns.
            m_scrollX = x;
            layoutHeader();
        }
    } else {
        top = std::clamp(top, 0, mostScrollY());
        if (top == m_scrollY)
            return;
        m_scrollY = top;
    }
    updateScrollBars();
    InvalidateRect(m_window, nullptr, TRUE);
}

// Fewer rows, or a taller window, need less scrolling: a position past the end would hide the
// first rows with no scroll bar left to bring them back.
void ListView::keepScrollInRange()
{
    // With 10 rows and 4 to a page, a top of 8 becomes 6. Only the position is changed; the
    // callers set the bars afterwards.
    if (reportView())
        m_top = std::clamp(m_top, 0, std::max(0, count() - perPage()));
    else
        m_scrollY = std::clamp(m_scrollY, 0, mostScrollY());
}

// Scrolls by the least that shows the item whole, and not at all if it already is.
void ListView::ensureVisible(int item)
{
    if (!valid(item))
        return;
    if (reportView()) {
        if (item < m_top)
            scrollTo(item, m_scrollX);
        else if (item >= m_top + perPage())
            scrollTo(item - perPage() + 1, m_scrollX);
        return;
    }
    const RECT r = itemRect(item, LVIR_BOUNDS);
    const RECT client = clientRect(m_window);
    // The rectangle is relative to the window, so a negative top is just the distance to scroll
    // back, and a bottom of 228 in a window of 200 means 28 further.
    if (r.top < 0)
        scrollTo(m_scrollY + r.top, 0);
    else if (r.bottom > client.bottom)
        scrollTo(m_scrollY + r.bottom - client.bottom, 0);
}

void ListView::invalidateItem(int item)
{
    if (!valid(item))
        return;
    RECT r = itemRect(item, LVIR_BOUNDS);
    const RECT client = clientRect(m_window);
    // The whole width is repainted. In a grid that takes in the neighbours on the same line.
    r.left = 0;
    r.right = client.right;
    InvalidateRect(m_window, &r, TRUE);
}

// ---- A person's actions -----------------------------------------------------------------

LRESULT ListView::notify(UINT code, NMHDR& header)
{
    return notifyParent(m_window, header, code);
}

void ListView::notifyActivate(UINT code, int item, int subItem, POINT at)
{
    NMITEMACTIVATE activate;
    activate.iItem = item;
    activate.iSubItem = subItem;
    activate.ptAction = at;
    activate.uKeyFlags = (keyHeld(VK_MENU) ? LVKF_ALT : 0) | (keyHeld(VK_CONTROL) ? LVKF_CONTROL : 0)
        | (keyHeld(VK_SHIFT) ? LVKF_SHIFT : 0);
    // A click on empty ground is reported too, with item -1; it has neither state nor item data to
    // send.
    if (valid(item)) {
        activate.uNewState = stateOf(item);
        activate.lParam = ownerData() ? 0 : m_rows[static_cast<size_t>(item)].data;
    }
    notify(code, activate.hdr);
}

// Carries out a choice by mouse or key. With toggle it flips one item; with extend it selects all
// from the mark to the item; otherwise it selects the item alone. The mark is the fixed end of a
// range: from mark 3, extending to 6 selects 3 to 6, and extending to 1 after that leaves 1 to 3.
// A single-selection list takes the plain way whatever the flags say.
void ListView::focusAndSelect(int item, bool extend, bool toggle)
{
    if (!valid(item))
        return;
    const bool single = hasStyle(m_window, LVS_SINGLESEL);
    if (toggle && !single) {
        setState(item, stateOf(item) ^ LVIS_SELECTED, LVIS_SELECTED, true);
        setState(item, LVIS_FOCUSED, LVIS_FOCUSED, true);
        m_mark = item;
    } else if (extend && !single && m_mark >= 0) {
        const int from = std::min(m_mark, item);
        const int to = std::max(m_mark, item);
        // Rows outside the range are cleared first, and those inside are left alone, so a row that
        // stays selected causes no notification.
        for (int other = nextItem(-1, LVNI_SELECTED); other >= 0; other = nextItem(other, LVNI_SELECTED))
            if (other < from || other > to)
                setState(other, 0, LVIS_SELECTED, true);
        for (int i = from; i <= to; ++i)
            setState(i, LVIS_SELECTED, LVIS_SELECTED, true);
        setState(item, LVIS_FOCUSED, LVIS_FOCUSED, true);
    } else {
        for (int other = nextItem(-1, LVNI_SELECTED); other >= 0; other = nextItem(other, LVNI_SELECTED))
            if (other != item)
                setState(other, 0, LVIS_SELECTED, true);
        setState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, true);
        // A plain or toggled choice sets the mark; extending does not, so the range can be drawn
        // again from the same end.
        m_mark = item;
    }
    ensureVisible(item);
}

// Finishes a label edit, takes the focus, changes the selection and only then notifies, so the
// parent finds the new selection when the click is reported.
void ListView::onMouseDown(UINT message, WPARAM keys, POINT at)
{
    if (m_edit)
        endLabelEdit(true);
    if (GetFocus() != m_window)
        SetFocus(m_window);
    LVHITTESTINFO hit;
    hit.pt = at;
    const int item = hitTest(hit);
    const bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
    if (item >= 0) {
        // A right press on a selected item leaves the selection as it is, so that a context menu
        // can apply to all the selected items.
        if (!(right && (stateOf(item) & LVIS_SELECTED)))
            focusAndSelect(item, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0 && !right);
    } else if (!(keys & (MK_SHIFT | MK_CONTROL))) {
        // A press on empty ground clears the selection but not the focus, and with Shift or
        // Control held it changes nothing.
        for (int other = nextItem(-1, LVNI_SELECTED); other >= 0; other = nextItem(other, LVNI_SELECTED))
            setState(other, 0, LVIS_SELECTED, true);
    }
    switch (message) {
    case WM_LBUTTONDOWN:
        notifyActivate(NM_CLICK, item, hit.iSubItem, at);
        break;
    case WM_LBUTTONDBLCLK:
        notifyActivate(NM_DBLCLK, item, hit.iSubItem, at);
        // A double click is also an activation, the same notification that Enter gives, but only
        // when it hits an item.
        if (item >= 0)
            notifyActivate(LVN_ITEMACTIVATE, item, hit.iSubItem, at);
        break;
    case WM_RBUTTONDOWN:
        notifyActivate(NM_RCLICK, item, hit.iSubItem, at);
        break;
    case WM_RBUTTONDBLCLK:
        notifyActivate(NM_RDBLCLK, item, hit.iSubItem, at);
        break;
    default:
        break;
    }
}

// The parent hears of the key first. The count is read afterwards, because the parent may have
// changed the list in its handler. Keys that move work out a target item, which focusAndSelect
// then takes; Shift extends the selection.
void ListView::onKeyDown(WPARAM key)
{
    NMLVKEYDOWN down;
    down.wVKey = static_cast<WORD>(key);
    notify(LVN_KEYDOWN, down.hdr);
    const int n = count();
    if (n == 0)
        return;
    const int from = m_focused < 0 ? 0 : m_focused;
    const int line = itemsPerLine();
    int to = -1;
    switch (key) {
    case VK_UP:
        // In a grid, up from the first row and down from the last stay put; down into a shorter
        // last row lands on its last item.
        to = m_focused < 0 ? 0 : from - line >= 0 ? from - line : from;
        break;
    case VK_DOWN:
        // With 10 items and 4 to a line, down from 7 would be 11, but a further line exists, so it
        // goes to 9; from 9 it stays.
        to = m_focused < 0 ? 0 : from + line < n ? from + line : (n - 1) / line > from / line ? n - 1 : from;
        break;
    case VK_LEFT:
        // A report has no item to the side, so the keys scroll the columns by 20 pixels and leave
        // the focus where it is.
        if (reportView())
            return scrollTo(m_top, m_scrollX - 20);
        to = std::max(0, from - 1);
        break;
    case VK_RIGHT:
        if (reportView())
            return scrollTo(m_top, m_scrollX + 20);
        to = std::min(n - 1, from + 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_PRIOR:
        to = std::max(0, from - pageStep());
        break;
    case VK_NEXT:
        to = std::min(n - 1, from + pageStep());
        break;
    case VK_SPACE:
        // Space selects the focused item without moving, or the first when none has the focus.
        to = from;
        break;
    case VK_RETURN: {
        NMHDR header;
        notify(NM_RETURN, header);
        // Activation by key has no pointer position, so the point sent is zero.
        if (m_focused >= 0)
            notifyActivate(LVN_ITEMACTIVATE, m_focused, 0, POINT{});
        return;
    }
    case VK_F2:
        if (hasStyle(m_window, LVS_EDITLABELS) && m_focused >= 0)
            beginLabelEdit(m_focused);
        return;
    default:
        return;
    }
    focusAndSelect(to, keyHeld(VK_SHIFT), false);
}

// Opens an edit window over the item's label after asking the owner, and answers its handle or
// null. There is one edit at a time, so one still open is accepted and closed first. From then on
// labelEditProc watches the edit and calls endLabelEdit.
HWND ListView::beginLabelEdit(int item)
{
    if (m_edit)
        endLabelEdit(true);
    if (!valid(item))
        return nullptr;
    SetFocus(m_window);
    // Scrolled into view before the label's rectangle is taken, or the edit would open at the old
    // place.
    ensureVisible(item);
    std::string text = cellText(item, 0);
    NMLVDISPINFOA begin;
    begin.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    begin.item.iItem = item;
    begin.item.pszText = text.data();
    begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
    begin.item.lParam = ownerData() ? 0 : m_rows[static_cast<size_t>(item)].data;
    begin.item.state = stateOf(item);
    if (notify(LVN_BEGINLABELEDITA, begin.hdr))
        return nullptr; // the owner refused
    RECT r = itemRect(item, LVIR_LABEL);
    // A narrow column or a short label would leave no room to type.
    if (r.right - r.left < 60)
        r.right = r.left + 60;
    m_editItem = item;
    m_edit = CreateWindowExA(0, WC_EDITA, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | WS_VISIBLE,
        r.left, r.top, r.right - r.left, r.bottom - r.top, m_window, nullptr, nullptr, nullptr);
    SendMessageA(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont(m_window)), FALSE);
    // Setting the new procedure answers the old one, which the property keeps for labelEditProc.
    // The edit handle is already in m_edit here, as labelEditProc compares against it.
    SetPropA(m_edit, "ListViewEditProc",
        reinterpret_cast<HANDLE>(
            SetWindowLongPtrA(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(labelEditProc))));
    SendMessageA(m_edit, EM_SETSEL, 0, -1);
    SetFocus(m_edit);
    return m_edit;
}

// Closes the label edit and, if accept is set and the owner agrees, stores the text. The order
// matters: the owner is told while the edit still exists, the handle is forgotten before the
// window is destroyed, and the focus is given back last.
void ListView::endLabelEdit(bool accept)
{
    HWND edit = m_edit;
    const int item = m_editItem;
    // Losing the focus calls this method as well, and that can happen while the owner handles the
    // notification. The flag makes such a nested call do nothing.
    if (!edit || m_endingEdit)
        return;
    m_endingEdit = true;
    // The edit still exists while the owner is told, so it can read the text from it.
    std::string text = windowText(edit);
    NMLVDISPINFOA end;
    end.item.mask = LVIF_TEXT | LVIF_PARAM;
    end.item.iItem = item;
    // A null text tells the owner that the edit was cancelled.
    end.item.pszText = accept ? text.data() : nullptr;
    end.item.cchTextMax = static_cast<int>(text.size()) + 1;
    end.item.lParam = ownerData() || !valid(item) ? 0 : m_rows[static_cast<size_t>(item)].data;
    const LRESULT take = notify(LVN_ENDLABELEDITA, end.hdr);
    m_edit = nullptr;
    m_editItem = -1;
    // The index is tested again because the item may have been deleted during the edit or by the
    // owner just now. An owner-data list stores nothing; its owner keeps the text.
    if (accept && take && !ownerData() && valid(item)) {
        LVITEMA set;
        set.mask = LVIF_TEXT;
        set.iItem = item;
        set.pszText = text.data();
        setItem(set);
    }
    // Asked before the window is destroyed. If the edit ended because the focus went elsewhere, it
    // is left there.
    const bool hadFocus = GetFocus() == edit;
    RemovePropA(edit, "ListViewEditProc");
    DestroyWindow(edit);
    m_endingEdit = false;
    if (hadFocus)
        SetFocus(m_window);
    invalidateItem(item);
}

// ---- Messages ---------------------------------------------------------------------------

LRESULT ListView::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Many of the messages pass an item or column in wParam; the conversion also turns an all-ones
    // value into the -1 that means none or all.
    const int item = static_cast<int>(wParam);
    switch (message) {
    case WM_CREATE:
        m_header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 0, 0, m_window,
            nullptr, nullptr, nullptr);
        // The header is created with no size and hidden; this gives it its place and shows it if
        // the view has one.
        layoutHeader();
        return 0;
    case WM_DESTROY:
        if (m_edit)
            DestroyWindow(m_edit);
        m_edit = nullptr;
        // The list owns its image lists and destroys them with itself, unless the style says that
        // they are shared with others.
        if (!hasStyle(m_window, LVS_SHAREIMAGELISTS)) {
            for (HIMAGELIST list : {m_normalImages, m_smallImages, m_stateImages})
                if (list)
                    ImageList_Destroy(list);
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || header->hwndFrom != m_header)
            return 0;
        // The header's notifications go on to the list's own parent, as they are.
        const LRESULT answer = SendMessageA(GetParent(m_window), WM_NOTIFY, wParam, lParam);
        // A click on a column header becomes LVN_COLUMNCLICK, with the column in iSubItem and no
        // item.
        if (header->code == HDN_ITEMCLICKA || header->code == HDN_ITEMCLICKW) {
            NMLISTVIEW click;
            click.iItem = -1;
            click.iSubItem = reinterpret_cast<NMHEADERA*>(lParam)->iItem;
            if (!hasStyle(m_window, LVS_NOSORTHEADER))
                notify(LVN_COLUMNCLICK, click.hdr);
        } else if (header->code == HDN_ITEMCHANGEDA || header->code == HDN_ITEMCHANGEDW) {
            InvalidateRect(m_window, nullptr, TRUE);
            // A changed width alters the total, on which the header's size and the horizontal bar
            // depend.
            layoutHeader();
            updateScrollBars();
        }
        // The parent's answer goes back to the header, so the parent decides as if it owned the
        // header itself.
        return answer;
    }
    case LVM_GETITEMCOUNT:
        return count();
    case LVM_SETITEMCOUNT: {
        if (!ownerData())
            return TRUE;
        m_ownerCount = std::max(0, item);
        // The set is ordered, so all from the new count upwards go at once: a count of 5 drops 5
        // and above.
        m_ownerSelected.erase(m_ownerSelected.lower_bound(m_ownerCount), m_ownerSelected.end());
        if (m_focused >= m_ownerCount)
            m_focused = -1;
        if (m_mark >= m_ownerCount)
            m_mark = -1;
        keepScrollInRange();
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case LVM_INSERTITEMA:
        return lParam ? insertItem(*reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    case LVM_SETITEMA:
        return lParam && setItem(*reinterpret_cast<const LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMA:
        return lParam && getItem(*reinterpret_cast<LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_SETITEMTEXTA: {
        if (!lParam)
            return FALSE;
        // Worked on as a copy, so the caller's structure stays unchanged; the item comes from
        // wParam and not from the structure.
        LVITEMA set = *reinterpret_cast<const LVITEMA*>(lParam);
        set.mask = LVIF_TEXT;
        set.iItem = item;
        return setItem(set) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTA: {
        if (!lParam)
            return 0;
        auto& get = *reinterpret_cast<LVITEMA*>(lParam);
        get.mask = LVIF_TEXT;
        get.iItem = item;
        // The length is that of the text copied into the caller's buffer, after any shortening.
        return getItem(get) && get.pszText ? static_cast<LRESULT>(std::strlen(get.pszText)) : 0;
    }
    case LVM_SETITEMSTATE: {
        if (!lParam)
            return FALSE;
        const auto& set = *reinterpret_cast<const LVITEMA*>(lParam);
        // Item -1 stands for all items.
        if (item == -1)
            setStateOfAll(set.state, set.stateMask, true);
        else if (valid(item))
            setState(item, set.state, set.stateMask, true);
        else
            return FALSE;
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return static_cast<LRESULT>(stateOf(item) & static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        if (ownerData())
            return static_cast<LRESULT>(m_ownerSelected.size());
        // Counted afresh on each call, which visits every row; nothing keeps a running total.
        return std::ranges::count_if(m_rows, [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return m_mark;
    case LVM_SETSELECTIONMARK:
        return std::exchange(m_mark, static_cast<int>(lParam));
    case LVM_DELETEITEM:
        return deleteItem(item) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
        deleteAll();
        return TRUE;
    case LVM_GETNEXTITEM:
        return nextItem(item, static_cast<UINT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    case LVM_FINDITEMA:
        return lParam ? find(item, *reinterpret_cast<const LVFINDINFOA*>(lParam)) : -1;
    case LVM_SORTITEMS:
        return sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam)) ? TRUE : FALSE;
    case LVM_INSERTCOLUMNA:
        return lParam ? insertColumn(item, *reinterpret_cast<const LVCOLUMNA*>(lParam)) : -1;
    case LVM_DELETECOLUMN:
        if (item < 0 || item >= columnCount())
            return FALSE;
        SendMessageA(m_header, HDM_DELETEITEM, wParam, 0);
        m_columns.erase(m_columns.begin() + item);
        // Asking for the present position applies the limits again: with fewer columns the
        // sideways position may now be too large.
        scrollTo(m_top, m_scrollX);
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!column || item < 0 || item >= columnCount())
            return FALSE;
        HDITEMA h;
        // Width, text and alignment live in the header, so the mask is translated and the request
        // passed on with the caller's own text buffer.
        h.mask = ((column->mask & LVCF_WIDTH) ? HDI_WIDTH : 0) | ((column->mask & LVCF_TEXT) ? HDI_TEXT : 0)
            | ((column->mask & LVCF_FMT) ? HDI_FORMAT : 0);
        h.cxy = column->cx;
        h.pszText = column->pszText;
        h.cchTextMax = column->cchTextMax;
        h.fmt = (column->fmt & HDF_JUSTIFYMASK) | HDF_STRING;
        if (message == LVM_SETCOLUMNA) {
            if (column->mask & LVCF_FMT)
                m_columns[static_cast<size_t>(item)].format = column->fmt;
            SendMessageA(m_header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&h));
            InvalidateRect(m_window, nullptr, TRUE);
            return TRUE;
        }
        SendMessageA(m_header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&h));
        column->cx = h.cxy;
        // Taken from m_columns, since the header was given only the alignment bits.
        if (column->mask & LVCF_FMT)
            column->fmt = m_columns[static_cast<size_t>(item)].format;
        if (column->mask & LVCF_SUBITEM)
            column->iSubItem = m_columns[static_cast<size_t>(item)].subItem;
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        return columnWidth(item);
    case LVM_SETCOLUMNWIDTH: {
        if (item < 0 || item >= columnCount())
            return FALSE;
        HDITEMA h;
        h.mask = HDI_WIDTH;
        // The width is the low word read as signed; 0xFFFF is -1 and becomes 0.
        h.cxy = std::max(0, static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
        SendMessageA(m_header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&h));
        layoutHeader();
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_SETIMAGELIST: {
        HIMAGELIST& slot = item == LVSIL_NORMAL ? m_normalImages
            : item == LVSIL_SMALL               ? m_smallImages
                                                : m_stateImages;
        // New icons change an icon view's cells: the pixels scrolled would show other rows, or
        // none past the end, so the first item shown stays first as far as the grid allows.
        const bool regrid = item == LVSIL_NORMAL && !reportView();
        // Worked out before the handles are exchanged, because cellSize measures the list now in
        // place. With cells 76 high and 4 to a line, a position of 160 means item 8 is first.
        const int firstShown = regrid ? (m_scrollY / static_cast<int>(cellSize().cy)) * itemsPerLine() : 0;
        HIMAGELIST old = std::exchange(slot, reinterpret_cast<HIMAGELIST>(lParam));
        // Both divisor and height now come from the new icons. If these make cells 92 high, still
        // 4 to a line, item 8 begins at 184.
        if (regrid)
            m_scrollY
                = std::clamp(firstShown / itemsPerLine() * static_cast<int>(cellSize().cy), 0, mostScrollY());
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        // The previous list is handed back and not destroyed, so it is the caller's from here on.
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(item == LVSIL_NORMAL ? m_normalImages
                : item == LVSIL_SMALL                         ? m_smallImages
                                                              : m_stateImages);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A mask of 0 means that all bits are to be set from lParam; otherwise bits outside the
        // mask keep their value.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        const DWORD old = m_exStyle;
        m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(m_window, nullptr, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_exStyle;
    case LVM_SETBKCOLOR:
        m_background = static_cast<COLORREF>(lParam);
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case LVM_GETBKCOLOR:
        // The default is resolved when asked for, so it follows a change of the system colours.
        return m_background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : m_background;
    case LVM_SETTEXTCOLOR:
        m_textColor = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return m_textColor == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : m_textColor;
    case LVM_SETTEXTBKCOLOR:
        m_textBackground = static_cast<COLORREF>(lParam);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return m_textBackground;
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        // The rectangle also carries the question: left holds the wanted part and, for a sub-item,
        // top holds its index. Both are read before the answer overwrites them.
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !valid(item))
            return FALSE;
        *r = message == LVM_GETITEMRECT ? itemRect(item, r->left) : subItemRect(item, r->top, r->left);
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        auto* p = reinterpret_cast<POINT*>(lParam);
        if (!p || !valid(item))
            return FALSE;
        const RECT r = itemRect(item, LVIR_BOUNDS);
        *p = POINT{r.left, r.top};
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        const int hit = hitTest(*info);
        // The plain hit test does not report a column, although hitTest finds one.
        if (message == LVM_HITTEST)
            info->iSubItem = 0;
        return hit;
    }
    case LVM_ENSUREVISIBLE:
        ensureVisible(item);
        return valid(item) ? TRUE : FALSE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: {
        const int last = message == LVM_UPDATE ? item : static_cast<int>(lParam);
        // Rows above the top need no repaint, and the loop stops a page and a line further on, so
        // a range of millions of rows costs no more than a windowful.
        const int first = std::max(item, reportView() ? m_top : 0);
        for (int i = first; i <= last && i < first + perPage() + itemsPerLine(); ++i)
            invalidateItem(i);
        return TRUE;
    }
    case LVM_GETTOPINDEX:
        // In a grid this is the first item of the line at the top, even if that line is partly
        // scrolled off.
        return reportView() ? m_top : (m_scrollY / static_cast<int>(cellSize().cy)) * itemsPerLine();
    case LVM_GETCOUNTPERPAGE:
        return perPage();
    case LVM_SCROLL:
        // The distance comes in pixels and a report moves by whole rows: 40 pixels with rows of 18
        // move 2.
        if (reportView())
            scrollTo(m_top + static_cast<int>(lParam) / rowHeight(), m_scrollX + item);
        else
            scrollTo(m_scrollY + static_cast<int>(lParam), 0);
        return TRUE;
    case LVM_GETORIGIN: {
        if (!lParam || reportView())
            return FALSE;
        *reinterpret_cast<POINT*>(lParam) = POINT{0, m_scrollY};
        return TRUE;
    }
    case LVM_GETSTRINGWIDTHA: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return 0;
        HDC dc = GetDC(m_window);
        HGDIOBJ old = SelectObject(dc, controlFont(m_window));
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        SelectObject(dc, old);
        ReleaseDC(m_window, dc);
        return size.cx;
    }
    case LVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(beginLabelEdit(item));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(m_edit);
    case LVM_ARRANGE:
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    case LVM_SETVIEW: {
        const LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
        const DWORD type = wParam == LV_VIEW_DETAILS ? LVS_REPORT
            : wParam == LV_VIEW_LIST                 ? LVS_LIST
            : wParam == LV_VIEW_SMALLICON            ? LVS_SMALLICON
                                                     : LVS_ICON;
        // Changing the style brings WM_STYLECHANGED, which resets the scrolling and lays out the
        // header for the new view.
        SetWindowLongPtrA(m_window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | type);
        return 1;
    }
    case LVM_GETVIEW:
        return reportView() ? LV_VIEW_DETAILS : LV_VIEW_ICON;
    case WM_STYLECHANGED:
        // The two views count their positions in different units, so a position from one means
        // nothing in the other.
        m_top = 0;
        m_scrollY = 0;
        m_scrollX = 0;
        layoutHeader();
        updateScrollBars();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_SIZE:
        layoutHeader();
        // A taller window may leave the position past the new end; it is corrected before the bars
        // are given it.
        keepScrollInRange();
        updateScrollBars();
        return DefWindowProcA(m_window, message, wParam, lParam);
    case WM_SETFONT: {
        const LRESULT r = DefWindowProcA(m_window, message, wParam, lParam);
        // The header takes the same font before layoutHeader asks for its height.
        SendMessageA(m_header, WM_SETFONT, wParam, lParam);
        layoutHeader();
        updateScrollBars();
        return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        onMouseDown(message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        onKeyDown(wParam);
        return 0;
    case WM_CHAR:
        // Each character is a search of its own, starting below the focused item and wrapping, so
        // pressing a letter again steps through the rows that begin with it.
        if (wParam >= 0x20 && count() > 0) {
            LVFINDINFOA info;
            const char typed[2] = {static_cast<char>(wParam < 0x80 ? wParam : '?'), '\0'};
            info.flags = LVFI_PARTIAL | LVFI_WRAP;
            info.psz = typed;
            const int found = find(m_focused, info);
            if (found >= 0)
                focusAndSelect(found, false, false);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // A notch is wheelRows rows in a report; in a grid it is as many cell heights in pixels,
        // 228 for 3 cells of 76. Multiplying before dividing lets finer wheel steps count.
        if (reportView())
            scrollTo(m_top - wheelRows() * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, m_scrollX);
        else
            scrollTo(
                m_scrollY - wheelRows() * cellSize().cy * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA, 0);
        return 0;
    case WM_HSCROLL: {
        if (!reportView())
            return 0;
        const int page = static_cast<int>(clientRect(m_window).right);
        int to = m_scrollX;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT:
            to -= 20;
            break;
        case SB_LINERIGHT:
            to += 20;
            break;
        case SB_PAGELEFT:
            to -= page;
            break;
        case SB_PAGERIGHT:
            to += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The position is fetched from the bar because the message has only 16 bits for it.
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(m_window, SB_HORZ, &info);
            to = info.nTrackPos;
            break;
        }
        case SB_LEFT:
            to = 0;
            break;
        case SB_RIGHT:
            // Far beyond any end; scrollTo limits it to the last position.
            to = 0x7FFFFFF;
            break;
        default:
            break;
        }
        scrollTo(m_top, to);
        return 0;
    }
    case WM_VSCROLL: {
        // Page, line and present position are all in rows for a report and in pixels for a grid,
        // to match what scrollTo expects.
        const int page = reportView() ? perPage() : static_cast<int>(clientRect(m_window).bottom);
        const int lineStep = reportView() ? 1 : static_cast<int>(cellSize().cy);
        const int now = reportView() ? m_top : m_scrollY;
        int to = now;
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            to = now - lineStep;
            break;
        case SB_LINEDOWN:
            to = now + lineStep;
            break;
        case SB_PAGEUP:
            to = now - page;
            break;
        case SB_PAGEDOWN:
            to = now + page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(m_window, SB_VERT, &info);
            to = info.nTrackPos;
            break;
        }
        case SB_TOP:
            to = 0;
            break;
        case SB_BOTTOM:
            to = 0x7FFFFFF;
            break;
        default:
            break;
        }
        if (reportView())
            scrollTo(to, m_scrollX);
        else
            scrollTo(to, 0);
        return 0;
    }
    case WM_SETFOCUS: {
        m_hasFocus = true;
        InvalidateRect(m_window, nullptr, TRUE);
        NMHDR header;
        notify(NM_SETFOCUS, header);
        return 0;
    }
    case WM_KILLFOCUS: {
        m_hasFocus = false;
        InvalidateRect(m_window, nullptr, TRUE);
        NMHDR header;
        notify(NM_KILLFOCUS, header);
        return 0;
    }
    case WM_ERASEBKGND:
        // Answers that the background is done, so painting has to cover it itself; erasing first
        // would make the list flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_window, &ps);
        // The header is a child the list's clipping does not leave out: a repaint of the whole
        // list would otherwise cover it without the header knowing.
        if (const int band = headerHeight(); band > 0)
            ExcludeClipRect(dc, 0, 0, clientRect(m_window).right, band);
        paint(dc, ps.rcPaint);
        EndPaint(m_window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        // The caller supplies the device context and wants the whole client area, so there is no
        // update region to keep to.
        paint(reinterpret_cast<HDC>(wParam), clientRect(m_window));
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

} // namespace platform::controls
