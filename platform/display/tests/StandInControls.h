#pragma once

// Stand-ins for the button, edit and static controls (the controls layer has the real ones),
// just enough for the dialog manager to work with: their dialog codes, clicks and checks.
// Each keeps what was said to it.

#include "platform/dialogs.h"

#include <string>
#include <vector>

struct StandInLog {
    std::vector<std::string> lines;
    std::u32string typed;
};

StandInLog& standInLog();
void registerStandInControls();
