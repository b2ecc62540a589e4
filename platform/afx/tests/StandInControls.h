#pragma once

// Small stand-ins for the edit, button and combo-box controls, enough for data exchange and
// the dialog manager: texts, checks, a list of items and a selection. Registered as
// "TestEdit", "TestButton" and "TestCombo".

void registerStandInControls();
