#include "dom/NodeArena.h"

#include "xmptoolkit/XmpErrors.h"

#include <cstdlib>

namespace XmpKit {
namespace {

// Blocks grow with the document, so that a small tree takes little and a large one few blocks;
// the cap bounds what the last, partly used block leaves idle.
constexpr size_t kFirstBlock = 1024;
constexpr size_t kLastBlock = 16384;
constexpr size_t kFirstNameTable = 16;

// Names are short: a plain multiplicative hash over their bytes does.
size_t hashName(std::string_view name)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (const char byte : name)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3u;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

} // namespace

NodeArena::~NodeArena()
{
    for (std::string* name : m_nameTable) {
        if (name)
            name->~basic_string();
    }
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
    // Trees repeat one name many times in a row (the items of an array).
    if (m_lastName && *m_lastName == name)
        return *m_lastName;
    if ((m_nameCount + 1) * 2 > m_nameTable.size())
        growNames();
    const size_t mask = m_nameTable.size() - 1;
    size_t slot = hashName(name) & mask;
    while (std::string* held = m_nameTable[slot]) {
        if (*held == name) {
            m_lastName = held;
            return *held;
        }
        slot = (slot + 1) & mask;
    }
    void* storage = allocate(sizeof(std::string));
    auto* made = ::new (storage) std::string(name);
    m_nameTable[slot] = made;
    ++m_nameCount;
    m_lastName = made;
    return *made;
}

void NodeArena::growNames()
{
    std::vector<std::string*> table(m_nameTable.empty() ? kFirstNameTable : m_nameTable.size() * 2, nullptr);
    const size_t mask = table.size() - 1;
    for (std::string* name : m_nameTable) {
        if (!name)
            continue;
        size_t slot = hashName(*name) & mask;
        while (table[slot])
            slot = (slot + 1) & mask;
        table[slot] = name;
    }
    m_nameTable.swap(table);
}

} // namespace XmpKit
