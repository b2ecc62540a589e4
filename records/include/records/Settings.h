#pragma once

// The program's preferences: text values in the registry of the current user. Yes/no values
// are the texts "true" and "false"; only the exact text "true" reads as yes.

#include <string>

// Creates the key when missing; a failure is passed over silently.
void WriteRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& text);
// The value's text up to its first zero byte; "" when the key or value is missing, or the
// value does not fit in 2,048 bytes.
std::string ReadRegistryValue(const std::string& keyPath, const std::string& valueName);

// Under the program's own key (RecordText::ProgramKey).
void SetRegistryBool(const std::string& valueName, bool value);
bool GetRegistryBool(const std::string& valueName);
