#pragma once

// Texts shared by the record layer, the shell and the editor.

namespace RecordText {

inline constexpr const char* NotAvailable = "n/a";

// Settings: the program's key under the current user, and its value names.
inline constexpr const char* ProgramKey = "SOFTWARE\\Kavel\\Kavel";
inline constexpr const char* MergeIPTCData = "MergeIPTCData";
inline constexpr const char* ValidateImageData = "ValidateImageData";
inline constexpr const char* DoAutoSave = "DoAutoSave";
// Named for the settings dialog; nothing reads them yet.
inline constexpr const char* PrefsRecordDialogSizePos = "PrefsRecordDialogSizePos";
inline constexpr const char* TableBackgroundColor = "TableBackgroundColor";
inline constexpr const char* UseDefaultCountryCode = "UseDefaultCountryCode";
inline constexpr const char* DefaultCountryCode = "DefaultCountryCode";
inline constexpr const char* OutlineCountryCode = "OutlineCountryCode";
inline constexpr const char* InterpretFileNameCoordinates = "InterpretFileNameCoordinates";

} // namespace RecordText
