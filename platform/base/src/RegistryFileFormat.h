#pragma once

// The text form of the registry file:
//
//   kavel-registry 1
//   [key "HKEY_CURRENT_USER\\Software\\Kavel\\Kavel"]
//   "MergeIPTCData" = sz "true"
//   "Count" = dword 10
//   "Blob" = hex(3) 0102ff
//
// Names and texts are quoted with backslash escapes (\\ \" \n \r \t \xNN); text bytes from
// 0x80 up are written as they are, so UTF-8 stays readable.

#include "platform/RegistryStore.h"

#include <string>
#include <vector>

namespace platform::registryfile {

struct NamedValue {
    std::string name;
    RegistryValue value;
};

struct KeyRecord {
    std::string path;
    std::vector<NamedValue> values;
};

std::string write(const std::vector<KeyRecord>& keys);

// Reads what it can; `damaged` tells whether some line could not be read.
std::vector<KeyRecord> read(const std::string& text, bool& damaged);

} // namespace platform::registryfile
