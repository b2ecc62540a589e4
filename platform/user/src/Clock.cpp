/*
 * Supplies the time in milliseconds through a replaceable clock. The steady clock follows the
 * system, while the virtual one moves only when told to. GetTickCount reads whichever clock is
 * set; Sleep does not.
 */
#include "platform/userdisplay.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform::user {

uint64_t SteadyClock::now() const
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct VirtualClock::State {
    std::atomic<uint64_t> now{0};
};

VirtualClock::VirtualClock(uint64_t start)
    : m_state(std::make_shared<State>())
{
    m_state->now = start;
}

uint64_t VirtualClock::now() const
{
    return m_state->now.load();
}

void VirtualClock::advanceTo(uint64_t time)
{
    // Time never runs backwards: from 100, advancing to 80 changes nothing. When the exchange
    // fails, current is reloaded, so a later time set by another thread ends the loop.
    uint64_t current = m_state->now.load();
    while (time > current && !m_state->now.compare_exchange_weak(current, time)) { }
}

namespace {

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
};

ClockSlot& clockSlot()
{
    static ClockSlot slot;
    return slot;
}

} // namespace

void setClock(std::shared_ptr<Clock> c)
{
    std::lock_guard lock(clockSlot().mutex);
    // Null brings back the steady clock, so the slot is never empty.
    clockSlot().clock = c ? std::move(c) : std::make_shared<SteadyClock>();
}

Clock& currentClock()
{
    // The clock is replaced only between tests, when no other thread uses the window system.
    std::lock_guard lock(clockSlot().mutex);
    return *clockSlot().clock;
}

} // namespace platform::user

DWORD GetTickCount()
{
    // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<DWORD>(platform::user::currentClock().now());
}

void Sleep(DWORD milliseconds)
{
    // Waits in real time, whatever clock is set, and does not advance a virtual one.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
