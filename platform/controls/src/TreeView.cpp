/*
 * Answers the tree control's messages and draws its rows. Items live in one map keyed by id, and
 * their order is held in m_roots and in each item's list of children, so insert, remove and
 * sorting change those lists, not the map's order. Whatever depends on rows (painting, hit
 * testing, scrolling, key movement) goes through visibleItems, which flattens the open part of the
 * tree; m_top is an index into that list, not a pixel offset. Mouse and keys end in expand and
 * select, which ask the parent first, change the state only if it agrees, and then report the
 * change.
 */
#include "TreeView.h"

#include "ControlSupport.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

// The tree starts empty and takes nothing from the creation data. Styles are read from the window
// at each painting, so a later style change counts from the next painting on.
TreeView::TreeView(HWND window, const CREATESTRUCTA&)
    : m_window(window)
{ }

// A null handle finds nothing, because ids start at 1. Methods that take an Id use m_items.at,
// which throws for an unknown id, so handles from messages are checked here first.
TreeView::Item* TreeView::find(HTREEITEM handle)
{
    auto it = m_items.find(reinterpret_cast<Id>(handle));
    return it == m_items.end() ? nullptr : &it->second;
}

// An unknown parent makes the call fail before an id is used up. Id 0 is kept for "no parent" and
// "no selection", which is why the top level can be stored as parent 0.
HTREEITEM TreeView::insert(const TVINSERTSTRUCTA& request)
{
    const bool atRoot = !request.hParent || request.hParent == TVI_ROOT;
    if (!atRoot && !find(request.hParent))
        return nullptr;
    const Id parent = atRoot ? 0 : reinterpret_cast<Id>(request.hParent);
    Item item;
    item.parent = parent;
    // A field counts only when its mask bit is set; otherwise the item keeps its default.
    // LPSTR_TEXTCALLBACKA is a marker and not a string, so it must never be read as text; such an
    // item keeps an empty text.
    const TVITEMA& from = request.item;
    if ((from.mask & TVIF_TEXT) && from.pszText && from.pszText != LPSTR_TEXTCALLBACKA)
        item.text = from.pszText;
    if (from.mask & TVIF_PARAM)
        item.data = from.lParam;
    if (from.mask & TVIF_IMAGE)
        item.image = from.iImage;
    if (from.mask & TVIF_SELECTEDIMAGE)
        item.selectedImage = from.iSelectedImage;
    if (from.mask & TVIF_CHILDREN)
        item.childCount = from.cChildren;
    const Id id = m_nextId++;
    // The reference stays good through the emplace below, since adding to a std::map moves none of
    // its other items.
    std::vector<Id>& siblings = atRoot ? m_roots : m_items[parent].children;
    auto at = siblings.end();
    if (request.hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (request.hInsertAfter == TVI_SORT) {
        // Stops at the first sibling that sorts after the new text, so equal texts keep their
        // order of insertion. With siblings "a" and "C", a new "B" goes before "C". The result is
        // only in order if the siblings already were.
        at = std::find_if(siblings.begin(), siblings.end(),
            [&](Id other) { return utf8::compareNoCase(m_items[other].text, item.text) > 0; });
    } else if (request.hInsertAfter && request.hInsertAfter != TVI_LAST) {
        // An hInsertAfter that is not among these siblings leaves the position at the end, so the
        // item is added last.
        auto after = std::find(siblings.begin(), siblings.end(), reinterpret_cast<Id>(request.hInsertAfter));
        if (after != siblings.end())
            at = after + 1;
    }
    siblings.insert(at, id);
    // The text is moved away here, so this has to come after the sorted search, which still
    // compares it.
    m_items.emplace(id, std::move(item));
    InvalidateRect(m_window, nullptr, TRUE);
    return handleOf(id);
}

// Works from the leaves up: the whole subtree goes before the item itself, so the parent window
// hears TVN_DELETEITEM for the children before it hears of their parent.
void TreeView::remove(Id id)
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    // Walks a copy, because each nested call erases its id from the very list being read. The
    // iterator survives those calls, as erasing other entries of a std::map does not disturb it.
    for (Id child : std::vector<Id>(it->second.children))
        remove(child);
    // Sent while the item is still stored, with the owner's lParam in itemOld, so that the owner
    // can release what it attached to the item.
    NMTREEVIEWA deleted;
    deleted.itemOld.hItem = handleOf(id);
    deleted.itemOld.lParam = it->second.data;
    notifyParent(m_window, deleted.hdr, TVN_DELETEITEMA);
    std::vector<Id>& siblings = it->second.parent ? m_items[it->second.parent].children : m_roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    // A selection left on an erased id would make the next m_items.at(m_selected) throw.
    if (m_selected == id)
        m_selected = 0;
    m_items.erase(id);
    InvalidateRect(m_window, nullptr, TRUE);
}

