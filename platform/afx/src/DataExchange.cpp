/*
 * Moves values between dialog controls and variables, in the direction m_bSaveAndValidate gives:
 * true reads the controls, false fills them. Each DDX function that touches a control first
 * fetches it through PrepareCtrl or PrepareEditCtrl, which remember it as the last one used. When
 * typed text cannot be read as a number, the user is told and Fail returns the focus to that
 * remembered control, then throws. The exception ends the whole exchange, so variables handled
 * earlier keep their new values and later ones are not reached.
 */
#include "platform/afx/DataExchange.h"

#include "platform/afx/AfxIds.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/Wnd.h"
#include "platform/standardcontrols.h"

#include <cctype>
#include <vector>

namespace {

CString windowText(HWND window)
{
    const int length = ::GetWindowTextLengthA(window);
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    // The reported length can be larger than the text really is, so the string is built from the
    // count actually copied.
    const int copied = ::GetWindowTextA(window, buffer.data(), length + 1);
    return CString(buffer.data(), copied);
}

// Serves combo boxes and list boxes alike, since the caller passes the matching pair of messages.
// A negative length is the control's error answer for a bad index and gives an empty string.
CString itemText(HWND control, UINT lengthMessage, UINT textMessage, int index)
{
    const LRESULT length = ::SendMessageA(control, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    ::SendMessageA(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

// The message has to come before Fail, which leaves by exception. The fallback text is used when
// the string resource cannot be loaded. Because this never returns, callers need no code after it
// to protect their value.
[[noreturn]] void failWithMessage(CDataExchange* dx, UINT messageId, const char* fallback)
{
    CString message;
    if (!message.LoadString(messageId))
        message = fallback;
    AfxMessageBox(message, MB_ICONEXCLAMATION, messageId);
    dx->Fail();
}

// The "%lu" reading: blanks, a sign, digits; the rest is ignored. No digits: no number.
bool parseUnsigned(const CString& text, UINT& value)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    UINT number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        number = number * 10u + static_cast<UINT>(*p - '0'); // wraps modulo 2^32
    // A minus sign wraps as well: "-5" gives 4294967291, which the int version of DDX_Text casts
    // back to -5.
    value = negative ? 0u - number : number;
    return true;
}

} // namespace

// The control is recorded only once it is found, and the edit flag is reset so that a flag left by
// an earlier edit control does not apply to this one.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control)
        AfxThrowNotSupportedException(); // a template without the control is a program fault
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return control;
}

// Focus moves only while saving, when the user has something to correct. In an edit control the
// whole text is selected, so that typing replaces it. The exception is thrown in both directions.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = windowText(control);
    else
        ::SetWindowTextA(control, value);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        if (!parseUnsigned(windowText(control), value))
            failWithMessage(dx, AFX_IDP_PARSE_UINT, "Please enter a positive integer.");
    } else {
        CString text;
        text.Format("%u", value);
        ::SetWindowTextA(control, text);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        UINT number = 0;
        if (!parseUnsigned(windowText(control), number))
            failWithMessage(dx, AFX_IDP_PARSE_INT, "Please enter an integer.");
        // Numbers beyond the int range wrap: "3000000000" is stored as -1294967296.
        value = static_cast<int>(number);
    } else {
        CString text;
        text.Format("%d", value);
        ::SetWindowTextA(control, text);
    }
}

// Saving stores the button state as it is: 0 unchecked, 1 checked, 2 indeterminate. Filling turns
// a value outside 0 to 2 into unchecked.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

// The value is the zero-based position among the radio buttons of the group, or -1 when none is
// checked. Filling sends a state to each button, so -1 clears the group.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first button to the next control that starts a group.
    int index = 0;
    for (HWND button = first; button; button = ::GetWindow(button, GW_HWNDNEXT)) {
        // The first button is exempt because it normally carries WS_GROUP itself, which would end
        // the walk at once.
        if (button != first && (::GetWindowLongPtrA(button, GWL_STYLE) & WS_GROUP))
            break;
        // Other controls inside the group take no index: with a radio button, a label and a second
        // radio button, the second button is number 1.
        if (!(::SendMessageA(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    HWND combo = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // A drop-down list without a child window has no edit field, so its value is read from the
        // selected item, or is empty when nothing is selected. Other combo boxes give their window
        // text, which includes what the user typed.
        if (::GetWindow(combo, GW_CHILD)
            || (::GetWindowLongPtrA(combo, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) {
            value = windowText(combo);
        } else {
            const auto selected = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
            value = selected < 0 ? CString() : itemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, selected);
        }
        return;
    }
    // An item only when it is exactly the text; a history entry that merely begins with it
    // must not take its place.
    const auto count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // Without an exact match the selection is removed first and the text written after it, because
    // removing the selection also empties the edit field.
    for (int i = 0; i < count; ++i) {
        if (itemText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, i) == value) {
            ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SetWindowTextA(combo, value);
}

// No selection reads as -1, and writing -1 clears the selection, so that state survives a round
// trip.
void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND combo = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Filling searches from the top for the first item that begins with the value, ignoring case: "al"
// can select "Alpha". DDX_CBString, by contrast, asks for the exact text.
void DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    HWND list = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        const auto selected = static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0));
        value = selected < 0 ? CString() : itemText(list, LB_GETTEXTLEN, LB_GETTEXT, selected);
    } else {
        ::SendMessageA(
            list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    HWND list = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // The exchange runs again with every UpdateData, but a control is subclassed only the first
    // time.
    if (control.m_hWnd)
        return;
    HWND window = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(window))
        AfxThrowNotSupportedException();
}
