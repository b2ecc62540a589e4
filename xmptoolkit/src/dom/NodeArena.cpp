#include "dom/NodeArena.h"

#include "xmptoolkit/XmpErrors.h"

#include <cstdlib>

namespace XmpKit {
namespace {

// Blocks grow with the document, so that a small tree takes little and a large one few blocks;
// the cap bounds what the last, partly used block leaves idle.
constexpr size_t kFirstBlock = 2048;
constexpr size_t kLastBlock = 32768;

} // namespace

NodeArena::~NodeArena()
{
    while (m_blocks) {
        Block* next = m_blocks->next;
        std::free(m_blocks);
        m_blocks = next;
    }
}

void* NodeArena::newBlock(size_t bytes)
{
    m_nextBlockSize = m_nextBlockSize == 0 ? kFirstBlock : std::min(m_nextBlockSize * 2, kLastBlock);
    const size_t blockSize = std::max(m_nextBlockSize, bytes + kGranule);
    void* memory = std::malloc(blockSize);
    if (!memory)
        throw std::bad_alloc();
    auto* block = static_cast<Block*>(memory);
    block->next = m_blocks;
    m_blocks = block;
    // The first granule holds the link; nodes start after it, aligned.
    m_cursor = static_cast<char*>(memory) + kGranule;
    m_end = static_cast<char*>(memory) + blockSize;
    void* storage = m_cursor;
    m_cursor += bytes;
    return storage;
}

void* NodeArena::allocate(size_t size)
{
    XMP_ASSERT(size > 0 && size <= kLargest);
    const size_t slot = sizeClass(size);
    if (FreeSlot* reused = m_free[slot]) {
        m_free[slot] = reused->next;
        return reused;
    }
    const size_t bytes = slot * kGranule;
    if (static_cast<size_t>(m_end - m_cursor) < bytes)
        return newBlock(bytes);
    void* storage = m_cursor;
    m_cursor += bytes;
    return storage;
}

void NodeArena::release(void* storage, size_t size) noexcept
{
    if (m_closing || !storage)
        return;
    const size_t slot = sizeClass(size);
    auto* freed = static_cast<FreeSlot*>(storage);
    freed->next = m_free[slot];
    m_free[slot] = freed;
}

const std::string& NodeArena::intern(std::string_view name)
{
    if (const auto found = m_names.find(name); found != m_names.end())
        return *found;
    return *m_names.emplace(name).first;
}

} // namespace XmpKit
