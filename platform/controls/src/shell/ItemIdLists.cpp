// Item lists as this layer makes them: one item holding a folder's native path with its
// terminating zero, then the empty item that ends every list. They live in the shell's
// allocator, so that callers free them through SHGetMalloc or ILFree as on the desktop.

#include "platform/commondialogs.h"
#include "platform/folderitempaths.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kCountSize = 2; // each item starts with its own size in bytes, little-endian

uint16_t readCount(const BYTE* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void writeCount(BYTE* at, size_t count)
{
    at[0] = static_cast<BYTE>(count & 0xFF);
    at[1] = static_cast<BYTE>(count >> 8);
}

// The process's shell allocator: the C heap.
class ShellAllocator final : public IMalloc {
public:
    HRESULT QueryInterface(const GUID&, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_FAIL;
    }
    ULONG AddRef() override { return 1; } // one object for the whole process
    ULONG Release() override { return 1; }
    void* Alloc(size_t size) override { return std::malloc(size); }
    void* Realloc(void* block, size_t size) override { return std::realloc(block, size); }
    void Free(void* block) override { std::free(block); }
    size_t GetSize(void*) override { return static_cast<size_t>(-1); }
    int DidAlloc(void*) override { return -1; }
    void HeapMinimize() override { }
};

} // namespace

HRESULT SHGetMalloc(LPMALLOC* allocator)
{
    static ShellAllocator shared;
    if (!allocator)
        return E_INVALIDARG;
    *allocator = &shared;
    return S_OK;
}

PIDLIST_ABSOLUTE ILCreateFromPathA(LPCSTR path)
{
    if (!path || !*path)
        return nullptr;
    const size_t length = std::strlen(path) + 1;
    const size_t itemSize = kCountSize + length;
    if (itemSize > 0xFFFF)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(std::malloc(itemSize + kCountSize));
    if (!bytes)
        return nullptr;
    writeCount(bytes, itemSize);
    std::memcpy(bytes + kCountSize, path, length);
    writeCount(bytes + itemSize, 0);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

void ILFree(PIDLIST_ABSOLUTE list)
{
    std::free(list);
}

BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPSTR path, DWORD size, int)
{
    if (!path || size == 0)
        return FALSE;
    *path = '\0';
    if (!list)
        return FALSE;
    const auto* bytes = reinterpret_cast<const BYTE*>(list);
    const size_t itemSize = readCount(bytes);
    if (itemSize <= kCountSize)
        return FALSE; // the empty list: the desktop itself, which is no folder
    const auto* text = reinterpret_cast<const char*>(bytes + kCountSize);
    const size_t length = strnlen(text, itemSize - kCountSize);
    if (length == itemSize - kCountSize || length >= size)
        return FALSE;
    std::memcpy(path, text, length + 1);
    return TRUE;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE list, LPSTR path)
{
    return SHGetPathFromIDListEx(list, path, MAX_PATH, 0);
}
