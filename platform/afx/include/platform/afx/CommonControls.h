/*
 * Puts C++ classes over list views, headers, toolbars, status bars, sliders, tabs and tooltips,
 * plus an owning holder for an image list. The control classes add no fields: items, texts and
 * states stay in the control and are asked for again on each call, so the window has to exist
 * before a member can give a useful answer. Arguments travel in the two message parameters,
 * structures by address, and the result is cast back to the caller's type. CImageList works
 * differently: it keeps a handle, calls the image-list functions on it, and deletes the list when
 * the object goes.
 */
#pragma once

// Objects over the common controls and image lists: each member sends the control its
// message (or calls the image-list function).

#include "platform/afx/Wnd.h"
#include "platform/commoncontrols.h"

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    // The list ends with the object, so an object whose handle is in use elsewhere has to outlive
    // that use.
    ~CImageList() override { DeleteImageList(); }

    // Width and height are those of one image. The new handle goes straight to Attach, whose
    // answer is the result, so a failed creation reaches Attach as null.
    BOOL Create(int width, int height, UINT flags, int initial, int grow)
    {
        return Attach(::ImageList_Create(width, height, flags, initial, grow));
    }
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    // Reads the member directly, so it needs a real object; null comes back only when no list is
    // held.
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
    // Answers the index of the first image added, or -1. Either pointer may be null and is then
    // passed on as a null handle; otherwise the dereference lets the bitmap convert to its handle.
    int Add(CBitmap* image, CBitmap* mask)
    {
        return ::ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
            mask ? static_cast<HBITMAP>(*mask) : nullptr);
    }
    // Pixels of `maskColor` become transparent. Pass a value typed as COLORREF: a bare 0 could
    // equally be a null mask pointer, and the compiler rejects the call as ambiguous between the
    // two overloads.
    int Add(CBitmap* image, COLORREF maskColor)
    {
        return ::ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, maskColor);
    }
    int Add(HICON icon) { return ::ImageList_AddIcon(m_hImageList, icon); }
    BOOL Replace(int index, CBitmap* image, CBitmap* mask)
    {
        return ::ImageList_Replace(m_hImageList, index, image ? static_cast<HBITMAP>(*image) : nullptr,
            mask ? static_cast<HBITMAP>(*mask) : nullptr);
    }
    int Replace(int index, HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ::ImageList_Remove(m_hImageList, index); }
    // `dc` is dereferenced unchecked and must not be null.
    BOOL Draw(CDC* dc, int index, POINT point, UINT style)
    {
        return ::ImageList_Draw(m_hImageList, index, dc->m_hDC, point.x, point.y, style);
    }
    // Makes a new icon on each call; the caller owns it and has to destroy it.
    HICON ExtractIcon(int index) { return ::ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
    // Images gained by raising the count have no defined content until Replace fills them.
    BOOL SetImageCount(UINT count) { return ::ImageList_SetImageCount(m_hImageList, count); }

    HIMAGELIST m_hImageList = nullptr;
};

