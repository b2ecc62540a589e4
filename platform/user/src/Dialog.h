#pragma once

// What the dialog manager keeps for each dialog window.

#include "Window.h"
#include "platform/dialogs.h"
#include "platform/userdisplay.h"

#include <memory>

namespace platform::user {

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{8, 16};
    int defaultId = IDOK;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND savedFocus = nullptr;
    ~DialogState();
};

std::shared_ptr<DialogState> dialogStateOf(HWND dialog);
// Moves the focus to a control the way the dialog manager does it: an edit's text is
// selected, and the default push button follows the focus onto push buttons and back.
void focusDialogControl(HWND dialog, HWND control);
void setDefaultButton(HWND dialog, int id);

struct DialogTemplate;
HWND createDialogFromTemplate(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal);
// Runs a dialog in its own loop with its owner disabled; `templateId` names it to a script.
INT_PTR runModalDialog(DialogTemplate t, HWND owner, DLGPROC proc, LPARAM param, int templateId,
    ModalKind kind = ModalKind::Dialog);

} // namespace platform::user
