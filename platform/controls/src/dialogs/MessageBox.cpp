// Message boxes: a dialog with the text, an icon and a row of buttons, sized to the text.
// It runs in its own loop with its owner disabled and says it is a message box, so that a
// test script can answer it by its caption.

#include "DialogTemplateWriter.h"

#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

constexpr int kIconId = 20;
constexpr int kTextId = 0xFFFF;
// Pixels of the layout: margins, the gap between buttons, a button's size.
constexpr int kMargin = 12;
constexpr int kGap = 6;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kIconSize = 32;

// One button's id with its caption in both languages; "&" marks the letter that works with Alt.
struct ButtonLabel {
    int id;
    const char* english;
    const char* swedish;
};

constexpr ButtonLabel kLabels[] = {
    {IDOK, "OK", "OK"},
    {IDCANCEL, "Cancel", "Avbryt"},
    {IDABORT, "&Abort", "&Avbryt"},
    {IDRETRY, "&Retry", "&F\xC3\xB6rs\xC3\xB6k igen"},
    {IDIGNORE, "&Ignore", "&Ignorera"},
    {IDYES, "&Yes", "&Ja"},
    {IDNO, "&No", "&Nej"},
};

bool swedish()
{
    return platform::user::interfaceLanguage() == platform::user::Language::Swedish;
}

std::string labelOf(int id)
{
    for (const ButtonLabel& label : kLabels)
        if (label.id == id)
            return swedish() ? label.swedish : label.english;
    return {};
}

// The order is that of the buttons from left to right, and the default button is counted along it.
// Unknown types get OK alone, so the list is never empty.
std::vector<int> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

// Null means no icon: MessageBoxA then creates no icon control, and layOut() gives its room to the
// text.
LPCSTR iconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// What one box shows and may answer. It lives on the stack of MessageBoxA while the dialog runs,
// and the dialog procedure reaches it through DWLP_USER.
struct Box {
    std::string text;
    UINT type = 0;
    std::vector<int> buttons;
    int defaultId = IDOK;

    // Set at the first activation, so that later ones leave the focus where the user had it.
    bool focused = false;

    bool has(int id) const { return std::find(buttons.begin(), buttons.end(), id) != buttons.end(); }
    // Escape and the close box answer Cancel, or OK when that is the only button; a question
    // without Cancel must be answered.
    int escaped() const
    {
        if (has(IDCANCEL))
            return IDCANCEL;
        // Yes/No and Abort/Retry/Ignore give 0 here, which the dialog procedure takes as a reason
        // to stay open.
        return buttons.size() == 1 ? buttons.front() : 0;
    }
    // A loop that ended unanswered: the answer that changes nothing.
    int dismissed() const
    {
        // The order is one of preference: Yes/No/Cancel gives Cancel, Yes/No gives No, and
        // Abort/Retry/Ignore gives Abort. A lone OK falls through to the line below.
        for (int id : {IDCANCEL, IDNO, IDABORT})
            if (has(id))
                return id;
        return buttons.size() == 1 ? buttons.front() : 0;
    }
};

struct LogState {
    std::mutex lock;
    std::vector<MessageBoxRecord> records;
};

// The state is created at the first call, and the language lets only one thread do so.
LogState& logState()
{
    static LogState state;
    return state;
}

