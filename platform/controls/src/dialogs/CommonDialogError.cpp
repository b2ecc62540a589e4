/*
 * Remembers the last common dialog error for each thread, so threads don't overwrite each other's.
 */
#include "CommonDialogError.h"

#include "platform/commondialogs.h"

namespace {

thread_local DWORD t_lastError = 0;

} // namespace

void platform::controls::setCommonDialogError(DWORD error)
{
    t_lastError = error;
}

DWORD CommDlgExtendedError()
{
    return t_lastError;
}
