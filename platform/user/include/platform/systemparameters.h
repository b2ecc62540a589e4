#pragma once

// System-wide settings a program may ask for: the fonts of the non-client area (the menu
// font is the one menus are drawn with) and whether keyboard cues (mnemonic underlines and
// focus rectangles) always show. The cues are off until set, as on a classic desktop.

#include "platform/user.h"

constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETKEYBOARDCUES = 0x100A;
constexpr UINT SPI_SETKEYBOARDCUES = 0x100B;
constexpr UINT SPI_GETMENUUNDERLINES = SPI_GETKEYBOARDCUES;
constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
constexpr UINT SPIF_SENDCHANGE = 0x0002;

struct NONCLIENTMETRICSA {
    UINT cbSize = sizeof(NONCLIENTMETRICSA);
    int iBorderWidth = 0;
    int iScrollWidth = 0;
    int iScrollHeight = 0;
    int iCaptionWidth = 0;
    int iCaptionHeight = 0;
    LOGFONTA lfCaptionFont;
    int iSmCaptionWidth = 0;
    int iSmCaptionHeight = 0;
    LOGFONTA lfSmCaptionFont;
    int iMenuWidth = 0;
    int iMenuHeight = 0;
    LOGFONTA lfMenuFont;
    LOGFONTA lfStatusFont;
    LOGFONTA lfMessageFont;
};
using NONCLIENTMETRICS = NONCLIENTMETRICSA;

// SPI_GETNONCLIENTMETRICS: `param` points at a NONCLIENTMETRICSA whose cbSize is set.
// SPI_GETWORKAREA: `param` points at a RECT, the screen less the desktop's panels and docks.
// SPI_GETKEYBOARDCUES: `param` points at a BOOL. SPI_SETKEYBOARDCUES: the BOOL is `param`
// itself (0 or not), with `uiParam` unused. Anything else fails.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID param, UINT winIni);
inline BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID param, UINT winIni)
{
    return SystemParametersInfoA(action, uiParam, param, winIni);
}
