// The colour chooser: sixteen basic colours and the caller's sixteen custom ones as boxes to
// click, the chosen colour's red, green and blue in edits (shown at once with CC_FULLOPEN,
// or after "Define Custom Colours"), a sample, and a button that keeps the colour among the
// custom ones. The custom colours and the result are written back only on OK.

#include "CommonDialogError.h"
#include "DialogTemplateWriter.h"

#include "platform/commondialogs.h"
#include "platform/standardcontrols.h"
#include "platform/userresources.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform::controls {

namespace {

// A box's id is its range's first id plus its index, so 803 is the fourth basic colour and 915 the
// last custom one. The ranges must stay clear of each other and of the other ids.
constexpr WORD kBasicFirst = 800;
constexpr WORD kCustomFirst = 900;
constexpr WORD kRedId = 1001;
constexpr WORD kGreenId = 1002;
constexpr WORD kBlueId = 1003;
constexpr WORD kSampleId = 1010;
constexpr WORD kDefineId = 1020;
constexpr WORD kAddId = 1021;
constexpr int kCount = 16;
constexpr WORD kMixerIds[] = {kRedId, kGreenId, kBlueId, kSampleId, kAddId};

constexpr std::array<COLORREF, kCount> kBasicColours
    = {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128), RGB(128, 0, 128),
        RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),
        RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// Lives on the stack of ChooseColorA while the modal dialog runs. The custom colours are a working
// copy, so a cancelled dialog leaves the caller's array as it was.
struct Chooser {
    CHOOSECOLORA* request = nullptr;
    COLORREF current = 0;
    std::array<COLORREF, kCount> custom{};
    // The box that the next added colour goes into.
    int nextCustom = 0;
    bool updating = false; // the edits are being set from `current`
};

