#pragma once

// The versions of Windows and of the common controls, read once at start-up for the controls
// that draw or behave differently by them.

#include "platform/commoncontrols.h"
#include "platform/version.h"

struct ComCtlVersionRecords {
    OSVERSIONINFO osVersion;
    DLLVERSIONINFO comCtlVersion;
    // 0xMMmm: major and minor version, each as its two decimal digits (5.1 is 0x0501), for the
    // platform the system is of; 0 for the other.
    DWORD windows9x = 0;
    DWORD windowsNT = 0;
    // The shell's level that the common controls came with: 4.70 is 0x0300, 4.71 0x0400,
    // 4.72 0x0401, other 4.x 0x0200, 5.x 0x0500 (0x0501 above 5.80), 6.x 0x0600, else 0.
    DWORD shellLevel = 0;
};

// Reads both versions again; a static initialiser runs it once before main. Without the common
// controls' answer they count as 4.0, and without Windows' answer Windows as 4.0 of the 9x
// platform.
void InitComCtlVersion();
const ComCtlVersionRecords& GetComCtlVersionRecords();
