#pragma once

// The file chooser behind Open File.

#include "platform/user.h"

#include <string>

// Lets the user choose a picture or document to open, starting at `start`. Offers "Pictures
// and documents" first and "All files"; a typed name that does not exist is refused inside
// the chooser. True with the chosen path in `chosen`.
bool ChooseFileToOpen(HWND owner, const std::string& start, std::string& chosen);