class CListCtrl : public CWnd {
    DECLARE_DYNCREATE(CListCtrl)
public:
    // WS_CHILD is added here, but WS_VISIBLE is not: without it in `style` the control starts
    // hidden.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_LISTVIEW, nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // For an LVS_OWNERDATA list this sets the number of items; for an ordinary list it only
    // reserves room and adds none.
    BOOL SetItemCount(int count)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count)));
    }
    // Answers the index the item really got, or -1. In a sorted list that can differ from `iItem`,
    // so use the answer for later calls.
    int InsertItem(const LVITEM* item)
    {
        return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    int InsertItem(int index, LPCSTR text)
    {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = index;
        // The structure also serves reads, where the control writes through this pointer, so the
        // field is not const. An insertion only reads the text.
        item.pszText = const_cast<LPSTR>(text);
        return InsertItem(&item);
    }
    BOOL DeleteItem(int index)
    {
        return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index)));
    }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    // `item` is both question and answer: set the mask, item and subitem first, and for text also
    // a buffer and its size.
    BOOL GetItem(LVITEM* item) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const LVITEM* item)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
    }
    CString GetItemText(int index, int subItem) const;
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    // Only the bits named in `mask` are answered.
    UINT GetItemState(int index, UINT mask) const
    {
        return static_cast<UINT>(
            SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), static_cast<LPARAM>(mask)));
    }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // The search begins after `start`, so -1 includes the first item. With items 2 and 5 selected
    // and LVNI_SELECTED, starting at -1 gives 2, then 2 gives 5, then 5 gives -1, which ends the
    // loop.
    int GetNextItem(int start, int flags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    int HitTest(LVHITTESTINFO* info) const
    {
        return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
    }
    int HitTest(POINT point, UINT* flags = nullptr) const
    {
        LVHITTESTINFO info;
        info.pt = point;
        // The control fills in `info.flags` while it answers, so the flags can be copied out only
        // after this call.
        const int index = HitTest(&info);
        if (flags)
            *flags = info.flags;
        return index;
    }
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const
    {
        // The control reads which part of the item is wanted (LVIR_BOUNDS, for example) from
        // `left` and then overwrites the rectangle, so this must come before the message. When the
        // answer is FALSE, do not use the rectangle.
        rect->left = static_cast<LONG>(code);
        return static_cast<BOOL>(
            SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    BOOL EnsureVisible(int index, BOOL partialOk)
    {
        return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
    }
    // Both ends are included. The items are only marked for painting and appear at the next paint.
    BOOL RedrawItems(int first, int last)
    {
        return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
    }
    int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int index)
    {
        return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index)));
    }
    int GetColumnWidth(int index) const
    {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index)));
    }
    // A negative width keeps its sign on the way, so LVSCW_AUTOSIZE (-1) reaches the control
    // intact.
    BOOL SetColumnWidth(int index, int width)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), width));
    }
    CImageList* SetImageList(CImageList* list, int kind);
    HWND GetHeaderCtrlHandle() const { return reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)); }
    // The `class` keyword declares the header type on the spot, since its definition comes only
    // after this class.
    class CHeaderCtrl* GetHeaderCtrl() const;
    // The zero mask makes `style` replace the whole extended style. To add one bit, combine it
    // with GetExtendedStyle() first.
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    // Draws nothing by itself; a list with owner-drawn items overrides it.
    virtual void DrawItem(DRAWITEMSTRUCT* item) { }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CHeaderCtrl : public CWnd {
    DECLARE_DYNCREATE(CHeaderCtrl)
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int index, HDITEM* item) const
    {
        return static_cast<BOOL>(
            SendMessage(HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(int index, const HDITEM* item)
    {
        return static_cast<BOOL>(
            SendMessage(HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
    }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(
            SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
};

// Two ways of naming a button are in use: GetButton, InsertButton, DeleteButton and GetItemRect
// take a position, while the state members and IsButtonHidden take a command id. CommandToIndex
// turns an id into a position, or -1.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNCREATE(CToolBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    BOOL GetButton(int index, TBBUTTON* button) const
    {
        return static_cast<BOOL>(
            SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL InsertButton(int index, const TBBUTTON* button)
    {
        return static_cast<BOOL>(
            SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL AddButtons(int count, const TBBUTTON* buttons)
    {
        return static_cast<BOOL>(
            SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL DeleteButton(int index)
    {
        return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index)));
    }
    int AddString(UINT id) { return static_cast<int>(SendMessage(TB_ADDSTRING, 0, static_cast<LPARAM>(id))); }
    // Takes several texts in one block, each ended by a zero, with one more zero after the last.
    // AddString sends the same message with a resource id in place of the pointer.
    int AddStrings(LPCSTR strings)
    {
        return static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strings)));
    }
    int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
    BOOL IsButtonHidden(int id) const
    {
        return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id)));
    }
    // Replaces all state bits at once: leaving out TBSTATE_ENABLED greys the button. EnableButton
    // and CheckButton each change a single bit.
    BOOL SetState(int id, UINT state)
    {
        return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(id), state));
    }
    int GetState(int id) const { return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(id))); }
    BOOL EnableButton(int id, BOOL enable = TRUE)
    {
        return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), enable));
    }
    BOOL CheckButton(int id, BOOL check = TRUE)
    {
        return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), check));
    }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(
            SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    BOOL SetMaxTextRows(int rows)
    {
        return static_cast<BOOL>(SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(rows)));
    }
    int GetTextRows() const { return static_cast<int>(SendMessage(TB_GETTEXTROWS)); }
    BOOL SetBitmapSize(CSize size)
    {
        // Width goes in the low 16 bits and height in the high 16: 24 by 22 becomes 22 * 65536 +
        // 24 = 1441816.
        return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(size.cx, size.cy)));
    }
    BOOL SetButtonSize(CSize size)
    {
        return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(size.cx, size.cy)));
    }
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, style));
    }
    // Takes the complete style, so start from GetStyle() to change one bit.
    void SetStyle(DWORD style) { SendMessage(TB_SETSTYLE, 0, style); }
    DWORD GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
    void Customize() { SendMessage(TB_CUSTOMIZE); }
    void SaveState(HKEY root, LPCSTR subKey, LPCSTR valueName);
};

