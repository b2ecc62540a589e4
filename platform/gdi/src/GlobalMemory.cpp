#include "Objects.h"

#include <vector>

namespace platform::gdi {

namespace {

struct GlobalBlock {
    std::vector<uint8_t> bytes;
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
    try {
        // Zeroed whether asked or not: reading a block's unset bytes then gives the same answer every time.
        block->bytes.assign(bytes == 0 ? 1 : bytes, 0);
        block->bytes.resize(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    block->flags = flags;
    return handleOf<HGLOBAL>(blocks().add(block));
}

LPVOID GlobalLock(HGLOBAL handle)
{
    auto block = blocks().get(valueOf(handle));
    if (!block || block->bytes.empty())
        return nullptr;
    ++block->locks;
    return block->bytes.data();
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
    return block ? block->bytes.size() : 0;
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
