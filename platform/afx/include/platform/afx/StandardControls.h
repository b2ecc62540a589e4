/*
 * Wraps windows of the system control classes in typed calls, with no data members of its own:
 * text, selection, check marks and scroll positions stay in the control, and a getter asks for
 * them afresh. Create names the window class and adds WS_CHILD, and the other calls need a window
 * to send to. Results are mostly the control's raw answer cast to the return type, so its error
 * values, such as -1 for no selection, reach the caller. Drawing runs the other way: a message
 * handed back by the parent arrives in OnChildNotify, and a derived class supplies the virtual
 * handlers.
 */
#pragma once

// Objects over the standard controls: each member sends the control its message. Owner-drawn
// buttons, combo boxes and list boxes get WM_DRAWITEM and WM_MEASUREITEM back from their
// parent and answer them in DrawItem and MeasureItem.

#include "platform/afx/Wnd.h"
#include "platform/standardcontrols.h"

class CButton : public CWnd {
    DECLARE_DYNCREATE(CButton)
public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, "BUTTON", caption, style | WS_CHILD, rect, parent, id);
    }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // Carries pushed and focus bits beside the check state, so mask it before comparing; GetCheck
    // gives the check state alone.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes only the pushed look; the check mark is left to SetCheck.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
    // The BS_ styles share the low word of the window style, and the mask drops the WS_ bits above
    // them: 0x50000003 (child, visible, automatic check box) gives 3.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Returns the icon shown before, or null, so that the caller can release it if it owns it.
    HICON SetIcon(HICON icon)
    {
        return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
    virtual void DrawItem(DRAWITEMSTRUCT* item) { }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatic : public CWnd {
    DECLARE_DYNCREATE(CStatic)
public:
    // Statics made without an id all share 0xFFFF, so one that must be found by id needs its own.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF)
    {
        return CWnd::CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
    }
    HICON SetIcon(HICON icon)
    {
        // This message takes the icon itself in wParam, while the bitmap message below has the
        // image type there and the handle in lParam.
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
};

class CEdit : public CWnd {
    DECLARE_DYNCREATE(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, "EDIT", nullptr, style | WS_CHILD, rect, parent, id);
    }
    // 0 and -1 select the whole text; a start of -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        // Setting the selection does not scroll by itself, so a caret outside the visible part
        // would stay out of sight without this second message.
        if (!noScroll)
            SendMessage(EM_SCROLLCARET);
    }
    void GetSel(int& start, int& end) const
    {
        // The message writes full 32-bit positions through these pointers; its return value packs
        // both into 16 bits each and cannot serve for longer text. The end is one past the last
        // selected character: "cd" selected in "abcdef" gives 2 and 4.
        DWORD first = 0, last = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
        start = static_cast<int>(first);
        end = static_cast<int>(last);
    }
    // With nothing selected the text is inserted at the caret.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE)
    {
        return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly));
    }
    void LineScroll(int lines, int chars = 0)
    {
        // The message wants characters first and lines second, the reverse of this method's
        // parameters.
        SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines);
    }
    // Limits what the user can enter, not text the program sets.
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};

class CComboBox : public CWnd {
    DECLARE_DYNCREATE(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, "COMBOBOX", nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection, and the message then answers -1 although nothing
    // failed.
    int SetCurSel(int index)
    {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    // In a sorted box the new item may land anywhere, so use the returned index for SetItemData.
    int AddString(LPCSTR text)
    {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    // Does not sort, even in a sorted box; an index of -1 appends.
    int InsertString(int index, LPCSTR text)
    {
        return static_cast<int>(
            SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    // Returns the number of items left. Later items move down by one, so a loop that deletes
    // several should run from the end.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // The search begins after `start` and wraps round, so -1 covers the list from its first item.
    // The whole string must match, without regard to case.
    int FindStringExact(int start, LPCSTR text) const
    {
        return static_cast<int>(
            SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    // Unlike FindStringExact this accepts an item that merely begins with `text`, and selects it:
    // "Ar" can select "Arial".
    int SelectString(int start, LPCSTR text)
    {
        return static_cast<int>(
            SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const
    {
        return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    }
    // A failed call gives -1 cast to DWORD_PTR, which cannot be told from stored data of that
    // value.
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(
            SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    void LimitText(int max) { SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(max)); }
    virtual void DrawItem(DRAWITEMSTRUCT* item) { }
    // The default leaves the structure as it came, so a derived class sets the item height here
    // when it wants another.
    virtual void MeasureItem(MEASUREITEMSTRUCT* item) { }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CListBox : public CWnd {
    DECLARE_DYNCREATE(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, "LISTBOX", nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // For single-selection lists; -1 clears the selection.
    int SetCurSel(int index)
    {
        return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int AddString(LPCSTR text)
    {
        return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int InsertString(int index, LPCSTR text)
    {
        return static_cast<int>(
            SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    void GetText(int index, CString& text) const;
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(
            SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    virtual void DrawItem(DRAWITEMSTRUCT* item) { }
    virtual void MeasureItem(MEASUREITEMSTRUCT* item) { }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CScrollBar : public CWnd {
    DECLARE_DYNCREATE(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, "SCROLLBAR", nullptr, style | WS_CHILD, rect, parent, id);
    }
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    int SetScrollPos(int position, BOOL redraw = TRUE)
    {
        // The result is the position before the change.
        return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(position), redraw));
    }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE)
    {
        // Two messages exist because the plain one sets the range without repainting the bar.
        SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
    }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        // The message answers with the thumb's position, where 0 is an ordinary value, so that
        // answer is not passed on as success. With a page size set, the thumb stops at maximum -
        // page + 1: range 0 to 99 and page 10 give 90.
        SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info));
        return TRUE;
    }
    // The caller fills in cbSize and fMask first; the mask chooses which fields are written.
    BOOL GetScrollInfo(LPSCROLLINFO info) const
    {
        return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    }
};
