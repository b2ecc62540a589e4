/*
 * Declares the constants, packed template headers and calls with which a program builds a dialog
 * from a template in memory, runs it and reaches its controls by integer id. A modal dialog goes
 * through DialogBoxIndirectParam, which returns the value the dialog procedure hands to EndDialog.
 * A modeless one comes from CreateDialogIndirectParam, and its keyboard navigation depends on the
 * program's message loop offering messages to IsDialogMessage. Where a name exists with and
 * without a final A, the plain one is an inline forwarder, so a change in behaviour belongs in the
 * A function.
 */
#pragma once

// Dialogs made from templates, modal loops, and the dialog manager's keyboard interface.
// Templates are in the desktop's binary layout (DLGTEMPLATE or DLGTEMPLATEEX, texts in
// UTF-16); the texts reach windows as UTF-8.

#include "platform/user.h"
#include "platform/userdisplay.h"

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
// Two bits, 0x0040 | 0x0008 = 0x0048. Test it with (style & DS_SHELLFONT) == DS_SHELLFONT, since a
// nonzero check also matches a template that sets DS_SETFONT alone.
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// These messages sit at the bottom of the WM_USER range, so a dialog class's private messages must
// start above WM_USER + 2 to avoid colliding with them.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
// Marks the high word of a DM_GETDEFID answer as valid, with the id in the low word: default
// button 1 answers 0x534B0001, while 0 means there is no default button.
constexpr WORD DC_HASDEFID = 0x534B;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
// The extra window bytes a dialog class of its own must reserve.
constexpr int DLGWINDOWEXTRA = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// Shares its bit with DLGC_WANTALLKEYS, so the two answers cannot be told apart.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// What the dialog manager says to buttons and edits.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_OWNERDRAW = 0x000B;
// Button kinds are numbers in the low four bits, not flags. BS_AUTORADIOBUTTON (0x0009) contains
// the bit of BS_DEFPUSHBUTTON (0x0001), so mask with this and compare for equality.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WPARAM BST_INDETERMINATE = 2;
constexpr WORD BN_CLICKED = 0;
constexpr UINT EM_SETSEL = 0x00B1;

#pragma pack(push, 2)
// The two-byte packing makes this 18 bytes (4 + 4 + 2 + 4 * 2); natural alignment would pad it to
// 20 and misplace the menu, class and title data that follow directly.
struct DLGTEMPLATE {
    DWORD style = 0;
    DWORD dwExtendedStyle = 0;
    // Number of item templates after the header; a reader relies on it to know where the list
    // ends.
    WORD cdit = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};
// Also 18 bytes when packed. Items start on four-byte boundaries in the template, so after an
// item's variable-length data the offset is rounded up: data ending at 50 puts the next item at
// 52.
struct DLGITEMTEMPLATE {
    DWORD style = 0;
    DWORD dwExtendedStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    WORD id = 0;
};
#pragma pack(pop)
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

// `initParam` reaches the dialog procedure as the lParam of WM_INITDIALOG.
HWND CreateDialogIndirectParamA(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParamA(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam);
inline HWND CreateDialogIndirectParam(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    return CreateDialogIndirectParamA(instance, dialogTemplate, owner, proc, initParam);
}
inline INT_PTR DialogBoxIndirectParam(
    HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    return DialogBoxIndirectParamA(instance, dialogTemplate, owner, proc, initParam);
}
namespace platform::user {
// DialogBoxIndirectParam for dialogs the layers above make themselves (message boxes, the
// common dialogs): the loop is reported to the display as `kind`, with `id` naming it to a
// script.
INT_PTR modalDialogOfKind(
    ModalKind kind, int id, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam);
} // namespace platform::user
// Ends a dialog's modal loop with `result`; a modeless dialog is closed with DestroyWindow
// instead.
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcA(dialog, message, wParam, lParam);
}
// A nonzero answer means the message has been dealt with, so the loop must not translate or
// dispatch it again.
BOOL IsDialogMessageA(HWND dialog, LPMSG message);
inline BOOL IsDialogMessage(HWND dialog, LPMSG message)
{
    return IsDialogMessageA(dialog, message);
}
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Turns dialog units into pixels: horizontal values are quarters of the base width, vertical ones
// eighths of the base height. With a base of 8 by 16, x = 50 becomes 100 and y = 14 becomes 28.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
LONG GetDialogBaseUnits();
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
inline BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    return SetDlgItemTextA(dialog, id, text);
}
inline UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int size)
{
    return GetDlgItemTextA(dialog, id, text, size);
}
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Zero is both a valid number and the failure answer; `translated` tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons with ids from `first` to `last`, so a group needs
// consecutive ids with no unrelated control among them.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
