#pragma once

// Data exchange between a dialog's members and its controls. Loading puts each value into
// its control; saving takes it back and checks it. A value that fails its check shows a
// message, puts the focus back on its control and ends the exchange (CUserException).

#include "platform/afx/CString.h"
#include "platform/user.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate)
        , m_pDlgWnd(dialog)
    { }

    // The control `id` of the dialog, remembered as the one to return to on failure.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focus back on the last prepared control, then CUserException.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
// Saving reads the number as the C runtime's "%lu" does: blanks, an optional sign and
// digits, the rest ignored; a negative number or one too large is taken modulo 2^32. Text
// with no digits fails with "Please enter a positive integer.".
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of a group (the one with WS_GROUP); the value is the index of
// the checked button in the group, or -1.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// Loading shows exactly the text: an item equal to it (letter case included) is selected,
// otherwise the combo's edit gets the text and no item is selected.
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
// Binds the object to the control the first time (subclassing it).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
