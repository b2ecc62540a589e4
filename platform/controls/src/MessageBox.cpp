/*
 * Shows a modal message box by building a dialog template in memory and running it with a dialog
 * procedure of its own. The style bits pick the buttons, the default button and the icon, and the
 * estimated text size sets the box's dimensions. What the procedure needs travels in a small state
 * struct passed as the dialog's init parameter. Every answer, including one substituted when the
 * dialog gives none, is appended to a log that lasts between calls and can be read or cleared.
 */
#include "DialogTemplateWriter.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::controls {

namespace {

// One button: the command id it sends, which is also the box's return value, and its label in each
// language. An ampersand marks the access key.
struct Choice {
    int id;
    const char* english;
    const char* swedish;
};

constexpr Choice kOk{IDOK, "OK", "OK"};
constexpr Choice kCancel{IDCANCEL, "Cancel", "Avbryt"};
constexpr Choice kAbort{IDABORT, "&Abort", "&Avbryt"};
constexpr Choice kRetry{IDRETRY, "&Retry", "&Försök igen"};
constexpr Choice kIgnore{IDIGNORE, "&Ignore", "&Ignorera"};
constexpr Choice kYes{IDYES, "&Yes", "&Ja"};
constexpr Choice kNo{IDNO, "&No", "&Nej"};

// The order is the left-to-right order on screen and the one the default-button bits index.
// Unlisted types fall back to OK alone, so the result is never empty, and the caller relies on
// that for size() - 1 and back().
std::vector<Choice> choicesFor(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE:
        return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL:
        return {kYes, kNo, kCancel};
    case MB_YESNO:
        return {kYes, kNo};
    case MB_RETRYCANCEL:
        return {kRetry, kCancel};
    default:
        return {kOk};
    }
}

std::vector<MessageBoxRecord>& log()
{
    static std::vector<MessageBoxRecord> records;
    return records;
}

// Lives on MessageBoxA's stack. The dialog keeps only a pointer to it, which holds good because
// the modal call returns before the struct goes away.
struct BoxState {
    bool canCancel = false;
    bool okOnly = false;
    int defaultId = IDOK;
    HICON icon = nullptr;
};

constexpr int kIconId = 20;

// The system icon that goes with the style's icon bits, or none.
HICON iconFor(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return LoadIconA(nullptr, IDI_HAND);
    case MB_ICONQUESTION:
        return LoadIconA(nullptr, IDI_QUESTION);
    case MB_ICONEXCLAMATION:
        return LoadIconA(nullptr, IDI_EXCLAMATION);
    case MB_ICONASTERISK:
        return LoadIconA(nullptr, IDI_ASTERISK);
    default:
        return nullptr;
    }
}

INT_PTR boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Kept with the window so that later WM_COMMAND messages can reach the state.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // The default button starts with the focus.
        const auto* state = reinterpret_cast<const BoxState*>(lParam);
        if (state->icon)
            SendDlgItemMessageA(dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(state->icon), 0);
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(state->defaultId), 0);
        SetFocus(GetDlgItem(dialog, state->defaultId));
        // FALSE keeps the dialog manager from moving the focus to its own first choice.
        return FALSE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const auto* state = reinterpret_cast<const BoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // Escape (IDCANCEL) means Cancel when there is one, OK in a box with only OK, else nothing.
        if (id == IDCANCEL && state && !state->canCancel) {
            if (state->okOnly)
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        // The range covers every id in the button table; the icon's id lies outside it.
        if (id >= IDOK && id <= IDNO)
            EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Dialog units a text needs: about four for an average character, eight for a line. A line
// wider than the box wraps, so it counts as several, with one to spare for word breaks.
SIZE textSize(const std::string& text)
{
    // For example, a line of 100 characters is 408 units wide, which counts as (408 + 319) / 320 +
    // 1 = 3 lines, so the text gets 320 by 27 units.
    constexpr int kWidest = 320;
    int lines = 0;
    int longest = 0;
    int current = 0;
    const auto endLine = [&] {
        const int width = current * 4 + 8;
        lines += width <= kWidest ? 1 : (width + kWidest - 1) / kWidest + 1;
        longest = std::max(longest, current);
        current = 0;
    };
    // UTF-8 continuation bytes are skipped, so "ö" counts as one character.
    for (unsigned char c : text) {
        if (c == '\n')
            endLine();
        else if ((c & 0xC0) != 0x80)
            ++current;
    }
    // The last line has no newline to close it. Empty text thus still counts as one line and gives
    // 60 by 9.
    endLine();
    return SIZE{std::clamp(longest * 4 + 8, 60, kWidest), lines * 9};
}

} // namespace

