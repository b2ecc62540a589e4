#pragma once

// What the dialog manager keeps for each dialog window.

#include "Window.h"
#include "platform/dialogs.h"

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

} // namespace platform::user
