/*
 * Answers a small set of system parameter queries from the metrics, the menu font, the work area
 * and one flag held in memory. A case that cannot use its arguments breaks out of the switch and
 * so shares the failure exit with unknown actions, which sets ERROR_INVALID_PARAMETER.
 */
#include "platform/systemparameters.h"

#include "Menu.h"
#include "platform/errors.h"
#include "platform/screenarea.h"

#include <atomic>

namespace {

// The flag starts off and is atomic, so threads can read and set it without a lock.
std::atomic<bool>& keyboardCues()
{
    static std::atomic<bool> cues{false};
    return cues;
}

LOGFONTA logFontOf(HGDIOBJ font)
{
    LOGFONTA logFont;
    GetObjectA(font, sizeof logFont, &logFont);
    return logFont;
}

} // namespace

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID param, UINT)
{
    switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
        auto* metrics = static_cast<NONCLIENTMETRICSA*>(param);
        // The caller must fill in cbSize beforehand, and only an exact match is accepted.
        if (!metrics || metrics->cbSize != sizeof(NONCLIENTMETRICSA))
            break;
        metrics->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
        metrics->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        metrics->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        metrics->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        metrics->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
        metrics->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
        metrics->iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
        metrics->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
        metrics->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
        const LOGFONTA menu = logFontOf(platform::user::menuFont());
        metrics->lfMenuFont = menu;
        metrics->lfStatusFont = menu;
        metrics->lfMessageFont = menu;
        metrics->lfSmCaptionFont = menu;
        metrics->lfCaptionFont = menu;
        // This must follow the copy above, which would overwrite the weight.
        metrics->lfCaptionFont.lfWeight = FW_BOLD;
        return TRUE;
    }
    case SPI_GETWORKAREA:
        if (!param)
            break;
        *static_cast<RECT*>(param) = platform::gdi::workArea();
        return TRUE;
    case SPI_GETKEYBOARDCUES:
        if (!param)
            break;
        *static_cast<BOOL*>(param) = keyboardCues().load() ? TRUE : FALSE;
        return TRUE;
    case SPI_SETKEYBOARDCUES:
        // The new value is the pointer itself, not something it points to: null turns the cues
        // off, anything else turns them on.
        keyboardCues().store(param != nullptr);
        return TRUE;
    default:
        break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