class CStatusBarCtrl : public CWnd {
    DECLARE_DYNCREATE(CStatusBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, style | WS_CHILD, rect, parent, id);
    }
    BOOL SetText(LPCSTR text, int pane, int kind)
    {
        // Pane number and drawing kind share one parameter, the pane in the low byte: pane 2 with
        // SBT_POPOUT (0x200) gives 0x202. The pane must therefore stay below 256.
        return static_cast<BOOL>(
            SendMessage(SB_SETTEXT, static_cast<WPARAM>(pane | kind), reinterpret_cast<LPARAM>(text)));
    }
    // The numbers are right edges, not widths, and -1 runs to the end of the bar: 100, 250, -1
    // makes a pane of 100, one of 150 and one taking the rest.
    BOOL SetParts(int count, const int* rightEdges)
    {
        return static_cast<BOOL>(
            SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rightEdges)));
    }
    BOOL GetRect(int pane, LPRECT rect) const
    {
        return static_cast<BOOL>(
            SendMessage(SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(rect)));
    }
};

class CSliderCtrl : public CWnd {
    DECLARE_DYNCREATE(CSliderCtrl)
public:
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE)
    {
        // Both limits share one value, the minimum in the low 16 bits, so each must fit in 16
        // bits: 0 to 100 is sent as 6553600, while a maximum of 70000 would arrive as 4464.
        SendMessage(TBM_SETRANGE, redraw, MAKELONG(minimum, maximum));
    }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

class CTabCtrl : public CWnd {
    DECLARE_DYNCREATE(CTabCtrl)
public:
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // Answers the previously selected tab, or -1. The control sends no TCN_SELCHANGE for this, so
    // the caller has to switch the page shown.
    int SetCurSel(int index)
    {
        return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index)));
    }
    LONG InsertItem(int index, LPCSTR text)
    {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(text);
        // The position travels beside the structure, unlike the list view's insertion, where it is
        // a field of the item.
        return static_cast<LONG>(
            SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    }
    BOOL DeleteItem(int index)
    {
        return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index)));
    }
    // Converts in place: TRUE turns a display area into the window rectangle it needs, FALSE turns
    // a window rectangle into the display area left inside.
    void AdjustRect(BOOL larger, LPRECT rect)
    {
        SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect));
    }
};

class CToolTipCtrl : public CWnd {
    DECLARE_DYNCREATE(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // A tool over a rectangle of `window` with a text, or LPSTR_TEXTCALLBACK to ask each time.
    BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR id = 0);
    // A tool is known by window and id together, so pass the same pair that AddTool was given.
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    // Setting a width also lets the tip break its text over several lines.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    void SetDelayTime(UINT kind, int time) { SendMessage(TTM_SETDELAYTIME, kind, time); }
};