// Valid only once WM_INITDIALOG has stored the pointer.
Chooser& chooserOf(HWND dialog)
{
    return *reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The id must have passed isBox: whatever is not a basic box is taken as a custom one and used as
// an index unchecked.
COLORREF colourOfBox(const Chooser& chooser, int id)
{
    if (id >= kBasicFirst && id < kBasicFirst + kCount)
        return kBasicColours[static_cast<size_t>(id - kBasicFirst)];
    return chooser.custom[static_cast<size_t>(id - kCustomFirst)];
}

bool isBox(int id)
{
    return (id >= kBasicFirst && id < kBasicFirst + kCount)
        || (id >= kCustomFirst && id < kCustomFirst + kCount);
}

void showMixer(HWND dialog, bool shown)
{
    for (WORD id : kMixerIds)
        ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

void setCurrent(HWND dialog, COLORREF colour)
{
    Chooser& chooser = chooserOf(dialog);
    chooser.current = colour;
    // SetDlgItemInt makes the edit send EN_CHANGE before it returns. Without the flag the handler
    // would rebuild `current` after the first edit, mixing the new red with the old green and
    // blue.
    chooser.updating = true;
    SetDlgItemInt(dialog, kRedId, GetRValue(colour), FALSE);
    SetDlgItemInt(dialog, kGreenId, GetGValue(colour), FALSE);
    SetDlgItemInt(dialog, kBlueId, GetBValue(colour), FALSE);
    chooser.updating = false;
    InvalidateRect(GetDlgItem(dialog, kSampleId), nullptr, TRUE);
}

BYTE channel(HWND dialog, int id)
{
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &read, FALSE);
    // A value over 255 is held at 255, so 300 does not wrap to 44; an empty or unreadable edit
    // counts as 0.
    return static_cast<BYTE>(read ? std::min(value, 255u) : 0);
}

void paintBox(const DRAWITEMSTRUCT& item, COLORREF colour, bool chosen)
{
    RECT rect = item.rcItem;
    // BF_ADJUST shrinks `rect` to the inside of the edge, so the fill leaves the edge standing.
    // The focus rectangle uses the untouched item rectangle and lies around the whole box.
    DrawEdge(item.hDC, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(item.hDC, &rect, brush);
    DeleteObject(brush);
    if (chosen)
        DrawFocusRect(item.hDC, &item.rcItem);
}

INT_PTR chooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Has to come first, because setCurrent and the later messages reach the Chooser through
        // this pointer.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        Chooser& chooser = chooserOf(dialog);
        const DWORD flags = chooser.request->Flags;
        setCurrent(dialog, chooser.current);
        showMixer(dialog, flags & CC_FULLOPEN);
        // The button is of use only while the edits are hidden and may be shown: CC_FULLOPEN shows
        // them already, and CC_PREVENTFULLOPEN forbids it.
        EnableWindow(GetDlgItem(dialog, kDefineId), !(flags & (CC_FULLOPEN | CC_PREVENTFULLOPEN)));
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const Chooser& chooser = chooserOf(dialog);
        const int id = static_cast<int>(item.CtlID);
        if (id == kSampleId)
            paintBox(item, chooser.current, false);
        else if (isBox(id))
            paintBox(item, colourOfBox(chooser, id), colourOfBox(chooser, id) == chooser.current);
        else
            return FALSE;
        return TRUE;
    }
    case WM_COMMAND: {
        Chooser& chooser = chooserOf(dialog);
        const int id = LOWORD(wParam);
        if (isBox(id) && HIWORD(wParam) == BN_CLICKED) {
            setCurrent(dialog, colourOfBox(chooser, id));
            // Redraws the boxes too, so the mark leaves the old one and appears on the new.
            InvalidateRect(dialog, nullptr, TRUE);
        } else if ((id == kRedId || id == kGreenId || id == kBlueId) && HIWORD(wParam) == EN_CHANGE) {
            if (!chooser.updating) {
                chooser.current
                    = RGB(channel(dialog, kRedId), channel(dialog, kGreenId), channel(dialog, kBlueId));
                InvalidateRect(GetDlgItem(dialog, kSampleId), nullptr, TRUE);
            }
        } else if (id == kDefineId) {
            showMixer(dialog, true);
            EnableWindow(GetDlgItem(dialog, kDefineId), FALSE);
        } else if (id == kAddId) {
            // Starts with the first custom box in every dialog and goes round: the sixteenth
            // addition fills the last box, and the seventeenth replaces the first.
            chooser.custom[static_cast<size_t>(chooser.nextCustom)] = chooser.current;
            InvalidateRect(GetDlgItem(dialog, kCustomFirst + chooser.nextCustom), nullptr, TRUE);
            chooser.nextCustom = (chooser.nextCustom + 1) % kCount;
        } else if (id == IDOK || id == IDCANCEL) {
            // The id becomes the result of DialogBoxIndirectParamA, which is how ChooseColorA
            // tells OK from Cancel.
            EndDialog(dialog, id);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

} // namespace platform::controls

using namespace platform::controls;

// Checks the request, builds the dialog in memory and runs it modally. The error code is cleared
// first, so after a cancel it is still 0, while a bad request leaves its own code.
BOOL ChooseColorA(LPCHOOSECOLORA request)
{
    setCommonDialogError(0);
    if (!request || request->lStructSize != sizeof(CHOOSECOLORA)) {
        setCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!request->lpCustColors) {
        setCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    registerStandardControls();
    Chooser chooser;
    chooser.request = request;
    // The top byte is dropped because boxes are matched by comparing whole values, and RGB leaves
    // that byte 0. Without CC_RGBINIT the dialog starts on black.
    chooser.current = (request->Flags & CC_RGBINIT) ? request->rgbResult & 0xFFFFFF : RGB(0, 0, 0);
    // The caller's array must hold sixteen entries; they are all read here and all written on OK.
    std::copy(request->lpCustColors, request->lpCustColors + kCount, chooser.custom.begin());

    const bool sv = platform::user::interfaceLanguage() == platform::user::Language::Swedish;
    DialogTemplateWriter dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
        RECT{0, 0, 300, 150}, sv ? "F\xC3\xA4rg" : "Color");
    const DWORD box = BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE;
    dialog.control("Static", sv ? "&Grundf\xC3\xA4rger:" : "&Basic colors:", 0xFFFF, SS_LEFT | WS_VISIBLE,
        RECT{7, 4, 140, 12});
    for (int i = 0; i < kCount; ++i) {
        // Eight boxes to a row, 17 apart across and 14 down: i = 9 is the second box of the second
        // row, at x = 24 and y = 28.
        const short x = static_cast<short>(7 + (i % 8) * 17);
        const short y = static_cast<short>(14 + (i / 8) * 14);
        dialog.control("Button", "", static_cast<WORD>(kBasicFirst + i), box,
            RECT{x, y, static_cast<short>(x + 14), static_cast<short>(y + 11)});
    }
    dialog.control("Static", sv ? "&Anpassade f\xC3\xA4rger:" : "&Custom colors:", 0xFFFF,
        SS_LEFT | WS_VISIBLE, RECT{7, 46, 140, 54});
    // The same grid lower down; box i is custom[i], which is what colourOfBox relies on.
    for (int i = 0; i < kCount; ++i) {
        const short x = static_cast<short>(7 + (i % 8) * 17);
        const short y = static_cast<short>(56 + (i / 8) * 14);
        dialog.control("Button", "", static_cast<WORD>(kCustomFirst + i), box,
            RECT{x, y, static_cast<short>(x + 14), static_cast<short>(y + 11)});
    }
    dialog.control("Button", sv ? "&Definiera anpassade f\xC3\xA4rger >>" : "&Define Custom Colors >>",
        kDefineId, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, RECT{7, 90, 143, 104});
    dialog.control("Button", "", kSampleId, BS_OWNERDRAW | WS_VISIBLE, RECT{160, 14, 200, 44});
    // The Swedish word is split in two literals because a hex escape takes in every hex digit
    // after it, and the "d" would become part of \xB6.
    const char* labels[] = {sv ? "&R\xC3\xB6"
                                 "d:"
                               : "&Red:",
        sv ? "&Gr\xC3\xB6n:" : "&Green:", sv ? "&Bl\xC3\xA5:" : "Bl&ue:"};
    const WORD edits[] = {kRedId, kGreenId, kBlueId};
    for (int i = 0; i < 3; ++i) {
        const short y = static_cast<short>(50 + i * 16);
        // Each label comes just before its edit, since a label's access key moves the focus to the
        // next control that can take it.
        dialog.control("Static", labels[i], 0xFFFF, SS_RIGHT | WS_VISIBLE,
            RECT{160, static_cast<short>(y + 2), 195, static_cast<short>(y + 12)});
        dialog.control("Edit", "", edits[i], ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
            RECT{200, y, 230, static_cast<short>(y + 12)});
    }
    dialog.control("Button", sv ? "&L\xC3\xA4gg till bland anpassade f\xC3\xA4rger" : "&Add to Custom Colors",
        kAddId, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, RECT{160, 100, 293, 114});
    dialog.control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, RECT{7, 128, 57, 142});
    dialog.control("Button", sv ? "Avbryt" : "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
        RECT{62, 128, 112, 142});

    // Returns only when the dialog has closed, so handing it the address of a local is sound.
    const INT_PTR result = DialogBoxIndirectParamA(
        nullptr, dialog.get(), request->hwndOwner, chooserProc, reinterpret_cast<LPARAM>(&chooser));
    if (result != IDOK)
        return FALSE;
    request->rgbResult = chooser.current;
    std::copy(chooser.custom.begin(), chooser.custom.end(), request->lpCustColors);
    return TRUE;
}
