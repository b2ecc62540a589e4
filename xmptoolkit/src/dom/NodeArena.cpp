#include "dom/NodeArena.h"

#include "xmptoolkit/XmpErrors.h"
#include "xmptoolkit/XmpToolkit.h"

#include <array>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define KAVEL_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVEL_ARENA_ASAN 1
#endif
#endif
#ifndef KAVEL_ARENA_ASAN
#define KAVEL_ARENA_ASAN 0
#endif
#if KAVEL_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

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

// Blocks of finished documents, kept for the next document: giving them all back at once lets
// the C library return the top of the heap to the system, and the next parse then faults every
// page in again. Bounded by about what the document of a very large packet takes, and shared by
// the threads, so a block freed on one serves a parse on another. The blocks are found through a
// table of their own rather than links inside them, so a leak check still sees every kept block.
// Under the address sanitizer a kept block is poisoned, so a node used after its document went is
// still reported.
class SpareBlocks {
public:
    constexpr SpareBlocks() = default;
    SpareBlocks(const SpareBlocks&) = delete;
    SpareBlocks& operator=(const SpareBlocks&) = delete;

    void clear() noexcept
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        for (size_t slot = 0; slot < kSlots; ++slot) {
            for (size_t index = 0; index < m_counts[slot]; ++index) {
                unpoison(m_blocks[slot][index], sizeOf(slot));
                std::free(m_blocks[slot][index]);
            }
            m_counts[slot] = 0;
        }
        m_held = 0;
    }

    void* take(size_t size) noexcept
    {
        const size_t slot = slotOf(size);
        if (slot == kSlots)
            return nullptr;
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_counts[slot] == 0)
            return nullptr;
        void* block = m_blocks[slot][--m_counts[slot]];
        m_held -= size;
        unpoison(block, size);
        return block;
    }

    bool keep(void* block, size_t size) noexcept
    {
        const size_t slot = slotOf(size);
        if (slot == kSlots)
            return false;
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_held + size > kLimit || m_counts[slot] == kPerSlot)
            return false;
        poison(block, size);
        m_blocks[slot][m_counts[slot]++] = block;
        m_held += size;
        return true;
    }

private:
    // Only the sizes the arena makes (kFirstBlock doubled up to kLastBlock) are kept.
    static size_t slotOf(size_t size)
    {
        for (size_t slot = 0, made = kFirstBlock; made <= kLastBlock; ++slot, made *= 2) {
            if (made == size)
                return slot;
        }
        return kSlots;
    }
    static size_t sizeOf(size_t slot) { return kFirstBlock << slot; }

    static void poison([[maybe_unused]] void* block, [[maybe_unused]] size_t size)
    {
#if KAVEL_ARENA_ASAN
        ASAN_POISON_MEMORY_REGION(block, size);
#endif
    }
    static void unpoison([[maybe_unused]] void* block, [[maybe_unused]] size_t size)
    {
#if KAVEL_ARENA_ASAN
        ASAN_UNPOISON_MEMORY_REGION(block, size);
#endif
    }

    static constexpr size_t kSlots = 5;
    static constexpr size_t kLimit = 4096 * 1024;
    static constexpr size_t kPerSlot = kLimit / kLastBlock;
    static_assert(kFirstBlock << (kSlots - 1) == kLastBlock);

    std::mutex m_lock;
    std::array<std::array<void*, kPerSlot>, kSlots> m_blocks{};
    std::array<size_t, kSlots> m_counts{};
    size_t m_held = 0;
};

// Nothing in it is given back at exit: a document deleted late in the program's exit still finds
// it, and what it holds then is reachable memory, not a leak.
constinit SpareBlocks g_spareBlocks;

} // namespace

void ReleaseSpareMemory()
{
    g_spareBlocks.clear();
}

NodeArena::~NodeArena()
{
    for (std::string* name : m_nameTable) {
        if (name)
            name->~basic_string();
    }
    // The newest blocks go to the store first: they are the largest, and high in the heap.
    while (m_blocks) {
        Block* next = m_blocks->next;
        if (!g_spareBlocks.keep(m_blocks, m_blocks->size))
            std::free(m_blocks);
        m_blocks = next;
    }
}

void* NodeArena::newBlock(size_t bytes)
{
    m_nextBlockSize = m_nextBlockSize == 0 ? kFirstBlock : std::min(m_nextBlockSize * 2, kLastBlock);
    const size_t blockSize = std::max(m_nextBlockSize, bytes + sizeof(Block));
    void* memory = g_spareBlocks.take(blockSize);
    if (!memory)
        memory = std::malloc(blockSize);
    if (!memory)
        throw std::bad_alloc();
    auto* block = static_cast<Block*>(memory);
    block->next = m_blocks;
    block->size = blockSize;
    m_blocks = block;
    // The first granules hold the link; nodes start after them, aligned.
    m_cursor = static_cast<char*>(memory) + sizeof(Block);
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
    // Trees repeat one name many times in a row (the items of an array), often given as the
    // name of a node of this arena, which is the held name itself.
    if (m_lastName
        && ((name.data() == m_lastName->data() && name.size() == m_lastName->size()) || *m_lastName == name))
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
