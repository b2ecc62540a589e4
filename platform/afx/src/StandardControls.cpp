/*
 * Lets buttons, combo boxes and list boxes draw their own items, and reads item texts of any
 * length. The parent's owner-draw messages arrive in OnChildNotify, which turns them into DrawItem
 * and MeasureItem calls. Messages that are not handled there go on to CWnd.
 */
#include "platform/afx/StandardControls.h"

#include <vector>

IMPLEMENT_DYNCREATE(CButton, CWnd)
IMPLEMENT_DYNCREATE(CStatic, CWnd)
IMPLEMENT_DYNCREATE(CEdit, CWnd)
IMPLEMENT_DYNCREATE(CComboBox, CWnd)
IMPLEMENT_DYNCREATE(CListBox, CWnd)
IMPLEMENT_DYNCREATE(CScrollBar, CWnd)

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A button has no items to measure, so just the drawing message is taken.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

// Combo and list boxes answer the owner-draw messages of their items themselves.
template <class Control>
static BOOL ownerDrawNotify(Control& control, UINT message, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM)
        control.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    else if (message == WM_MEASUREITEM)
        control.MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    else
        return FALSE;
    // The caller may pass no result, but the message still counts as handled.
    if (result)
        *result = TRUE;
    return TRUE;
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The base class is asked only when the helper returns FALSE, so no message is handled twice.
    return ownerDrawNotify(*this, message, lParam, result)
        || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ownerDrawNotify(*this, message, lParam, result)
        || CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    const int length = GetLBTextLen(index);
    // The list answers an index it does not have with a negative length, which gives an empty text
    // here.
    if (length < 0) {
        text.Empty();
        return;
    }
    // The extra byte holds the terminator, and the zero fill keeps the buffer a valid string even
    // if nothing is copied.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.data();
}

void CListBox::GetText(int index, CString& text) const
{
    // Works as CComboBox::GetLBText does, with the list box's messages.
    const auto length = static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    if (length < 0) {
        text.Empty();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.data();
}
