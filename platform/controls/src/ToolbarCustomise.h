#pragma once

// The toolbar's customise dialog (TB_CUSTOMIZE): a modal "#32770" dialog of two lists, the
// buttons the owner offers and those on the bar, with Add, Remove, Move Up, Move Down, Reset
// and Close, all asked of and reported to the owner through TBN_ notifications.

#include "platform/commoncontrols.h"

namespace platform::controls {

// The id a script answers the dialog's loop by (the program may change the caption), and the
// ids of its controls.
enum : WORD {
    kCustomiseDialog = 0x7F10,
    kCustomiseAvailable = 201,
    kCustomiseCurrent = 202,
    kCustomiseAdd = 203,
    kCustomiseRemove = 204,
    kCustomiseMoveUp = 205,
    kCustomiseMoveDown = 206,
    kCustomiseReset = 207,
    kCustomiseClose = IDCANCEL,
};

// Runs the dialog for `toolbar`, whose notifications go to `owner`; answers TRUE when it ran.
LRESULT customiseToolbar(HWND toolbar, HWND owner);

} // namespace platform::controls
