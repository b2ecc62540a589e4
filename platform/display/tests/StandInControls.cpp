/*
 * Three small window procedures play the button, edit and static controls and write part of what
 * the dialog manager sends them into one shared log. registerStandInControls empties that log and
 * registers the classes, so it has to run before a test creates a dialog with these controls. A
 * button keeps its type in the low bits of its window style and its check in GWLP_USERDATA, so the
 * window itself holds all its state.
 */
#include "StandInControls.h"

StandInLog& standInLog()
{
    static StandInLog log;
    return log;
}

namespace {

// Controls go by their id in the log: a button with id 1 that is made the default gives the line
// "1 default".
std::string nameOf(HWND w)
{
    return std::to_string(GetDlgCtrlID(w));
}

LRESULT buttonProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    const DWORD type = static_cast<DWORD>(GetWindowLongPtrA(w, GWL_STYLE)) & BS_TYPEMASK;
    switch (m) {
    case WM_GETDLGCODE:
        switch (type) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_AUTORADIOBUTTON:
        case BS_RADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default:
            return DLGC_BUTTON;
        }
    case BM_SETSTYLE: {
        // Only the type bits are exchanged. WS_GROUP and the other bits must survive, since the
        // radio button walk below reads them.
        const LONG_PTR style = (GetWindowLongPtrA(w, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK))
            | static_cast<LONG_PTR>(wp & BS_TYPEMASK);
        SetWindowLongPtrA(w, GWL_STYLE, style);
        standInLog().lines.push_back(nameOf(w) + (wp == BS_DEFPUSHBUTTON ? " default" : " plain"));
        return 0;
    }
    case BM_GETCHECK:
        return GetWindowLongPtrA(w, GWLP_USERDATA);
    case BM_SETCHECK:
        SetWindowLongPtrA(w, GWLP_USERDATA, static_cast<LONG_PTR>(wp));
        return 0;
    case WM_KEYUP:
        // A button is pressed as Space is let go.
        if (wp == VK_SPACE)
            SendMessageA(w, BM_CLICK, 0, 0);
        return 0;
    case BM_CLICK:
        if (type == BS_AUTOCHECKBOX)
            SetWindowLongPtrA(w, GWLP_USERDATA, GetWindowLongPtrA(w, GWLP_USERDATA) ? 0 : 1);
        if (type == BS_AUTORADIOBUTTON) {
            // Checking one radio button of a group clears the others.
            HWND parent = GetParent(w);
            // Back to the window that opens the group, then forward to the next one with WS_GROUP.
            // `first` lets the loop past the opening window, which carries WS_GROUP itself. With
            // 10 (group), 11, 12 and 13 (group), a click on 12 clears 10 and 11, checks 12 and
            // stops at 13.
            HWND h = w;
            while (!(GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP) && GetWindow(h, GW_HWNDPREV))
                h = GetWindow(h, GW_HWNDPREV);
            for (bool first = true; h && (first || !(GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP));
                 h = GetWindow(h, GW_HWNDNEXT), first = false)
                if ((GetWindowLongPtrA(h, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SetWindowLongPtrA(h, GWLP_USERDATA, h == w ? 1 : 0);
            (void)parent;
        }
        // Sent once the check has changed, so a parent that asks for it while handling BN_CLICKED
        // gets the new state.
        SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(w)), BN_CLICKED),
            reinterpret_cast<LPARAM>(w));
        return 0;
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

LRESULT editProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_CHAR:
        standInLog().typed += static_cast<char32_t>(wp);
        return 0;
    case EM_SETSEL:
        standInLog().lines.push_back(nameOf(w) + " select all");
        return 0;
    default:
        return DefWindowProcA(w, m, wp, lp);
    }
}

LRESULT staticProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_GETDLGCODE)
        return DLGC_STATIC;
    // Lets the mouse through to the window underneath, so a label takes no clicks.
    if (m == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefWindowProcA(w, m, wp, lp);
}

} // namespace

void registerStandInControls()
{
    standInLog() = StandInLog{};
    const std::pair<const char*, WNDPROC> classes[]
        = {{"Button", buttonProc}, {"Edit", editProc}, {"Static", staticProc}};
    for (const auto& [name, proc] : classes) {
        WNDCLASSEXA wc;
        wc.lpszClassName = name;
        wc.lpfnWndProc = proc;
        // A system colour stands in for a brush as its index plus one, which keeps colour 0 apart
        // from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        RegisterClassExA(&wc);
    }
}
