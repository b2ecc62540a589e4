/*
 * Wraps the common controls by packing arguments into the control's own structures and sending it
 * a message. An image list object owns its handle until Detach gives it up, whereas handles
 * obtained from a list view are merely borrowed and get temporary wrappers from static maps. Those
 * wrappers let go of the handle in their destructors, so that dropping a wrapper leaves the
 * control's object alive.
 */
#include "platform/afx/CommonControls.h"

#include "platform/afx/TempObjects.h"

#include <vector>

IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNCREATE(CListCtrl, CWnd)
IMPLEMENT_DYNCREATE(CHeaderCtrl, CWnd)
IMPLEMENT_DYNCREATE(CToolBarCtrl, CWnd)
IMPLEMENT_DYNCREATE(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNCREATE(CSliderCtrl, CWnd)
IMPLEMENT_DYNCREATE(CTabCtrl, CWnd)
IMPLEMENT_DYNCREATE(CToolTipCtrl, CWnd)

namespace {

class TemporaryImageList : public CImageList {
public:
    // Runs before the base destructor, which then finds no list to destroy.
    ~TemporaryImageList() override { Detach(); }
};

CImageList* temporaryImageList(HIMAGELIST list)
{
    static platform::afx::TempMap<HIMAGELIST, TemporaryImageList> map;
    if (!list)
        return nullptr;
    return map.get(list, [](CImageList& wrapper, HIMAGELIST h) { wrapper.m_hImageList = h; });
}

class TemporaryHeader : public CHeaderCtrl {
public:
    // Clears the handle so that the base destructor finds no window.
    ~TemporaryHeader() override { m_hWnd = nullptr; }
};

} // namespace

BOOL CImageList::Attach(HIMAGELIST list)
{
    // A null list is refused before anything is destroyed, so the object keeps its current one.
    if (!list)
        return FALSE;
    DeleteImageList();
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach empties the member first, so the object is not left with a dead handle and a second
    // call returns FALSE.
    return ::ImageList_Destroy(Detach());
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    // Longer texts are cut to fit the buffer. It starts zeroed, so an unanswered message gives an
    // empty string.
    std::vector<char> buffer(1024, '\0');
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return CString(buffer.data());
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEM item;
    // Asks for the application value alone; the other fields are not fetched.
    item.mask = LVIF_PARAM;
    item.iItem = index;
    GetItem(&item);
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

// Only the bits set in mask change. An index of -1 applies the state to all items.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMN column;
    // A negative width or subItem leaves its flag out, and the control then ignores the field and
    // uses its default.
    column.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<LPSTR>(heading);
    column.iSubItem = subItem;
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

// Returns the list that was set before, or null if there was none, in a wrapper that does not own
// it. A null argument removes the current list.
CImageList* CListCtrl::SetImageList(CImageList* list, int kind)
{
    const auto old = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
        reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
    return temporaryImageList(old);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND header = GetHeaderCtrlHandle();
    if (!header)
        return nullptr;
    // The program's own object for the window is preferred. If there is none, or it is not a
    // CHeaderCtrl, a temporary wrapper serves instead.
    if (auto* permanent = DYNAMIC_DOWNCAST(CHeaderCtrl, FromHandlePermanent(header)))
        return permanent;
    static platform::afx::TempMap<HWND, TemporaryHeader> map;
    return map.get(header, [](CHeaderCtrl& wrapper, HWND h) { wrapper.m_hWnd = h; });
}

// The parent receives WM_DRAWITEM for an owner-drawn list and passes it back here, where DrawItem
// does the painting. Returning TRUE reports it as handled.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

void CToolBarCtrl::SaveState(HKEY root, LPCSTR subKey, LPCSTR valueName)
{
    TBSAVEPARAMSA params;
    params.hkr = root;
    params.pszSubKey = subKey;
    params.pszValueName = valueName;
    // TRUE in wParam selects saving; FALSE would restore.
    SendMessage(TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&params));
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, LPCRECT rect, UINT_PTR id)
{
    TOOLINFO tool;
    tool.cbSize = sizeof tool;
    tool.hwnd = window ? window->m_hWnd : nullptr;
    // Without a rectangle the whole window is the tool: it is identified by its handle, and the
    // tip subclasses it to see its mouse messages. With a rectangle the tool is an area known by
    // id, and mouse messages have to be relayed to the tip.
    tool.uFlags = rect ? 0 : TTF_IDISHWND | TTF_SUBCLASS;
    tool.uId = rect ? id : reinterpret_cast<UINT_PTR>(tool.hwnd);
    if (rect)
        tool.rect = *rect;
    tool.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    TOOLINFO tool;
    tool.cbSize = sizeof tool;
    tool.hwnd = window ? window->m_hWnd : nullptr;
    // Must rebuild the key AddTool used. An id of 0 means the whole window, so a tool with a
    // rectangle needs an id other than 0 to be found again.
    tool.uId = id ? id : reinterpret_cast<UINT_PTR>(tool.hwnd);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id)
{
    TOOLINFO tool;
    tool.cbSize = sizeof tool;
    tool.hwnd = window ? window->m_hWnd : nullptr;
    // The same key as in DelTool selects the tool whose text changes.
    tool.uId = id ? id : reinterpret_cast<UINT_PTR>(tool.hwnd);
    tool.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&tool));
}
