#pragma once

// The texts of the program's string tables, in the interface language (English or Swedish;
// a text missing in Swedish is the English one). An id without a text gives "".

#include "platform/afx/CString.h"

#include <string>

CString LoadStringResource(UINT id);
std::string LoadStringResourceStd(UINT id);
