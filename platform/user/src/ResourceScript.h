#pragma once

// A resource script: readable text that holds the window system's resources.
//
//   # a comment
//   language sv                      (what follows is Swedish; the default is English)
//   strings
//     100 "Kunde inte öppna mappen."
//   end
//   menu 128
//     popup "&Arkiv"
//       item "&Öppna...\tCtrl+O" 57601
//       separator
//       item "&Avsluta" 57665 grayed
//     end
//   end
//   accelerators 128
//     "O" 57601 ctrl                 (a letter or digit key, or a key name: F3, INSERT ...)
//     F3 57636
//   end
//   dialog 200 "Sök" 0 0 200 100 style WS_POPUP|WS_CAPTION font 8 "MS Shell Dlg"
//     control Button "OK" 1 140 80 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP
//     control Static "" 1037 5 5 100 40 style SS_BLACKFRAME hidden   (not WS_VISIBLE)
//   end
//   version
//     translation 0x0409 0x04E4
//     "FileVersion" "1.0.0.10"
//   end
//
// Texts are UTF-8 in double quotes with \t, \n, \" and \\; numbers are decimal or 0x...;
// styles are names joined by "|" or numbers.

#include "DialogTemplate.h"
#include "platform/userresources.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::user {

struct ScriptMenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
    std::vector<ScriptMenuItem> children;
};

struct VersionBlock {
    WORD language = 0x0409;
    WORD codePage = 0x04E4;
    std::vector<std::pair<std::string, std::string>> values; // "FileVersion" "1.0.0.10" ...
};

struct ResourceScript {
    std::optional<VersionBlock> version;
    std::map<std::pair<Language, UINT>, std::string> strings;
    std::map<std::pair<Language, UINT>, std::vector<ScriptMenuItem>> menus;
    std::map<std::pair<Language, UINT>, std::vector<ACCEL>> accelerators;
    std::map<std::pair<Language, UINT>, DialogTemplate> dialogs;
};

// Reads a script; on a fault answers nothing and says where in `error`.
std::optional<ResourceScript> readResourceScript(std::string_view text, std::string* error);

} // namespace platform::user
