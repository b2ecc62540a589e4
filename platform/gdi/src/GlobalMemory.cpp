#include "Objects.h"

#include <cstdlib>
#include <memory>

namespace platform::gdi {

namespace {

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

struct GlobalBlock {
    std::unique_ptr<uint8_t, FreeBytes> bytes;
    size_t size = 0;
    UINT flags = 0;
    int locks = 0;
};

HandleTable<GlobalBlock>& blocks()
{
    static HandleTable<GlobalBlock> table(0x49);
    return table;
}

} // namespace

} // namespace platform::gdi

using namespace platform::gdi;

// Blocks are handles in every mode: a fixed block's address comes from GlobalLock as well.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    if (bytes > (size_t{1} << 31))
        return nullptr;
    auto block = std::make_shared<GlobalBlock>();
    // Zeroed whether asked or not: reading a block's unset bytes then gives the same answer
    // every time. calloc hands a large block over as fresh pages from the kernel, already
    // zero, so a block declared large but barely used costs only the pages written.
    block->bytes.reset(static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)));
    if (!block->bytes)
        return nullptr;
    block->size = bytes;
    block->flags = flags;
    return handleOf<HGLOBAL>(blocks().add(block));
}

LPVOID GlobalLock(HGLOBAL handle)
{
    auto block = blocks().get(valueOf(handle));
    if (!block || block->size == 0)
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    auto block = blocks().get(valueOf(handle));
    if (!block || block->locks == 0)
        return FALSE;
    return --block->locks > 0;
}

size_t GlobalSize(HGLOBAL handle)
{
    auto block = blocks().get(valueOf(handle));
    return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL handle)
{
    auto block = blocks().get(valueOf(handle));
    return block ? static_cast<UINT>(block->locks & 0xFF) : 0x8000; // GMEM_INVALID_HANDLE
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    if (!handle)
        return nullptr;
    return blocks().remove(valueOf(handle)) ? nullptr : handle;
}
