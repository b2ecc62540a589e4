#pragma once

// The folder chooser behind Open Folder.

#include "platform/user.h"

#include <string>

// Lets the user choose a file-system folder, starting at `start` when it names a folder,
// else at the folder chosen last, else at home. True with the chosen path, whole, in
// `chosen`; false when the user cancels or the choice has no path.
bool BrowseForFolder(HWND owner, const std::string& start, std::string& chosen);

// Where a chooser opened with `start` begins: `start` when it names a folder, else the
// folder used last in this process, else home, else the root.
std::string ChooserStartFolder(const std::string& start);

// Notes a folder the user opened, or the folder of a file opened, by any road: a window with
// no folder of its own starts its choosers there. A path that names no folder is ignored.
void RememberChooserFolder(const std::string& folder);
