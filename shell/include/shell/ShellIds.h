#pragma once

// The ids of the controls the main window puts in its toolbar; each is also the command or
// notification the control sends. The program's resource ids are in resources/ResourceIds.h.

#include "platform/wintypes.h"

namespace ShellId {

constexpr UINT ViewCombo = 31001;
constexpr UINT TiffBox = 31002;
constexpr UINT JpegBox = 31003;
constexpr UINT PdfBox = 31004;
constexpr UINT FoldersBox = 31005;

} // namespace ShellId
