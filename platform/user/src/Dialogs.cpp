/*
 * Creates dialog windows from parsed templates, runs them modally and gives them their default
 * behaviour. createDialogFromTemplate builds the window and its controls, sends WM_INITDIALOG and
 * sets the first focus; runModalDialog adds a message loop that lasts until EndDialog marks the
 * shared DialogState as ended. The state is found by window handle from just after creation until
 * WM_NCDESTROY, with pendingState standing in during creation. DefDlgProcA asks the dialog
 * procedure first and applies the defaults to what it leaves unhandled.
 */
#include "Dialog.h"
#include "DialogTemplate.h"
#include "Lifetime.h"
#include "MessageQueue.h"
#include "UiState.h"
#include "platform/placement.h"
#include "platform/userdisplay.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace platform::user {

namespace {

// Shared ownership lets a holder go on reading a state after WM_NCDESTROY has erased its entry
// here; runModalDialog depends on that.
std::map<HWND, std::shared_ptr<DialogState>>& dialogStates()
{
    static std::map<HWND, std::shared_ptr<DialogState>> states;
    return states;
}

// The state of the dialog being made, until its window exists.
std::shared_ptr<DialogState> pendingState;

SIZE baseUnitsOf(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SIZE extent;
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Dividing the width of 52 letters by 26 gives twice the average, so adding one and halving
    // rounds it: 390 pixels give 15, then 8.
    GetTextExtentPoint32A(dc, kAlphabet, 52, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average width of the letters, rounded, as the desktop has it.
    return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

// a * b / c rounded to the nearest whole number, halves away from zero.
int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is made in 64 bits, so two large int values do not overflow before the division.
    const int64_t product = int64_t{a} * b;
    const int64_t half = std::abs(int64_t{c}) / 2;
    // Division drops the fraction, so half the divisor is first added away from zero: 7 * 6 / 4
    // becomes (42 + 2) / 4 = 11, and -7 * 6 / 4 becomes (-42 - 2) / 4 = -11.
    return static_cast<int>((product >= 0) == (c > 0) ? (product + (c > 0 ? half : -half)) / c
                                                      : (product - (c > 0 ? half : -half)) / c);
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height:
// with base 8 by 16, {10, 10, 60, 24} becomes {20, 20, 120, 48}. Edges are scaled instead of
// sizes, so controls that touch in dialog units also touch in pixels.
RECT toPixels(const RECT& units, SIZE base)
{
    return RECT{mulDiv(units.left, base.cx, 4), mulDiv(units.top, base.cy, 8),
        mulDiv(units.right, base.cx, 4), mulDiv(units.bottom, base.cy, 8)};
}

} // namespace

// Returns null when the window or a required control cannot be made, and also when the dialog is
// destroyed during WM_INITDIALOG.
HWND createDialogFromTemplate(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    ensureSystemClasses();
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    if (t.style & (DS_SETFONT | DS_FIXEDSYS)) {
        LOGFONTA lf;
        // Points become pixels at 96 to the inch, and the minus sign asks for a character height
        // instead of a cell height: 8 points give -11.
        lf.lfHeight = -mulDiv(t.pointSize, 96, 72);
        lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
        lf.lfItalic = t.italic ? 1 : 0;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.face.c_str());
        state->font = CreateFontIndirectA(&lf);
        state->ownsFont = true;
    }
    // Every rectangle below is converted with these units, so the font has to be settled first.
    state->baseUnits = baseUnitsOf(state->font);

    // The dialog stays hidden until its controls exist and WM_INITDIALOG has run; the template's
    // own WS_VISIBLE is looked at again at the end.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME)
        exStyle |= WS_EX_DLGMODALFRAME;
    // Such a dialog is a page inside another one: it becomes a child, and WS_EX_CONTROLPARENT
    // makes the outer dialog's tab order descend into it.
    if (t.style & DS_CONTROL) {
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    const RECT client = toPixels(t.rect, state->baseUnits);
    // The template gives the client area; the frame, caption and menu are added around it.
    RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
    AdjustWindowRectEx(&frame, style, t.menu.isNumber() || !t.menu.text.empty(), exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    POINT at{client.left, client.top};
    if (!(style & WS_CHILD)) {
        // A top-level dialog lies on the work area: centred over its owner when the template
        // asks for it, else where the template puts it, moved in where that is off the screen.
        RECT place{};
        if (t.style & DS_CENTER) {
            place = platform::user::centredOnWorkArea(SIZE{width, height}, owner);
        } else {
            // Unless the template asks for absolute placement, its position counts from the
            // owner's client area.
            if (owner && !(t.style & DS_ABSALIGN))
                ClientToScreen(owner, &at);
            place = platform::user::insideWorkArea(RECT{at.x, at.y, at.x + width, at.y + height});
        }
        at = POINT{place.left, place.top};
    }
    const std::string cls = t.cls.isNumber() ? predefinedClassName(t.cls.number)
        : t.cls.text.empty()                 ? std::string("#32770")
                                             : t.cls.text;
    pendingState = state;
    HWND dialog = CreateWindowExA(exStyle, cls.c_str(), t.title.c_str(), style, at.x, at.y, width, height,
        owner, nullptr, nullptr, nullptr);
    // Cleared on failure too, so that a later lookup of an unknown window does not find this
    // state.
    pendingState.reset();
    if (!dialog)
        return nullptr;
    dialogStates()[dialog] = state;
    // DefDlgProcA reads the procedure from here, so it must be in place before the controls are
    // made and WM_INITDIALOG is sent.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (state->font)
        SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);

    for (const DialogItem& item : t.items) {
        const std::string itemClass
            = item.cls.isNumber() ? predefinedClassName(item.cls.number) : item.cls.text;
        // A numeric title travels as text: 101 becomes "#101".
        const std::string text
            = item.title.isNumber() ? "#" + std::to_string(item.title.number) : item.title.text;
        const RECT r = toPixels(item.rect, state->baseUnits);
        // For a child window the menu argument carries the control id. The creation data still
        // belongs to the template, which has to stay alive during this call.
        HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), text.c_str(),
            item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), nullptr,
            item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data()));
        if (!control) {
            if (t.style & DS_NOFAILCREATE)
                continue;
            // Destroying the dialog also takes the controls made so far.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (state->font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        // A default push button in the template replaces the initial IDOK; if several are marked,
        // the last one counts.
        if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            state->defaultId = static_cast<int>(item.id);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A zero answer means the procedure has placed the focus itself. It may also have destroyed
    // the dialog or the control, so both are checked before they are used.
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)
        && first && IsWindow(first))
        focusDialogControl(dialog, first);
    if (!IsWindow(dialog))
        return nullptr;
    // A dialog that was ended during WM_INITDIALOG is never shown.
    if ((t.style & WS_VISIBLE) && !state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return dialog;
}