// True for real children and also for promised ones (childCount from TVIF_CHILDREN), so an item
// whose children are filled only on opening can still be opened.
bool TreeView::hasButton(Id id) const
{
    const Item& item = m_items.at(id);
    return !item.children.empty() || item.childCount > 0;
}

// Counts the steps up to parent 0: a root has depth 0, its child 1, its grandchild 2.
int TreeView::depthOf(Id id) const
{
    int depth = 0;
    for (Id p = m_items.at(id).parent; p; p = m_items.at(p).parent)
        ++depth;
    return depth;
}

// Lists each item before its children and skips everything under a closed item. The hidden items
// keep their own expanded flags, so a branch reopens as it was left.
void TreeView::collectVisible(const std::vector<Id>& ids, std::vector<Id>& out) const
{
    for (Id id : ids) {
        out.push_back(id);
        const Item& item = m_items.at(id);
        if (item.expanded)
            collectVisible(item.children, out);
    }
}

// "Visible" here means that no ancestor is closed; an item scrolled out of the window is still in
// the list.
std::vector<TreeView::Id> TreeView::visibleItems() const
{
    std::vector<Id> out;
    collectVisible(m_roots, out);
    return out;
}

// Answers null wherever there is no such neighbour. Relations to siblings follow the stored lists,
// whereas the "visible" ones follow the rows on screen and so cross from one branch to another.
HTREEITEM TreeView::next(HTREEITEM from, WPARAM relation)
{
    const Id id = reinterpret_cast<Id>(from);
    const Item* item = find(from);
    auto siblingsOf = [&](const Item& i) -> const std::vector<Id>& {
        return i.parent ? m_items[i.parent].children : m_roots;
    };
    switch (relation) {
    case TVGN_ROOT:
        return m_roots.empty() ? nullptr : handleOf(m_roots.front());
    case TVGN_CARET:
        return m_selected ? handleOf(m_selected) : nullptr;
    case TVGN_FIRSTVISIBLE: {
        const auto shown = visibleItems();
        // m_top can lie past the end after items are removed or closed: with m_top at 3 and two
        // rows left, the answer is null.
        return m_top < static_cast<int>(shown.size()) ? handleOf(shown[static_cast<size_t>(m_top)]) : nullptr;
    }
    case TVGN_CHILD:
        if (!from || from == TVI_ROOT)
            return m_roots.empty() ? nullptr : handleOf(m_roots.front());
        return item && !item->children.empty() ? handleOf(item->children.front()) : nullptr;
    case TVGN_PARENT:
        return item && item->parent ? handleOf(item->parent) : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        if (!item)
            return nullptr;
        const auto& siblings = siblingsOf(*item);
        // The search succeeds for a stored item, since insert and remove keep the item and its
        // sibling list in step.
        auto at = std::find(siblings.begin(), siblings.end(), id);
        if (relation == TVGN_NEXT)
            return at + 1 < siblings.end() ? handleOf(*(at + 1)) : nullptr;
        return at > siblings.begin() ? handleOf(*(at - 1)) : nullptr;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const auto shown = visibleItems();
        auto at = std::find(shown.begin(), shown.end(), id);
        // An item under a closed ancestor has no row, and so no visible neighbour.
        if (at == shown.end())
            return nullptr;
        if (relation == TVGN_NEXTVISIBLE)
            return at + 1 < shown.end() ? handleOf(*(at + 1)) : nullptr;
        return at > shown.begin() ? handleOf(*(at - 1)) : nullptr;
    }
    default:
        return nullptr;
    }
}

