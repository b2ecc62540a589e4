/*
 * Builds a random GUID from sixteen bytes of getrandom and writes it to the caller only on
 * success.
 */
#include "platform/guid.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    unsigned char bytes[16];
    size_t filled = 0;
    // A signal may interrupt the call or cut it short, so it is repeated until all sixteen bytes
    // are there.
    while (filled < sizeof bytes) {
        const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return E_FAIL;
        }
        filled += static_cast<size_t>(n);
    }
    GUID result;
    result.Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16
        | static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    result.Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    // Sets version 4 here and the variant bits below: 0xABCD becomes 0x4BCD, and a first Data4
    // byte of 0xFF becomes 0xBF.
    result.Data3 = static_cast<WORD>(((bytes[6] << 8 | bytes[7]) & 0x0FFF) | 0x4000);
    std::memcpy(result.Data4, bytes + 8, 8);
    result.Data4[0] = static_cast<BYTE>((result.Data4[0] & 0x3F) | 0x80);
    *guid = result;
    return S_OK;
}
