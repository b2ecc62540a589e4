/*
 * Lets the user rearrange a toolbar through a modal dialog while the owner window decides what may
 * be offered, added and removed. customiseToolbar announces the start, collects the owner's
 * buttons into a Customising on its own stack, and runs the dialog, whose procedure finds that
 * struct through DWLP_USER. Edits go straight to the toolbar as messages, so the bar itself is the
 * model: after a successful edit both lists are rebuilt from it, and closing the dialog undoes
 * nothing.
 */
#include "ToolbarCustomise.h"
#include "ControlSupport.h"
#include "DialogTemplateWriter.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <string>
#include <vector>

namespace platform::controls {

namespace {

struct Offered {
    TBBUTTON button;
    std::string text;
};

struct Customising {
    HWND toolbar = nullptr;
    HWND owner = nullptr;
    bool swedish = false;
    std::vector<Offered> catalogue; // what the owner answered to TBN_GETBUTTONINFO, in order
    std::vector<int> available; // catalogue entries shown, -1 for the separator
};

// Sends synchronously and by reference, so whatever the owner writes into the note is there for
// the caller afterwards. Without an owner the answer is 0, which callers take as a refusal: the
// catalogue stays empty, and nothing is added or removed.
LRESULT tell(const Customising& c, NMTOOLBARA& note, UINT code)
{
    note.hdr.hwndFrom = c.toolbar;
    note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(c.toolbar));
    note.hdr.code = code;
    return c.owner ? SendMessageA(c.owner, WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note)) : 0;
}

// For notifications where the return value is the whole reply; the note is local, so changes the
// owner makes to it are dropped.
LRESULT tell(const Customising& c, UINT code, int item = -1, const TBBUTTON* button = nullptr)
{
    NMTOOLBARA note;
    note.iItem = item;
    if (button)
        note.tbButton = *button;
    return tell(c, note, code);
}

int buttonCount(const Customising& c)
{
    return static_cast<int>(SendMessageA(c.toolbar, TB_BUTTONCOUNT, 0, 0));
}

