#include "PeakHeap.h"

#include "platform/zeroedblock.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>

// The C library's own allocator under its internal names.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

// Off outside a measured stretch, so that timed loops pay no more than one load per call.
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};
// Large pixel blocks are mapped apart from the heap; what they hold beyond the start's is added.
std::atomic<int64_t> g_mappedAtStart{0};

int64_t mappedSinceStart()
{
    return static_cast<int64_t>(platform::ZeroedBlockBytesInUse())
        - g_mappedAtStart.load(std::memory_order_relaxed);
}

void raisePeak(int64_t held)
{
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (held > peak && !g_peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) { }
}

void add(void* block)
{
    if (!block || !g_counting.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<int64_t>(malloc_usable_size(block));
    raisePeak(g_held.fetch_add(size) + size + mappedSinceStart());
}

void remove(void* block)
{
    if (block && g_counting.load(std::memory_order_relaxed))
        g_held.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)));
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    add(block);
    return block;
}

void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    add(block);
    return block;
}

void* realloc(void* block, size_t size)
{
    remove(block);
    void* moved = __libc_realloc(block, size);
    // A refused realloc leaves the old block in place.
    add(moved ? moved : (size != 0 ? block : nullptr));
    return moved;
}

void free(void* block)
{
    remove(block);
    __libc_free(block);
}

} // extern "C"

namespace PeakHeap {

void start()
{
    g_held = 0;
    g_peak = 0;
    g_mappedAtStart = static_cast<int64_t>(platform::ZeroedBlockBytesInUse());
    g_counting = true;
}

size_t peak()
{
    g_counting = false;
    raisePeak(g_held.load() + mappedSinceStart());
    return static_cast<size_t>(g_peak.load());
}

} // namespace PeakHeap
