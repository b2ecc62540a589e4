#include "platform/codepage.h"
#include "platform/errors.h"

BOOL GetCPInfo(UINT codePage, LPCPINFO info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT maxCharSize = 0;
    switch (codePage) {
    case CP_ACP: // the ANSI page is UTF-8
    case CP_THREAD_ACP:
    case CP_UTF8:
        maxCharSize = 4;
        break;
    case CP_WINDOWS_1252:
        maxCharSize = 1;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *info = CPINFO{};
    info->MaxCharSize = maxCharSize;
    info->DefaultChar[0] = '?';
    // UTF-8 has no lead-byte ranges in the double-byte sense, and 1252 is single-byte.
    return TRUE;
}
