#pragma once

// The lock that guards a main window's records while its metadata worker reads them: the
// worker holds it while it swaps a freshly read record in, the user-interface thread around
// every read of a record. It keeps the longest wait of lock() so that a benchmark can report
// it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

class RecordsLock {
public:
    // Takes the lock, timing the wait (the user-interface thread's way in).
    void lock()
    {
        if (m_mutex.try_lock())
            return;
        const auto start = std::chrono::steady_clock::now();
        m_mutex.lock();
        const auto waited = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count());
        if (waited > m_longestWaitNs.load(std::memory_order_relaxed))
            m_longestWaitNs.store(waited, std::memory_order_relaxed);
    }
    void unlock() { m_mutex.unlock(); }
    // The worker's way in, untimed.
    std::mutex& mutex() { return m_mutex; }
    uint64_t LongestWaitNs() const { return m_longestWaitNs.load(std::memory_order_relaxed); }
    void ResetLongestWait() { m_longestWaitNs.store(0, std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::atomic<uint64_t> m_longestWaitNs = 0;
};