// This is the live log, not a copy: a later box may move its records, and clearing destroys them.
const std::vector<MessageBoxRecord>& messageBoxLog()
{
    return log();
}

void clearMessageBoxLog()
{
    log().clear();
}

} // namespace platform::controls

using namespace platform::controls;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    registerStandardControls();
    const std::string message = text ? text : "";
    const std::string title = caption ? caption : "Error";
    const bool swedish = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    const std::vector<Choice> choices = choicesFor(type);
    HICON icon = iconFor(type);
    const bool withIcon = icon != nullptr;

    constexpr int kButtonWidth = 50;
    constexpr int kButtonHeight = 14;
    constexpr int kGap = 6;
    const SIZE body = textSize(message);
    const int iconWidth = withIcon ? 28 : 0;
    // No gap follows the last button: three take 3 * 56 - 6 = 162 units.
    const int buttonsWidth = static_cast<int>(choices.size()) * (kButtonWidth + kGap) - kGap;
    const int width = std::max<int>(iconWidth + body.cx + 2 * 10, buttonsWidth + 2 * 10);
    const int textTop = 10;
    const int buttonsTop = textTop + std::max<int>(body.cy, withIcon ? 22 : 0) + 10;
    const int height = buttonsTop + kButtonHeight + 8;

    DialogTemplateWriter writer(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, RECT{0, 0, width, height}, title);
    // A short text stands level with the middle of the icon beside it.
    const int textOffset = withIcon ? std::max<int>(0, (22 - body.cy) / 2) : 0;
    if (withIcon)
        writer.control(WC_STATICA, "", kIconId, SS_ICON | WS_VISIBLE, RECT{10, textTop, 32, textTop + 22});
    // SS_NOPREFIX shows ampersands in the message as they are.
    writer.control(WC_STATICA, message, 0xFFFF, SS_LEFT | SS_NOPREFIX | WS_VISIBLE | WS_GROUP,
        RECT{10 + iconWidth, textTop + textOffset, width - 10, textTop + textOffset + body.cy});
    // The bits hold a zero-based index, limited to the last button: MB_DEFBUTTON3 in a Yes/No box
    // gives 2, cut to 1, which is No.
    const UINT defaultIndex = std::min<UINT>((type & MB_DEFMASK) >> 8, static_cast<UINT>(choices.size() - 1));
    int x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < choices.size(); ++i) {
        const Choice& c = choices[i];
        const DWORD style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0)
            | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        writer.control(WC_BUTTONA, swedish ? c.swedish : c.english, static_cast<WORD>(c.id), style,
            RECT{x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight});
        x += kButtonWidth + kGap;
    }

    BoxState state;
    state.canCancel = std::ranges::any_of(choices, [](const Choice& c) { return c.id == IDCANCEL; });
    // Only the OK type has a single button, so the count is enough.
    state.okOnly = choices.size() == 1;
    state.defaultId = choices[defaultIndex].id;
    state.icon = icon;
    if (type & MB_ICONMASK)
        MessageBeep(type & MB_ICONMASK);
    auto answer = static_cast<int>(platform::user::modalDialogOfKind(platform::user::ModalKind::MessageBox, 0,
        writer.get(), owner, boxProc, reinterpret_cast<LPARAM>(&state)));
    // A box that ends without an answer (nothing more can happen) gives the cautious one:
    // Cancel, else No, else its only button.
    const bool offered = std::ranges::any_of(choices, [&](const Choice& c) { return c.id == answer; });
    // A result that is no button's id is replaced, so callers only ever see a button they asked
    // for: Retry/Cancel gives Cancel, Yes/No gives No.
    if (!offered) {
        const bool hasNo = std::ranges::any_of(choices, [](const Choice& c) { return c.id == IDNO; });
        answer = state.canCancel ? IDCANCEL : hasNo ? IDNO : choices.back().id;
    }
    // Logged after the substitution, so the record matches what the caller receives.
    log().push_back(MessageBoxRecord{title, message, type, answer});
    return answer;
}
