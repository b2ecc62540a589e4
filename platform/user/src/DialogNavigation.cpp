/*
 * Turns keyboard input in a dialog into focus moves, button clicks and commands. IsDialogMessageA
 * asks the target control through WM_GETDLGCODE which keys it wants for itself, handles Tab,
 * arrows, Enter, Escape and mnemonics, and translates and dispatches what remains. The tab order
 * is worked out afresh from the window tree on every call, so nothing here needs updating when
 * controls come, go or change state. Focus moves go through focusDialogControl, which keeps the
 * look of the default button in step.
 */
#include "Dialog.h"
#include "KeyStrokes.h"
#include "Menu.h"

#include <algorithm>
#include <vector>

namespace platform::user {

namespace {

bool usable(HWND h)
{
    return IsWindowVisible(h) && IsWindowEnabled(h);
}

// Every usable control of a dialog in tab order, descending into children that hold
// controls of their own (WS_EX_CONTROLPARENT).
void collect(HWND parent, std::vector<HWND>& out)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Skipping a hidden or disabled container leaves out everything inside it as well.
        if (!usable(child))
            continue;
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_EXSTYLE));
        // A container with children is replaced in the order by those children and is not listed
        // itself; an empty one counts as an ordinary control.
        if ((exStyle & WS_EX_CONTROLPARENT) && GetWindow(child, GW_CHILD))
            collect(child, out);
        else
            out.push_back(child);
    }
}

bool tabStop(HWND h)
{
    return (GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP) != 0;
}

bool groupStart(HWND h)
{
    return (GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP) != 0;
}