SIZE textSize(HWND dialog, const std::string& text, int widest)
{
    HDC dc = GetDC(dialog);
    // The text must be measured in the dialog's own font, since a fresh device context has another
    // one selected. The old font goes back in before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    RECT rect{0, 0, widest, 0};
    // DT_CALCRECT draws nothing and only sets the rectangle: long text wraps at `widest` and adds
    // height, short text makes it narrower. DT_NOPREFIX measures "&" as a plain character, as the
    // text control's SS_NOPREFIX shows it.
    DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Works in pixels from the measured text outwards. Two buttons need 2 * (75 + 6) - 6 = 156, so the
// inside is at least 156 + 24 = 180 wide. With an icon and one short line the height is 12 + 32 +
// 12 + 23 + 12 = 91.
void layOut(HWND dialog, const Box& box)
{
    HWND icon = GetDlgItem(dialog, kIconId);
    const int textLeft = icon ? kMargin + kIconSize + kMargin : kMargin;
    const SIZE text = textSize(dialog, box.text, GetSystemMetrics(SM_CXSCREEN) * 3 / 5);
    const int bodyHeight = std::max<int>(text.cy, icon ? kIconSize : 0);
    const int buttonsWidth = static_cast<int>(box.buttons.size()) * (kButtonWidth + kGap) - kGap;
    const int width = std::max<int>(textLeft + text.cx + kMargin, buttonsWidth + 2 * kMargin);
    const int height = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

    if (icon)
        MoveWindow(icon, kMargin, kMargin, kIconSize, kIconSize, FALSE);
    // The text is centred beside the icon: a 16 pixel line next to the 32 pixel icon starts at 12
    // + 8 = 20. Text taller than the icon starts at the margin.
    const int textTop = kMargin + (bodyHeight - text.cy) / 2;
    MoveWindow(GetDlgItem(dialog, kTextId), textLeft, textTop, text.cx, text.cy, FALSE);
    int x = (width - buttonsWidth) / 2;
    for (int id : box.buttons) {
        MoveWindow(
            GetDlgItem(dialog, id), x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, FALSE);
        x += kButtonWidth + kGap;
    }

    RECT frame{0, 0, width, height};
    // Adds the caption and borders around the inside. Left and top come out negative, so the outer
    // size has to be taken from the differences.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE)), FALSE,
        static_cast<DWORD>(GetWindowLong(dialog, GWL_EXSTYLE)));
    // Centred over the owner, or over the screen without one.
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = GetWindow(dialog, GW_OWNER))
        GetWindowRect(owner, &over);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    // The lower limit of 0 keeps the caption on the screen when the owner lies partly beyond its
    // left or top edge.
    SetWindowPos(dialog, nullptr, std::max<int>(0, (over.left + over.right - frameWidth) / 2),
        std::max<int>(0, (over.top + over.bottom - frameHeight) / 2), frameWidth, frameHeight,
        SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const Box& box = *reinterpret_cast<const Box*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (HWND icon = GetDlgItem(dialog, kIconId))
            SendMessageA(
                icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, iconOf(box.type))), 0);
        layOut(dialog, box);
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(box.defaultId), 0);
        return FALSE; // the focus goes to the default button on activation
    }
    case WM_COMMAND: {
        const auto* box = reinterpret_cast<const Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // Messages can arrive before WM_INITDIALOG has stored the box.
        if (!box)
            return FALSE;
        const int id = LOWORD(wParam);
        // Escape and the close box arrive as IDCANCEL even where there is no Cancel button. A box
        // with OK alone then answers IDOK, while a Yes/No box ignores it and stays open.
        if (box->has(id))
            EndDialog(dialog, id);
        else if (id == IDCANCEL && box->escaped() != 0)
            EndDialog(dialog, box->escaped());
        return TRUE;
    }
    case WM_ACTIVATE: {
        // The first activation puts the focus on the default button rather than the first one.
        auto* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!box || box->focused || LOWORD(wParam) == WA_INACTIVE)
            return FALSE;
        box->focused = true;
        // WM_NEXTDLGCTL moves the default button's marking along with the focus, which a plain
        // SetFocus would not do.
        SendMessageA(
            dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, box->defaultId)), TRUE);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

const std::vector<MessageBoxRecord>& messageBoxLog()
{
    return logState().records;
}

void clearMessageBoxLog()
{
    std::lock_guard guard(logState().lock);
    logState().records.clear();
}

} // namespace platform::controls

using namespace platform::controls;

// Builds the template, runs the dialog until it is answered, and records the answer. Null texts
// are allowed: the message becomes empty, and the caption becomes the word for an error.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    registerStandardControls();
    Box box;
    box.text = text ? text : "";
    box.type = type;
    box.buttons = buttonsOf(type);
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index beyond the last button, such as the third
    // of two, falls back to the first.
    const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    box.defaultId = box.buttons[defaultIndex < box.buttons.size() ? defaultIndex : 0];
    const std::string title = caption ? caption : (swedish() ? "Fel" : "Error");

    // The sizes here and in the controls below only fill the template; layOut() sets the real ones
    // at WM_INITDIALOG.
    DialogTemplateWriter dialog(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG, RECT{0, 0, 100, 50}, title);
    if (iconOf(type))
        dialog.control("Static", "", kIconId, SS_ICON, RECT{0, 0, 20, 20});
    dialog.control("Static", box.text, kTextId, SS_LEFT | SS_NOPREFIX, RECT{0, 0, 10, 10});
    // WS_GROUP on the first button makes the row one group, within which the arrow keys move.
    for (int id : box.buttons)
        dialog.control("Button", labelOf(id), id,
            (id == box.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP
                | (id == box.buttons[0] ? WS_GROUP : 0),
            RECT{0, 0, 10, 10});

    MessageBeep(type & MB_ICONMASK);
    const INT_PTR result = platform::user::modalDialogOfKind(platform::user::ModalKind::MessageBox, 0,
        dialog.get(), owner, messageBoxProc, reinterpret_cast<LPARAM>(&box));
    // A negative result means the dialog could not be run, and 0 reports that to the caller. A
    // result that is none of the buttons comes from a loop that ended unanswered.
    const int answer = result < 0           ? 0
        : box.has(static_cast<int>(result)) ? static_cast<int>(result)
                                            : box.dismissed();
    // The lock is taken only once the dialog has closed. Held any longer, it would make other
    // boxes and clearMessageBoxLog() wait for the user's answer.
    std::lock_guard guard(logState().lock);
    logState().records.push_back(MessageBoxRecord{title, box.text, type, answer});
    return answer;
}
