/*
 * Builds the program's version block and looks values up in it. GetFileVersionInfoSizeA and
 * GetFileVersionInfoA both serialise the same VersionBlock, so the size the first reports is the
 * size the second needs. VerQueryValueA then works on the caller's copy alone and returns pointers
 * into it, which last only as long as that buffer. Only the running program has version data here;
 * a path to another file gets none.
 */
#include "ResourceScript.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

// The version block as GetFileVersionInfo copies it out: a header (the tag "KVER", the block's
// size, the language and code page) followed by name and value texts, each ending with a zero.
// VerQueryValue reads it back without ever going past the size the header gives.

namespace platform::user {

const VersionBlock* programVersion(); // from Resources.cpp

namespace {

constexpr char kTag[4] = {'K', 'V', 'E', 'R'};
constexpr size_t kHeader = 12;

bool isOwnModule(LPCSTR path)
{
    // A null or empty path stands for the program itself.
    if (!path || !*path)
        return true;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    // readlink writes no terminating zero, which is why one byte of the buffer was held back for
    // it.
    self[n] = '\0';
    return std::strcmp(self, path) == 0;
}

std::vector<uint8_t> serialise(const VersionBlock& v)
{
    std::vector<uint8_t> out(kHeader, 0);
    std::memcpy(out.data(), kTag, 4);
    // Language and code page are stored low byte first, as VerQueryValueA reads them: language
    // 0x0409 becomes the bytes 09 04.
    out[8] = static_cast<uint8_t>(v.language);
    out[9] = static_cast<uint8_t>(v.language >> 8);
    out[10] = static_cast<uint8_t>(v.codePage);
    out[11] = static_cast<uint8_t>(v.codePage >> 8);
    for (const auto& [name, value] : v.values) {
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        out.insert(out.end(), value.begin(), value.end());
        out.push_back(0);
    }
    // The size is known only after the texts are added, so it is filled in last. It includes the
    // header: one name "A" with the value "xy" gives 12 + 2 + 3 = 17.
    const auto size = static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + 4, &size, 4);
    return out;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    const VersionBlock* v = isOwnModule(path) ? programVersion() : nullptr;
    return v ? static_cast<DWORD>(serialise(*v).size()) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data)
{
    const VersionBlock* v = isOwnModule(path) ? programVersion() : nullptr;
    if (!v || !data)
        return FALSE;
    const std::vector<uint8_t> block = serialise(*v);
    // A buffer that is too small gets nothing, not a cut-off block.
    if (size < block.size())
        return FALSE;
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length)
{
    if (!block || !subBlock || !value)
        return FALSE;
    const auto* bytes = static_cast<const uint8_t*>(block);
    uint32_t size = 0;
    std::memcpy(&size, bytes + 4, 4);
    // With the size at least kHeader, the language and code page bytes read below lie inside the
    // block.
    if (std::memcmp(bytes, kTag, 4) != 0 || size < kHeader)
        return FALSE;
    if (strcasecmp(subBlock, "\\VarFileInfo\\Translation") == 0) {
        *value = const_cast<uint8_t*>(bytes + 8);
        // Two bytes of language and two of code page, directly as they stand in the header.
        if (length)
            *length = 4;
        return TRUE;
    }
    const WORD language = static_cast<WORD>(bytes[8] | (bytes[9] << 8));
    const WORD codePage = static_cast<WORD>(bytes[10] | (bytes[11] << 8));
    char prefix[40];
    // The path must name the block's own language and code page as eight hex digits: 0x0409 and
    // 1252 (0x04E4) give 040904E4. Case does not matter in this prefix, but the value name after
    // it must match exactly.
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04X%04X\\", language, codePage);
    if (strncasecmp(subBlock, prefix, std::strlen(prefix)) != 0)
        return FALSE;
    const char* wanted = subBlock + std::strlen(prefix);
    size_t at = kHeader;
    while (at < size) {
        const auto* name = reinterpret_cast<const char*>(bytes + at);
        const size_t nameLength = strnlen(name, size - at);
        // strnlen stops at the block's end, so reaching size means the text has no terminating
        // zero and the block is malformed.
        if (at + nameLength >= size)
            return FALSE;
        const size_t valueAt = at + nameLength + 1;
        const auto* text = reinterpret_cast<const char*>(bytes + valueAt);
        const size_t textLength = strnlen(text, size - valueAt);
        if (valueAt + textLength >= size)
            return FALSE;
        if (std::strcmp(name, wanted) == 0) {
            *value = const_cast<char*>(text);
            // The length counts the terminating zero: "1.0" gives 4.
            if (length)
                *length = static_cast<UINT>(textLength + 1);
            return TRUE;
        }
        at = valueAt + textLength + 1;
    }
    return FALSE;
}