// With a message, the control can answer for that one key; without one it reports its general
// kind.
LRESULT codeOf(HWND h, const MSG* m = nullptr)
{
    return SendMessageA(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

// The control of a dialog whose text marks this character, if any.
HWND controlWithMnemonic(HWND dialog, uint32_t ch)
{
    std::vector<HWND> all;
    collect(dialog, all);
    // The first match in tab order wins, so of two controls that mark the same character the later
    // one is not reached this way.
    for (HWND h : all) {
        char text[256];
        GetWindowTextA(h, text, sizeof text);
        if (mnemonicOf(text) == ch)
            return h;
    }
    return nullptr;
}

bool pressMnemonic(HWND dialog, uint32_t ch)
{
    // Only ASCII is lowered: 'S' (0x53) looks for 0x73, while a character from 0x80 up is compared
    // as it comes.
    HWND target = controlWithMnemonic(
        dialog, ch < 0x80 ? static_cast<uint32_t>(std::tolower(static_cast<int>(ch))) : ch);
    if (!target)
        return false;
    const LRESULT code = codeOf(target);
    if (code & DLGC_STATIC) {
        // A label gives the focus to the control after it.
        if (HWND next = GetNextDlgTabItem(dialog, target, FALSE))
            focusDialogControl(dialog, next);
        return true;
    }
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
        // A push button is clicked without being given the focus here; other buttons, such as
        // check boxes and radio buttons, take it first.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            focusDialogControl(dialog, target);
        SendMessageA(target, BM_CLICK, 0, 0);
        return true;
    }
    focusDialogControl(dialog, target);
    return true;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog))
        return nullptr;
    // Two lists are kept because the starting control need not be a tab stop: a label has a place
    // in the full order, and the search goes on from there.
    std::vector<HWND> all;
    collect(dialog, all);
    std::vector<HWND> stops;
    std::copy_if(all.begin(), all.end(), std::back_inserter(stops), tabStop);
    if (stops.empty())
        return control;
    auto at = std::find(all.begin(), all.end(), control);
    // A window inside a control (the edit of a combo box) stands in the order where the
    // control does.
    for (HWND up = control; at == all.end() && up && up != dialog;) {
        up = GetParent(up);
        at = std::find(all.begin(), all.end(), up);
    }
    // An unknown or null starting point enters the dialog at its first stop, or at its last when
    // going back. Dialog creation passes null to find the control that gets the first focus.
    if (!control || at == all.end())
        return previous ? stops.back() : stops.front();
    const size_t n = all.size();
    size_t i = static_cast<size_t>(at - all.begin());
    for (size_t step = 0; step < n; ++step) {
        // Adding n first keeps the unsigned index from wrapping below zero: with n = 5, going back
        // from 0 gives (0 + 5 - 1) % 5 = 4. The last of the n steps lands on the start again, so a
        // lone tab stop finds itself.
        i = previous ? (i + n - 1) % n : (i + 1) % n;
        if (tabStop(all[i]))
            return all[i];
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    if (!IsWindow(dialog) || !IsWindow(control))
        return nullptr;
    HWND parent = GetParent(control);
    std::vector<HWND> siblings;
    // Hidden and disabled siblings stay in the list, because a WS_GROUP mark on one of them still
    // bounds a group.
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        siblings.push_back(h);
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end())
        return control;
    // The group runs from the last control marked WS_GROUP at or before this one to the next.
    size_t first = static_cast<size_t>(at - siblings.begin());
    while (first > 0 && !groupStart(siblings[first]))
        --first;
    // With five siblings and WS_GROUP on 0 and 3, a control at 1 gives first = 0 and end = 3;
    // going forward from 2 then wraps to 0.
    size_t end = static_cast<size_t>(at - siblings.begin()) + 1;
    while (end < siblings.size() && !groupStart(siblings[end]))
        ++end;
    const size_t n = end - first;
    size_t i = static_cast<size_t>(at - siblings.begin()) - first;
    for (size_t step = 0; step < n; ++step) {
        i = previous ? (i + n - 1) % n : (i + 1) % n;
        if (usable(siblings[first + i]))
            return siblings[first + i];
    }
    return control;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (!message || !IsWindow(dialog))
        return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;
    // The end of a key pressed in another window: its repeats, release and characters do
    // nothing here.
    if (isForeignKeyStroke(dialog, *message))
        return TRUE;
    HWND focus = GetFocus();
    HWND target = message->hwnd;
    switch (message->message) {
    case WM_KEYDOWN: {
        const LRESULT code = codeOf(target, message);
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        switch (message->wParam) {
        case VK_TAB:
            // This break leaves only the inner switch; the key then goes on to the control through
            // the dispatch at the end.
            if (code & DLGC_WANTTAB)
                break;
            if (HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0))
                focusDialogControl(dialog, next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            const bool back = message->wParam == VK_LEFT || message->wParam == VK_UP;
            HWND next = focus ? GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE) : nullptr;
            if (next && next != focus) {
                focusDialogControl(dialog, next);
                // Moving onto a radio button chooses it.
                if (codeOf(next) & DLGC_RADIOBUTTON)
                    SendMessageA(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // Enter goes to the focused push button, else to the dialog's default id, else to
            // IDOK.
            int id = IDOK;
            HWND button = nullptr;
            if (focus && (codeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                button = focus;
                id = GetDlgCtrlID(focus);
            } else if (const LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                       HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID) {
                id = LOWORD(static_cast<DWORD_PTR>(def));
                button = GetDlgItem(dialog, id);
            }
            // A disabled button swallows the key: no command is sent, yet the message counts as
            // handled. With no such control the command still goes out, with a null handle.
            if (!button || IsWindowEnabled(button))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE: {
            // A dialog without a Cancel button still gets the IDCANCEL command.
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessageA(
                    dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_SYSCHAR:
        if (pressMnemonic(dialog, static_cast<uint32_t>(message->wParam)))
            return TRUE;
        break;
    case WM_CHAR: {
        const LRESULT code = codeOf(target, message);
        // Controls that take typed text keep their characters; elsewhere a bare letter works as a
        // mnemonic without Alt. The test against space below lets the space bar through to a
        // focused button.
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_HASSETSEL))
            break;
        if (message->wParam > ' ' && pressMnemonic(dialog, static_cast<uint32_t>(message->wParam)))
            return TRUE;
        break;
    }
    default:
        break;
    }
    // The message is dispatched here, so a caller that gets TRUE must not dispatch it a second
    // time.
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