TBBUTTON buttonAt(const Customising& c, int index)
{
    TBBUTTON b;
    SendMessageA(c.toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

// TB_COMMANDTOINDEX answers -1 for a command the bar does not hold; index 0 is a hit, hence the
// comparison with zero.
bool onBar(const Customising& c, int command)
{
    return SendMessageA(c.toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0) >= 0;
}

std::string separatorText(const Customising& c)
{
    return c.swedish ? "Avgr\xC3\xA4nsare" : "Separator";
}

// Tries the separator's word, then the owner's catalogue text, then the bar's own text, and last
// the command id as digits, so a button 40 without a text anywhere is listed as "40" and not as a
// blank row.
std::string textOf(const Customising& c, const TBBUTTON& b)
{
    if (b.fsStyle & TBSTYLE_SEP)
        return separatorText(c);
    for (const Offered& o : c.catalogue)
        if (o.button.idCommand == b.idCommand && !o.text.empty())
            return o.text;
    // The null buffer asks for the length alone; a result of zero or less covers both an empty
    // text and a failure. The second call needs one byte more for the terminator, which resize
    // then cuts off.
    const LRESULT length = SendMessageA(c.toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(b.idCommand), 0);
    if (length <= 0)
        return std::to_string(b.idCommand);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(c.toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(b.idCommand),
        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Asks for index 0, 1, 2 and so on until the owner answers zero, which is the sole mark of the
// end. The text buffer is fresh and zeroed each round, so an entry without a text does not inherit
// the previous one.
void askCatalogue(Customising& c)
{
    for (int i = 0;; ++i) {
        char text[128] = {};
        NMTOOLBARA note;
        note.iItem = i;
        note.pszText = text;
        note.cchText = static_cast<int>(sizeof text);
        if (!tell(c, note, TBN_GETBUTTONINFO))
            break;
        // The owner may have filled all 128 bytes; ending the buffer here bounds the copy into the
        // string below.
        text[sizeof text - 1] = '\0';
        c.catalogue.push_back(Offered{note.tbButton, text});
    }
}

// Both lists from the bar and the catalogue, keeping the selections where they can.
void fill(Customising& c, HWND dialog, int availableSelection, int currentSelection)
{
    HWND available = GetDlgItem(dialog, kCustomiseAvailable);
    HWND current = GetDlgItem(dialog, kCustomiseCurrent);
    // Row 0 is the separator, and row n of the list box stays entry n of `available`, which add()
    // relies on to turn a selection back into a button.
    c.available.assign(1, -1);
    // Catalogue separators are skipped because row 0 already offers one that can be added
    // repeatedly. Commands already on the bar are skipped so that they are not offered twice.
    for (size_t i = 0; i < c.catalogue.size(); ++i)
        if (!(c.catalogue[i].button.fsStyle & TBSTYLE_SEP) && !onBar(c, c.catalogue[i].button.idCommand))
            c.available.push_back(static_cast<int>(i));
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    for (int entry : c.available) {
        const std::string text = entry < 0 ? separatorText(c) : c.catalogue[static_cast<size_t>(entry)].text;
        SendMessageA(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(current, LB_RESETCONTENT, 0, 0);
    const int count = buttonCount(c);
    for (int i = 0; i < count; ++i) {
        const std::string text = textOf(c, buttonAt(c, i));
        SendMessageA(current, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Clamps a wanted row into the list: after deleting the last of five buttons, row 4 of the
    // remaining four becomes row 3. `available` holds at least the separator, but the bar can be
    // empty, so only the second selection needs a check.
    const auto within = [](int at, int size) { return at < 0 ? 0 : (at >= size ? size - 1 : at); };
    SendMessageA(available, LB_SETCURSEL,
        static_cast<WPARAM>(within(availableSelection, static_cast<int>(c.available.size()))), 0);
    if (count > 0)
        SendMessageA(current, LB_SETCURSEL, static_cast<WPARAM>(within(currentSelection, count)), 0);
}

int selection(HWND dialog, int id)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
}

// The owner hears of the change before the lists are read again, so anything it does to the bar in
// reply shows up in them.
void changed(Customising& c, HWND dialog, int availableSelection, int currentSelection)
{
    tell(c, TBN_TOOLBARCHANGE);
    fill(c, dialog, availableSelection, currentSelection);
}

void add(Customising& c, HWND dialog)
{
    const int from = selection(dialog, kCustomiseAvailable);
    if (from < 0 || from >= static_cast<int>(c.available.size()))
        return;
    const int count = buttonCount(c);
    // The new button goes in front of the selected one; with no selection LB_GETCURSEL gives -1
    // and it goes to the end.
    int at = selection(dialog, kCustomiseCurrent);
    if (at < 0 || at > count)
        at = count;
    TBBUTTON b;
    const int entry = c.available[static_cast<size_t>(from)];
    if (entry >= 0) {
        b = c.catalogue[static_cast<size_t>(entry)].button;
    } else {
        b.fsStyle = TBSTYLE_SEP;
        b.fsState = TBSTATE_ENABLED;
    }
    // The owner is asked before the bar is touched, and a zero answer vetoes the insertion.
    if (!tell(c, TBN_QUERYINSERT, at, &b))
        return;
    if (!SendMessageA(c.toolbar, TB_INSERTBUTTONA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&b)))
        return;
    // With row 2 selected, the new button takes 2 and the old one moves to 3, which stays
    // selected, so repeated additions line up in the order they were made.
    changed(c, dialog, from, at + 1);
}

void remove(Customising& c, HWND dialog)
{
    const int at = selection(dialog, kCustomiseCurrent);
    if (at < 0 || at >= buttonCount(c))
        return;
    const TBBUTTON b = buttonAt(c, at);
    if (!tell(c, TBN_QUERYDELETE, at, &b))
        return;
    if (!SendMessageA(c.toolbar, TB_DELETEBUTTON, static_cast<WPARAM>(at), 0))
        return;
    // The same row now holds the following button, so pressing Remove again continues along the
    // bar.
    changed(c, dialog, selection(dialog, kCustomiseAvailable), at);
}

void move(Customising& c, HWND dialog, int by)
{
    const int at = selection(dialog, kCustomiseCurrent);
    const int to = at + by;
    // `at` needs its own test: with no selection, -1 moved by 1 gives row 0, which the tests on
    // `to` would accept.
    if (at < 0 || to < 0 || to >= buttonCount(c))
        return;
    if (!SendMessageA(c.toolbar, TB_MOVEBUTTON, static_cast<WPARAM>(at), to))
        return;
    changed(c, dialog, selection(dialog, kCustomiseAvailable), to);
}

INT_PTR customiseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* c = reinterpret_cast<Customising*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        fill(*reinterpret_cast<Customising*>(lParam), dialog, 0, 0);
        return TRUE;
    case WM_COMMAND:
        // The pointer is stored only at WM_INITDIALOG, so commands arriving earlier find null.
        if (!c)
            return FALSE;
        switch (LOWORD(wParam)) {
        case kCustomiseAdd:
            add(*c, dialog);
            return TRUE;
        case kCustomiseRemove:
            remove(*c, dialog);
            return TRUE;
        case kCustomiseMoveUp:
            move(*c, dialog, -1);
            return TRUE;
        case kCustomiseMoveDown:
            move(*c, dialog, 1);
            return TRUE;
        case kCustomiseReset:
            // Restoring the buttons is left to the owner; the dialog just reads the bar again and
            // selects the top rows.
            tell(*c, TBN_RESET);
            fill(*c, dialog, 0, 0);
            return TRUE;
        // This id is IDCANCEL, so Escape and the caption's close button end the dialog here too.
        case kCustomiseClose:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

LRESULT customiseToolbar(HWND toolbar, HWND owner)
{
    Customising c;
    c.toolbar = toolbar;
    c.owner = owner;
    c.swedish = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    tell(c, TBN_BEGINADJUST);
    // The owner can call the dialog off, but it still gets TBN_ENDADJUST, so begin and end are
    // paired on both ways out.
    if (tell(c, TBN_INITCUSTOMIZE) & TBNRF_ENDCUSTOMIZE) {
        tell(c, TBN_ENDADJUST);
        return FALSE;
    }
    askCatalogue(c);

    // The Swedish letters are UTF-8 bytes in hex escapes. An escape runs on through any hex digits
    // after it, so a text whose next letter is a to f would need its literal split there.
    const bool sv = c.swedish;
    DialogTemplateWriter dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
        RECT{0, 0, 280, 140}, sv ? "Anpassa verktygsf\xC3\xA4ltet" : "Customize Toolbar");
    // LBS_SORT must stay out: row numbers serve as indexes into `available` and as button
    // positions on the bar.
    const DWORD list = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
    const DWORD push = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
    // Each label comes directly before its list because a static control's mnemonic moves the
    // focus to the next control that can take it.
    dialog.control("Static", sv ? "&Tillg\xC3\xA4ngliga knappar:" : "A&vailable toolbar buttons:", 0xFFFF,
        SS_LEFT | WS_VISIBLE, RECT{4, 5, 100, 13});
    dialog.control("ListBox", "", kCustomiseAvailable, list, RECT{4, 15, 100, 135});
    dialog.control(
        "Button", sv ? "&L\xC3\xA4gg till ->" : "&Add ->", kCustomiseAdd, push, RECT{106, 40, 166, 54});
    dialog.control(
        "Button", sv ? "<- &Ta bort" : "<- &Remove", kCustomiseRemove, push, RECT{106, 58, 166, 72});
    dialog.control("Static", sv ? "Knappar i &verktygsf\xC3\xA4ltet:" : "&Toolbar buttons:", 0xFFFF,
        SS_LEFT | WS_VISIBLE, RECT{172, 5, 226, 13});
    dialog.control("ListBox", "", kCustomiseCurrent, list, RECT{172, 15, 226, 135});
    dialog.control("Button", sv ? "&St\xC3\xA4ng" : "&Close", kCustomiseClose,
        BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, RECT{232, 5, 276, 19});
    dialog.control(
        "Button", sv ? "&\xC3\x85terst\xC3\xA4ll" : "R&eset", kCustomiseReset, push, RECT{232, 23, 276, 37});
    dialog.control("Button", sv ? "Flytta &upp" : "Move &Up", kCustomiseMoveUp, push, RECT{232, 60, 276, 74});
    dialog.control(
        "Button", sv ? "Flytta &ned" : "Move &Down", kCustomiseMoveDown, push, RECT{232, 78, 276, 92});

    // Passing the address of the local `c` works because the call is modal and returns only once
    // the dialog is done.
    platform::user::modalDialogOfKind(platform::user::ModalKind::Dialog, kCustomiseDialog, dialog.get(),
        owner, customiseProc, reinterpret_cast<LPARAM>(&c));
    tell(c, TBN_ENDADJUST);
    return TRUE;
}

} // namespace platform::controls