// Fills everything but the mask and the text, which are left to the caller. The state comes from
// m_selected and the flags at this moment, so callers fill again after a change.
void TreeView::fillItem(Id id, TVITEMA& out)
{
    const Item& item = m_items.at(id);
    out.hItem = handleOf(id);
    out.lParam = item.data;
    out.state = (id == m_selected ? TVIS_SELECTED : 0) | (item.expanded ? TVIS_EXPANDED : 0)
        | (item.expandedOnce ? TVIS_EXPANDEDONCE : 0);
    out.iImage = item.image;
    out.iSelectedImage = item.selectedImage;
    out.cChildren = hasButton(id) ? 1 : 0;
}

// Returns true when the item ends up in the wanted state, also when it was there already, in which
// case no notification is sent. False means the parent refused.
bool TreeView::expand(Id id, WPARAM how)
{
    Item& item = m_items.at(id);
    // Only the low two bits choose the action; further flags in `how` have no effect. A toggle on
    // an open item gives open = false, the same as a collapse.
    const bool open = (how & 3) == TVE_TOGGLE ? !item.expanded : (how & 3) == TVE_EXPAND;
    if (open == item.expanded)
        return true;
    NMTREEVIEWA change;
    change.action = open ? TVE_EXPAND : TVE_COLLAPSE;
    fillItem(id, change.itemNew);
    // The owner may fill the children now, or refuse.
    if (notifyParent(m_window, change.hdr, TVN_ITEMEXPANDINGA))
        return false;
    // Looked up anew, since the parent's handler may have changed the tree by messages of its own.
    Item& again = m_items.at(id);
    again.expanded = open;
    if (open)
        again.expandedOnce = true;
    // Runs after the flag is cleared. Walking up from the selected item finds out whether it lies
    // below this one; the item itself being selected is no match and needs no move.
    if (!open && m_selected) {
        // A selection hidden by collapsing moves to the collapsed item.
        for (Id p = m_items.at(m_selected).parent; p; p = m_items.at(p).parent)
            if (p == id) {
                select(id, TVC_UNKNOWN);
                break;
            }
    }
    // Filled a second time so that the parent sees the new expanded state, and a button that
    // reflects children added during TVN_ITEMEXPANDING.
    fillItem(id, change.itemNew);
    notifyParent(m_window, change.hdr, TVN_ITEMEXPANDEDA);
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

// Id 0 clears the selection. Choosing the item already selected succeeds without telling the
// parent; false means that TVN_SELCHANGING was refused and nothing changed.
bool TreeView::select(Id id, UINT action)
{
    if (id == m_selected)
        return true;
    NMTREEVIEWA change;
    change.action = action;
    if (m_selected)
        fillItem(m_selected, change.itemOld);
    if (id)
        fillItem(id, change.itemNew);
    if (notifyParent(m_window, change.hdr, TVN_SELCHANGINGA))
        return false;
    // Set before the ancestors open and before TVN_SELCHANGED, so a parent that asks for
    // TVGN_CARET in its handler gets the new item.
    m_selected = id;
    // Its ancestors open so that it shows.
    for (Id p = id ? m_items.at(id).parent : 0; p; p = m_items.at(p).parent)
        if (!m_items.at(p).expanded)
            expand(p, TVE_EXPAND);
    // Has to follow the opening of the ancestors: an item without a row cannot be scrolled to. For
    // id 0 it does nothing.
    ensureVisible(id);
    // The first filling was made before m_selected changed and so lacks TVIS_SELECTED.
    if (id)
        fillItem(id, change.itemNew);
    notifyParent(m_window, change.hdr, TVN_SELCHANGEDA);
    InvalidateRect(m_window, nullptr, TRUE);
    return true;
}

// Measured from the control's font at each call, so a new font needs no cached height to be reset.
// Text 13 pixels high gives rows of 15.
int TreeView::rowHeight() const
{
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, controlFont(m_window));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // The old font goes back before the device context is released, so the control's font is not
    // left selected in it.
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    return metrics.tmHeight + 2;
}