// Runs when the last holder lets go, so the font lasts as long as any code still has the state.
DialogState::~DialogState()
{
    if (ownsFont && font)
        DeleteObject(font);
}

// Outside a creation the fallback is null, so callers must test the result.
std::shared_ptr<DialogState> dialogStateOf(HWND dialog)
{
    auto it = dialogStates().find(dialog);
    if (it != dialogStates().end())
        return it->second;
    return pendingState; // messages during creation
}

void setDefaultButton(HWND dialog, int id)
{
    auto state = dialogStateOf(dialog);
    if (!state)
        return;
    // The old button is looked up before defaultId changes, since afterwards nothing tells which
    // one it was. An id without a push button behind it is simply recorded.
    HWND old = GetDlgItem(dialog, state->defaultId);
    if (old && state->defaultId != id && (SendMessageA(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    state->defaultId = id;
    HWND now = GetDlgItem(dialog, id);
    if (now && (SendMessageA(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void focusDialogControl(HWND dialog, HWND control)
{
    auto state = dialogStateOf(dialog);
    // Read before SetFocus, because the restyling below has to find the button that is losing the
    // focus.
    HWND old = GetFocus();
    SetFocus(control);
    const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_HASSETSEL)
        SendMessageA(control, EM_SETSEL, 0, -1);
    if (!state)
        return;
    HWND defaultButton = GetDlgItem(dialog, state->defaultId);
    auto codeOf = [](HWND h) { return h ? SendMessageA(h, WM_GETDLGCODE, 0, 0) : 0; };
    if (code & DLGC_UNDEFPUSHBUTTON) {
        // A push button with the focus shows as the default while it has it.
        if (defaultButton && defaultButton != control && (codeOf(defaultButton) & DLGC_DEFPUSHBUTTON))
            SendMessageA(defaultButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (old && old != control && old != defaultButton && (codeOf(old) & DLGC_DEFPUSHBUTTON))
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        SendMessageA(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else if (!(code & DLGC_DEFPUSHBUTTON)) {
        // When the focus leaves a push button for another kind of control, that button drops the
        // default look and the one in defaultId gets it back. Focus moves change only the look,
        // not defaultId.
        if (old && old != defaultButton && IsWindow(old) && (codeOf(old) & DLGC_DEFPUSHBUTTON))
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (defaultButton && (codeOf(defaultButton) & DLGC_UNDEFPUSHBUTTON))
            SendMessageA(defaultButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

INT_PTR runModalDialog(
    DialogTemplate t, HWND owner, DLGPROC proc, LPARAM initParam, int templateId, ModalKind kind)
{
    // Keeps creation from showing the dialog; it is shown further down, once the owner is
    // disabled.
    t.style &= ~WS_VISIBLE;
    // A child given as owner stands for its whole top-level window, which is the one to be
    // disabled.
    HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = createDialogFromTemplate(t, ownerTop ? ownerTop : owner, proc, initParam, true);
    if (!dialog)
        return -1;
    // Held for the whole run, so the result can be read even if the dialog's window is destroyed
    // inside the loop.
    auto state = dialogStateOf(dialog);
    // The owner takes no input while its dialog runs.
    const bool ownerWasEnabled = ownerTop && IsWindowEnabled(ownerTop);
    // An owner that was already disabled, for example by an outer dialog, is left alone here and
    // is not enabled at the end.
    if (ownerWasEnabled)
        EnableWindow(ownerTop, FALSE);
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    ++ui().modalDepth;
    display().modalLoopStarted(kind, dialog, templateId, t.title);
    // The flag is tested between messages, so EndDialog takes effect once the message being
    // handled has returned.
    while (!state->ended && IsWindow(dialog)) {
        MSG m;
        if (!takeMessage(m, nullptr, 0, 0, true)) {
            if (!waitForMessage()) {
                display().debugOutput("DialogBox: nothing more can arrive; the dialog ends as cancelled\n");
                state->result = IDCANCEL;
                break;
            }
            continue;
        }
        if (m.message == WM_QUIT) {
            // Posted again so that the loop outside this dialog sees the quit as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    --ui().modalDepth;
    // The owner is enabled before the dialog goes; a disabled window cannot be activated, and the
    // activation could pass to some other window.
    if (ownerWasEnabled && IsWindow(ownerTop))
        EnableWindow(ownerTop, TRUE);
    const INT_PTR result = state->result;
    DestroyWindow(dialog);
    if (ownerWasEnabled && IsWindow(ownerTop))
        SetActiveWindow(ownerTop);
    return result;
}

} // namespace platform::user

using namespace platform::user;

HWND CreateDialogIndirectParamA(
    HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    auto t = parseDialogTemplate(reinterpret_cast<const uint8_t*>(dialogTemplate), kUnknownTemplateSize);
    if (!t)
        return nullptr;
    return createDialogFromTemplate(*t, owner, proc, initParam, false);
}

// The result -1 stands both for a template that cannot be read and for a dialog that cannot be
// created.
INT_PTR DialogBoxIndirectParamA(
    HINSTANCE, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    auto t = parseDialogTemplate(reinterpret_cast<const uint8_t*>(dialogTemplate), kUnknownTemplateSize);
    if (!t)
        return -1;
    return runModalDialog(*t, owner, proc, initParam, 0);
}

// Takes the same path as DialogBoxIndirectParamA, but hands the kind and id on to the display when
// the loop starts.
INT_PTR platform::user::modalDialogOfKind(
    ModalKind kind, int id, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam)
{
    auto t = parseDialogTemplate(reinterpret_cast<const uint8_t*>(dialogTemplate), kUnknownTemplateSize);
    if (!t)
        return -1;
    return runModalDialog(*t, owner, proc, initParam, id, kind);
}

// Ends nothing by itself: a modal dialog is destroyed by its loop, which sees the flag. A modeless
// one is only hidden, and its window lives on until someone destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto state = dialogStateOf(dialog);
    if (!state || !IsWindow(dialog))
        return FALSE;
    state->ended = true;
    state->result = result;
    if (!state->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (proc) {
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed its own window, and then nothing below may touch it.
        if (!IsWindow(dialog))
            return handled;
        if (handled) {
            // For these messages the procedure's return value is itself the answer, such as a
            // brush; for others a nonzero return only means handled, and the answer lies in
            // DWLP_MSGRESULT.
            switch (message) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_INITDIALOG:
                return handled;
            default:
                return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
            }
        }
    }
    auto state = dialogStateOf(dialog);
    switch (message) {
    case WM_CLOSE: {
        // Closing becomes the same command as pressing Cancel, so a disabled Cancel button also
        // blocks it.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageA(
                dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        // The id goes in the low word and DC_HASDEFID in the high one, where IsDialogMessageA
        // looks for it; an id of 0 counts as no default.
        return state && state->defaultId ? MAKELRESULT(static_cast<WORD>(state->defaultId), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        setDefaultButton(dialog, static_cast<int>(wParam));
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam makes wParam the control to focus; otherwise wParam chooses the
        // direction, nonzero meaning back.
        HWND target = lParam ? reinterpret_cast<HWND>(wParam)
                             : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (target && IsWindow(target))
            focusDialogControl(dialog, target);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state ? state->font : nullptr);
    case WM_ACTIVATE:
        if (state) {
            // The focus is remembered on leaving and given back on return, unless that control has
            // been destroyed meanwhile; then the first tab stop gets it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                if (HWND focus = GetFocus(); focus && IsChild(dialog, focus))
                    state->savedFocus = focus;
            } else {
                HWND restore = IsWindow(state->savedFocus) ? state->savedFocus
                                                           : GetNextDlgTabItem(dialog, nullptr, FALSE);
                if (restore)
                    SetFocus(restore);
                else
                    SetFocus(dialog);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (state) {
            // Focus given to the dialog itself is passed on to a control, so that the keyboard has
            // a target.
            HWND restore
                = IsWindow(state->savedFocus) ? state->savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (restore && restore != dialog)
                SetFocus(restore);
        }
        return 0;
    case WM_NCDESTROY:
        dialogStates().erase(dialog);
        return DefWindowProcA(dialog, message, wParam, lParam);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}

// Converts with the units of this dialog's own font, the same ones that placed its controls.
BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    auto state = dialogStateOf(dialog);
    if (!state || !rect || !IsWindow(dialog))
        return FALSE;
    *rect = toPixels(*rect, state->baseUnits);
    return TRUE;
}

// Measures the system font, whatever font a dialog uses; the width is in the low word, the height
// in the high one.
LONG GetDialogBaseUnits()
{
    const SIZE base = baseUnitsOf(nullptr);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing control still leaves an empty string in the buffer; GetDlgItemInt relies on
        // this, since its own buffer starts out unset.
        if (text && size > 0)
            text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // The same bits read differently: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when
    // not.
    const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    char text[32];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The number must run to the end of the text: "12a" and an empty text fail, and "-5" passes
    // only when signed.
    const bool ok = end != text && *end == '\0' && (isSigned || value >= 0);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    // A missing control gives 0, which reads as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    // Ids without a control are passed over, and a check value outside the range clears every
    // button in it.
    for (int id = first; id <= last; ++id)
        if (HWND item = GetDlgItem(dialog, id))
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}
