#include "platform/zeroedblock.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_map>

#if defined(__SANITIZE_ADDRESS__)
#define KAVEL_ADDRESS_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVEL_ADDRESS_CHECKS 1
#endif
#endif

#if defined(KAVEL_ADDRESS_CHECKS)
#include <sanitizer/asan_interface.h>
#endif

namespace platform {

namespace {

constexpr size_t kAlignment = 16;

struct Mapping {
    void* base = nullptr;
    size_t length = 0; // guards included
    size_t bytes = 0; // the block's own
};

#if defined(KAVEL_ADDRESS_CHECKS)
// Under the address checker a released mapping keeps its addresses for a while, its pages given
// back and inaccessible, as the checker's quarantine keeps freed heap blocks: a use after release
// then faults instead of reading a later block mapped at the same place. The oldest are unmapped
// past these bounds.
constexpr size_t kRetiredMappings = 256;
constexpr size_t kRetiredAddressBytes = size_t{64} << 30;
#endif

// The mapped blocks by their address, so that a release tells them from calloc's without
// reading anything before the block.
struct Registry {
    std::mutex mutex;
    std::unordered_map<void*, Mapping> blocks;
#if defined(KAVEL_ADDRESS_CHECKS)
    std::deque<Mapping> retired;
    size_t retiredBytes = 0;
#endif
};

// Kept apart from the registry so that reading it takes no lock and makes nothing.
std::atomic<size_t> g_mappedBytes{0};

Registry& registry()
{
    // Never destroyed: a block held by a static object may be released after static destruction
    // began.
    static Registry& instance = *new Registry;
    return instance;
}

size_t pageSize()
{
    static const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

// The bytes between the guards that are not the block's: the checker reports a touch of them at
// once, where the page protection would miss the few bytes after an unaligned end. Only these
// are marked, and unmarked again before the unmapping (or a later mapping at the same addresses
// would read as poisoned): marking the whole block would write its whole shadow.
void markSlack(const Mapping& mapping, void* block, bool poison)
{
#if defined(KAVEL_ADDRESS_CHECKS)
    auto* const first = static_cast<char*>(mapping.base) + pageSize();
    auto* const end = static_cast<char*>(mapping.base) + mapping.length - pageSize();
    auto* const start = static_cast<char*>(block);
    auto* const past = start + mapping.bytes;
    if (poison) {
        ASAN_POISON_MEMORY_REGION(first, static_cast<size_t>(start - first));
        ASAN_POISON_MEMORY_REGION(past, static_cast<size_t>(end - past));
    } else {
        ASAN_UNPOISON_MEMORY_REGION(first, static_cast<size_t>(start - first));
        ASAN_UNPOISON_MEMORY_REGION(past, static_cast<size_t>(end - past));
    }
#else
    (void)mapping, (void)block, (void)poison;
#endif
}

// A private anonymous mapping: guard page, the block's pages, guard page; the block ends,
// rounded up to 16 bytes, right at the trailing guard.
void* mapBlock(size_t bytes, bool hugePages)
{
    const size_t page = pageSize();
    if (bytes > SIZE_MAX - 4 * page)
        return nullptr;
    const size_t span = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    const size_t body = (span + page - 1) / page * page;
    const size_t length = body + 2 * page;
    const Mapping mapping{
        ::mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), length, bytes};
    if (mapping.base == MAP_FAILED)
        return nullptr;
    char* const inside = static_cast<char*>(mapping.base) + page;
    if (::mprotect(inside, body, PROT_READ | PROT_WRITE) != 0) {
        ::munmap(mapping.base, mapping.length);
        return nullptr;
    }
    if (hugePages)
        ::madvise(inside, body, MADV_HUGEPAGE); // advice only; no page is touched yet
    void* const block = inside + (body - span);
    try {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        r.blocks.emplace(block, mapping);
        g_mappedBytes.fetch_add(bytes, std::memory_order_relaxed);
    } catch (const std::bad_alloc&) {
        ::munmap(mapping.base, mapping.length);
        return nullptr;
    }
    markSlack(mapping, block, true);
    return block;
}

// Gives a released mapping's pages back; under the address checker its addresses stay reserved
// and inaccessible until later releases push it out.
void unmap(const Mapping& mapping)
{
#if defined(KAVEL_ADDRESS_CHECKS)
    // A fresh inaccessible mapping in its place drops the pages and keeps the addresses.
    if (::mmap(mapping.base, mapping.length, PROT_NONE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0)
        == mapping.base) {
        Mapping oldest;
        {
            Registry& r = registry();
            const std::lock_guard lock(r.mutex);
            r.retired.push_back(mapping);
            r.retiredBytes += mapping.length;
            if (r.retired.size() <= kRetiredMappings && r.retiredBytes <= kRetiredAddressBytes)
                return;
            oldest = r.retired.front();
            r.retired.pop_front();
            r.retiredBytes -= oldest.length;
        }
        ::munmap(oldest.base, oldest.length);
        return;
    }
#endif
    ::munmap(mapping.base, mapping.length);
}

} // namespace

void* AllocateZeroedBlock(size_t bytes, bool hugePages)
{
    if (bytes > kMappedBlockBytes)
        return mapBlock(bytes, hugePages);
    void* block = std::calloc(bytes, 1);
    if (block == nullptr || !hugePages || bytes <= kHugeBlockBytes)
        return block;
    // Only whole pages inside the block; the advice still reaches every page, none is touched yet.
    const auto page = static_cast<uintptr_t>(pageSize());
    const auto start = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE); // advice only
    return block;
}

void ReleaseZeroedBlock(void* block)
{
    if (block == nullptr)
        return;
    Mapping mapping;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        const auto found = r.blocks.find(block);
        if (found != r.blocks.end()) {
            mapping = found->second;
            r.blocks.erase(found);
            g_mappedBytes.fetch_sub(mapping.bytes, std::memory_order_relaxed);
        }
    }
    if (mapping.base == nullptr) {
        std::free(block);
        return;
    }
    markSlack(mapping, block, false);
    unmap(mapping);
}

size_t ZeroedBlocksInUse()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.blocks.size();
}

size_t ZeroedBlockBytesInUse()
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

} // namespace platform