// Rows above m_top get negative coordinates: with m_top 5 and rows of 16 pixels, row 3 starts at
// -32.
RECT TreeView::rowRect(int row) const
{
    const RECT client = clientRect(m_window);
    const int top = (row - m_top) * rowHeight();
    return RECT{0, top, client.right, top + rowHeight()};
}

// Scrolls as little as possible and opens nothing; an item without a row leaves m_top alone.
void TreeView::ensureVisible(Id id)
{
    const auto shown = visibleItems();
    const auto at = std::find(shown.begin(), shown.end(), id);
    if (at == shown.end())
        return;
    const int row = static_cast<int>(at - shown.begin());
    // Counts whole rows only, and at least one, so a very low window still scrolls sensibly. A
    // client height of 100 with rows of 16 gives 6; from m_top 0, row 9 then moves m_top to 4 and
    // becomes the last whole row.
    const int page = std::max(1, static_cast<int>(clientRect(m_window).bottom) / rowHeight());
    if (row < m_top)
        m_top = row;
    else if (row >= m_top + page)
        m_top = row - page + 1;
    InvalidateRect(m_window, nullptr, TRUE);
}

LRESULT TreeView::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only meaningful for TVM_GETITEMA and TVM_SETITEMA; for other messages lParam is something
    // else and this pointer is not followed.
    auto* item = reinterpret_cast<TVITEMA*>(lParam);
    switch (message) {
    case WM_GETDLGCODE:
        // Without this a dialog would take the arrow keys to move between its controls, and
        // WM_KEYDOWN would not see them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TVM_INSERTITEMA:
        return lParam ? reinterpret_cast<LRESULT>(insert(*reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)))
                      : 0;
    case TVM_DELETEITEM:
        if (!lParam || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) {
            // A copy again, since remove takes each id out of m_roots.
            for (Id id : std::vector<Id>(m_roots))
                remove(id);
            return TRUE;
        }
        if (!find(reinterpret_cast<HTREEITEM>(lParam)))
            return FALSE;
        remove(static_cast<Id>(lParam));
        return TRUE;
    case TVM_EXPAND:
        return find(reinterpret_cast<HTREEITEM>(lParam)) && expand(static_cast<Id>(lParam), wParam) ? TRUE
                                                                                                    : FALSE;
    case TVM_SELECTITEM:
        if (wParam != TVGN_CARET && wParam != TVGN_FIRSTVISIBLE)
            return FALSE;
        // Null passes this check, because selecting null is how a caller clears the selection.
        if (lParam && !find(reinterpret_cast<HTREEITEM>(lParam)))
            return FALSE;
        if (wParam == TVGN_FIRSTVISIBLE) {
            ensureVisible(static_cast<Id>(lParam));
            return TRUE;
        }
        return select(static_cast<Id>(lParam), TVC_UNKNOWN) ? TRUE : FALSE;
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(next(reinterpret_cast<HTREEITEM>(lParam), wParam));
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
        if (!item || !find(item->hItem))
            return FALSE;
        const Id id = reinterpret_cast<Id>(item->hItem);
        Item& stored = m_items.at(id);
        if (message == TVM_SETITEMA) {
            if ((item->mask & TVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACKA)
                stored.text = item->pszText;
            if (item->mask & TVIF_PARAM)
                stored.data = item->lParam;
            if (item->mask & TVIF_CHILDREN)
                stored.childCount = item->cChildren;
            if (item->mask & TVIF_IMAGE)
                stored.image = item->iImage;
            InvalidateRect(m_window, nullptr, TRUE);
            return TRUE;
        }
        LPSTR text = item->pszText;
        const int room = item->cchTextMax;
        const UINT mask = item->mask;
        fillItem(id, *item);
        item->mask = mask;
        item->pszText = text;
        // Cuts the text to the caller's buffer and always ends it: "Folder" with room for 5
        // becomes "Fold" and a null. Testing room first keeps room - 1 from wrapping to a huge
        // size.
        if ((mask & TVIF_TEXT) && text && room > 0) {
            const size_t n = std::min(stored.text.size(), static_cast<size_t>(room - 1));
            std::memcpy(text, stored.text.data(), n);
            text[n] = '\0';
        }
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(m_items.size());
    case TVM_GETINDENT:
        return m_indent;
    case TVM_SETINDENT:
        // The lower limit keeps a column for the button and stops a zero or negative indent from
        // folding the levels onto each other.
        m_indent = std::max(4, static_cast<int>(wParam));
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case TVM_GETVISIBLECOUNT:
        return std::max(1, static_cast<int>(clientRect(m_window).bottom) / rowHeight());
    case TVM_ENSUREVISIBLE:
        if (!find(reinterpret_cast<HTREEITEM>(lParam)))
            return FALSE;
        // ensureVisible only knows items that have a row, so the ancestors are opened first; those
        // already open return at once.
        for (Id p = m_items.at(static_cast<Id>(lParam)).parent; p; p = m_items.at(p).parent)
            expand(p, TVE_EXPAND);
        ensureVisible(static_cast<Id>(lParam));
        return TRUE;
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        HTREEITEM wanted = nullptr;
        // Must be read before the rectangle is overwritten with the answer, as both share the same
        // memory.
        std::memcpy(&wanted, r, sizeof wanted); // the item's handle comes in the rectangle
        const auto shown = visibleItems();
        const auto at = std::find(shown.begin(), shown.end(), reinterpret_cast<Id>(wanted));
        if (at == shown.end())
            return FALSE;
        *r = rowRect(static_cast<int>(at - shown.begin()));
        // The same left edge as the label in paint: depth 1 with an indent of 19 gives 38.
        if (wParam) // the text only
            r->left = (depthOf(*at) + 1) * m_indent;
        return TRUE;
    }
    case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!hit)
            return 0;
        const auto shown = visibleItems();
        const int row = m_top + hit->pt.y / rowHeight();
        hit->hItem = nullptr;
        hit->flags = TVHT_NOWHERE;
        // The test for y is needed because division rounds towards zero: y = -5 would otherwise
        // count as the row at m_top.
        if (hit->pt.y >= 0 && row < static_cast<int>(shown.size())) {
            const Id id = shown[static_cast<size_t>(row)];
            const int left = depthOf(id) * m_indent;
            hit->hItem = handleOf(id);
            // With depth 1 and an indent of 19, x below 19 is indent, 19 to 37 is the button
            // column, and from 38 on it is the label, however short the text is.
            hit->flags = hit->pt.x < left     ? TVHT_ONITEMINDENT
                : hit->pt.x < left + m_indent ? (hasButton(id) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT)
                                              : TVHT_ONITEMLABEL;
        }
        return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_SORTCHILDREN: {
        std::vector<Id>& children = !lParam || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT
            ? m_roots
            : m_items[static_cast<Id>(lParam)].children;
        // Sorts one level only, not the items below it. Being stable, it keeps items with equal
        // texts in their present order.
        std::stable_sort(children.begin(), children.end(),
            [&](Id a, Id b) { return utf8::compareNoCase(m_items[a].text, m_items[b].text) < 0; });
        InvalidateRect(m_window, nullptr, TRUE);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_window);
        TVHITTESTINFO hit;
        hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        handle(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (!hit.hItem)
            return 0;
        const Id id = reinterpret_cast<Id>(hit.hItem);
        // The button reacts to both messages, so two quick clicks toggle twice. Elsewhere on the
        // row only a double click toggles, and either click selects.
        if (hit.flags == TVHT_ONITEMBUTTON || message == WM_LBUTTONDBLCLK)
            expand(id, TVE_TOGGLE);
        if (hit.flags != TVHT_ONITEMBUTTON)
            select(id, TVC_BYMOUSE);
        return 0;
    }
    case WM_KEYDOWN: {
        // With nothing selected the keys work from the first root; an empty tree ignores them.
        const Id current = m_selected ? m_selected : (m_roots.empty() ? 0 : m_roots.front());
        if (!current)
            return 0;
        HTREEITEM to = nullptr;
        switch (wParam) {
        case VK_UP:
            to = next(handleOf(current), TVGN_PREVIOUSVISIBLE);
            break;
        case VK_DOWN:
            to = next(handleOf(current), TVGN_NEXTVISIBLE);
            break;
        case VK_HOME:
            to = next(nullptr, TVGN_ROOT);
            break;
        case VK_END: {
            const auto shown = visibleItems();
            to = shown.empty() ? nullptr : handleOf(shown.back());
            break;
        }
        case VK_RIGHT:
            // Right first opens a closed item and, pressed again, goes to its first child.
            // Promised children count too, so the owner gets TVN_ITEMEXPANDING and can fill them.
            if (hasButton(current) && !m_items.at(current).expanded)
                expand(current, TVE_EXPAND);
            else
                to = next(handleOf(current), TVGN_CHILD);
            break;
        case VK_LEFT:
            // The mirror of Right: closes an open item first, then goes up to the parent. On a
            // closed root there is no parent, so nothing happens.
            if (m_items.at(current).expanded)
                expand(current, TVE_COLLAPSE);
            else
                to = next(handleOf(current), TVGN_PARENT);
            break;
        default:
            return 0;
        }
        if (to)
            select(reinterpret_cast<Id>(to), TVC_BYKEYBOARD);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repainted because the focus decides the selection's colours and its focus rectangle.
        m_focused = message == WM_SETFOCUS;
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

// Draws from row m_top down to the first row that starts below the window, so the cost of drawing
// does not grow with the rows further down.
void TreeView::paint(HDC dc)
{
    const RECT client = clientRect(m_window);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    gdiscope::Selection font(dc, controlFont(m_window));
    // Keeps DrawText from painting a background over the highlight behind the label.
    SetBkMode(dc, TRANSPARENT);
    const auto shown = visibleItems();
    const bool buttons = hasStyle(m_window, TVS_HASBUTTONS);
    for (int row = m_top; row < static_cast<int>(shown.size()); ++row) {
        const RECT r = rowRect(row);
        if (r.top >= client.bottom)
            break;
        const Id id = shown[static_cast<size_t>(row)];
        const Item& item = m_items.at(id);
        const int left = depthOf(id) * m_indent;
        if (buttons && hasButton(id)) {
            // A nine-pixel box with a minus, and a plus while closed.
            const int cx = left + m_indent / 2;
            const int cy = (r.top + r.bottom) / 2;
            // Right and bottom edges are exclusive, so -4 to +5 makes nine pixels with the centre
            // in the middle; the dash and the bar are five long.
            RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
            FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
            RECT dash{cx - 2, cy, cx + 3, cy + 1};
            FillRect(dc, &dash, GetSysColorBrush(COLOR_WINDOWTEXT));
            if (!item.expanded) {
                RECT bar{cx, cy - 2, cx + 1, cy + 3};
                FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
        }
        // DT_CALCRECT only measures, setting the rectangle's right and bottom; the full row height
        // is put back afterwards.
        RECT label{left + m_indent, r.top, left + m_indent, r.bottom};
        DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &label,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        label.top = r.top;
        label.bottom = r.bottom;
        // Two pixels of space on either side of the text, matching the shift of two where it is
        // drawn.
        label.right += 4;
        // Without the focus the selection shows only under TVS_SHOWSELALWAYS, and then in the
        // button colour with ordinary text.
        const bool selected = id == m_selected && (m_focused || hasStyle(m_window, TVS_SHOWSELALWAYS));
        if (selected)
            FillRect(dc, &label, GetSysColorBrush(m_focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(selected && m_focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = label;
        text.left += 2;
        DrawTextA(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (id == m_selected && m_focused)
            DrawFocusRect(dc, &label);
    }
}

} // namespace platform::controls
