#pragma once

// Measures the most heap memory a piece of code holds at once, through the sanitizers'
// allocation hooks, so that a test can show a hostile file never takes large amounts.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KAVEL_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KAVEL_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef KAVEL_ALLOCATION_HOOKS
// The sanitizers' allocator interface (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, size_t), void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

namespace allocationwatch {

#ifdef KAVEL_ALLOCATION_HOOKS

namespace detail {

inline std::atomic<bool> watching{false};
inline std::atomic<int64_t> live{0};
inline std::atomic<int64_t> peak{0};

inline void onMalloc(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    const int64_t now = live.fetch_add(static_cast<int64_t>(size)) + static_cast<int64_t>(size);
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
}

inline void onFree(const volatile void* block)
{
    if (!watching.load(std::memory_order_relaxed) || block == nullptr)
        return;
    live.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(block)));
}

inline void installOnce()
{
    static const bool installed = [] {
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
        return true;
    }();
    (void)installed;
}

} // namespace detail

// The most bytes the action held allocated at once, above what was allocated before it ran
// (blocks of other threads count as well; the tests that use this run alone in their process).
inline std::optional<uint64_t> peakBytes(const std::function<void()>& action)
{
    detail::installOnce();
    detail::live = 0;
    detail::peak = 0;
    detail::watching = true;
    action();
    detail::watching = false;
    return static_cast<uint64_t>(detail::peak.load());
}

#else

// Without a sanitizer there are no hooks: the action runs and nothing is measured.
inline std::optional<uint64_t> peakBytes(const std::function<void()>& action)
{
    action();
    return std::nullopt;
}

#endif

} // namespace allocationwatch
