#pragma once

// A gate inside a worker's faked step (a record's load, a thumbnail's making): the test decides
// how many steps go through and holds the next one, so that it sees the worker mid-run however
// fast or slow the machine is. A held step also goes on once the worker is asked to stop, as a
// real step would end by itself, so that a window waiting for its worker is never stuck on the
// gate.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <mutex>

namespace shelltest {

class WorkerGate {
public:
    // Long enough for any machine; a wait that runs out is the test's failure, not a hang.
    static constexpr std::chrono::seconds kPatience{60};

    // Holds every step from now on (the gate starts open).
    void shut()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_allowed = 0;
    }
    // Lets every step through, those held and those to come.
    void open()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_allowed = kAll;
        }
        m_changed.notify_all();
    }
    // Lets `steps` more steps through, then holds the next.
    void allow(size_t steps)
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (m_allowed != kAll)
                m_allowed += steps;
        }
        m_changed.notify_all();
    }

    // Called by the worker in its step: returns once the step may go on, the worker is asked to
    // stop (`stopping`, when given, is true), or the patience ran out.
    void pass(const std::atomic<bool>* stopping = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::unique_lock<std::mutex> hold(m_mutex);
        ++m_held;
        m_changed.notify_all();
        while (m_allowed == 0 && !(stopping && stopping->load())) {
            if (std::chrono::steady_clock::now() > deadline) {
                m_timedOut = true;
                break;
            }
            // The stop flag cannot wake the wait, so it is looked at now and then.
            m_changed.wait_for(hold, std::chrono::milliseconds(2));
        }
        --m_held;
        if (m_allowed != 0 && m_allowed != kAll)
            --m_allowed;
        ++m_passed;
        m_changed.notify_all();
    }

    // Waits until the worker is held at the gate (`steps` of its steps at once, where it runs
    // several) with no step left to let through; false when that did not come within the
    // patience.
    bool waitUntilHeld(size_t steps = 1)
    {
        return waitUntil([this, steps] { return m_held >= steps && m_allowed == 0; });
    }
    // Waits until `steps` steps in all have passed the gate.
    bool waitUntilPassed(size_t steps)
    {
        return waitUntil([this, steps] { return m_passed >= steps; });
    }

    size_t passed() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_passed;
    }
    // Whether a held step gave up waiting: the test never let it through.
    bool timedOut() const
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_timedOut;
    }

private:
    static constexpr size_t kAll = std::numeric_limits<size_t>::max();

    bool waitUntil(const std::function<bool()>& done)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, kPatience, done);
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_allowed = kAll;
    size_t m_held = 0;
    size_t m_passed = 0;
    bool m_timedOut = false;
};

} // namespace shelltest
