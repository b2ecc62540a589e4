#pragma once

// The shell's own ids: its resources, its toolbar controls and its commands.

#include "platform/wintypes.h"

namespace ShellId {

// Resources.
constexpr UINT MainFrame = 128; // menu, accelerators and title of every main window
constexpr UINT FrameIcon = 138;

// Strings.
constexpr UINT OleFailed = 100;
constexpr UINT TiffLabel = 155;
constexpr UINT BytesFormat = 156;
constexpr UINT DimensionsFormat = 157;
constexpr UINT ExtractingText = 158;
constexpr UINT KilobytesFormat = 160;
constexpr UINT CloseText = 162;
constexpr UINT NoneText = 163;
constexpr UINT FoldersLabel = 164;
constexpr UINT JpegLabel = 165;
constexpr UINT PdfLabel = 166;
constexpr UINT ProductName = 10000;
constexpr UINT FirstViewModeName = 10002; // 10002 to 10009, one per view mode
constexpr UINT FirstColumnName = 10101; // 10101 to 10108, one per list column

// Toolbar controls and their commands.
constexpr UINT ViewCombo = 31001;
constexpr UINT TiffBox = 31002;
constexpr UINT JpegBox = 31003;
constexpr UINT PdfBox = 31004;
constexpr UINT FoldersBox = 31005;

// Commands of the menu that the shell handles itself.
constexpr UINT OpenFolder = 32772;
constexpr UINT Preferences = 32774;
constexpr UINT FindAny = 32780;
constexpr UINT OpenFile = 32782;

} // namespace ShellId
