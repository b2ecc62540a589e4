/*
 * Keeps the timers of all threads in one list and turns a due one into a WM_TIMER message when
 * asked. Nothing fires by itself: SetTimer records a due time on the replaceable clock,
 * nextTimerDue tells how long a wait may last, and takeDueTimer builds the message. Both of these
 * look only at timers the calling thread set. A timer repeats until KillTimer, killTimersOf or
 * resetTimers removes it.
 */
#include "Timers.h"
#include "Window.h"
#include "platform/userdisplay.h"

#include <algorithm>
#include <vector>

namespace platform::user {

namespace {

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    uint64_t due = 0;
    TIMERPROC proc = nullptr;
    DWORD threadId = 0;
};

std::vector<Timer>& timers()
{
    static std::vector<Timer> list;
    return list;
}

// Ids of timers without a window, apart from any a program picks.
UINT_PTR nextThreadTimerId = 0x7FFF0000;

// The desktop never lets a timer run faster than this.
constexpr UINT kMinimumInterval = 10;

bool passes(const Timer& t, HWND filter)
{
    return !filter || t.window == filter || IsChild(filter, t.window);
}

} // namespace

bool takeDueTimer(MSG& message, HWND filter, bool remove)
{
    const uint64_t now = currentClock().now();
    const DWORD thread = GetCurrentThreadId();
    Timer* best = nullptr;
    // The timer longest overdue wins, and on a tie the one earlier in the list, because the
    // comparison is strict. The pointer leads into the vector, so no timer may be added or removed
    // before the re-arm below.
    for (Timer& t : timers())
        if (t.threadId == thread && t.due <= now && passes(t, filter) && (!best || t.due < best->due))
            best = &t;
    if (!best)
        return false;
    message = MSG{};
    message.hwnd = best->window;
    message.message = WM_TIMER;
    message.wParam = best->id;
    message.lParam = reinterpret_cast<LPARAM>(best->proc);
    message.time = static_cast<DWORD>(now);
    GetCursorPos(&message.pt);
    // The next period counts from now, not from the missed due time, so late periods merge into
    // one message. A 100 ms timer due at 1000 but taken at 1350 falls due next at 1450.
    if (remove)
        best->due = now + best->interval;
    return true;
}

std::optional<uint64_t> nextTimerDue()
{
    const DWORD thread = GetCurrentThreadId();
    std::optional<uint64_t> due;
    for (const Timer& t : timers())
        if (t.threadId == thread && (!due || t.due < *due))
            due = t.due;
    return due;
}

void killTimersOf(HWND window)
{
    auto& list = timers();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.window == window; }),
        list.end());
}

void resetTimers()
{
    timers().clear();
}

} // namespace platform::user

using namespace platform::user;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (window && !IsWindow(window))
        return 0;
    // An interval of 0 or 1 becomes 10, so a timer is never due at the moment it is set or
    // re-armed.
    elapse = std::max(elapse, kMinimumInterval);
    const uint64_t now = currentClock().now();
    if (window) {
        // Re-arming an id replaces the timer.
        for (Timer& t : timers())
            if (t.window == window && t.id == id) {
                t.interval = elapse;
                t.due = now + elapse;
                t.proc = proc;
                return id ? id : 1;
            }
    } else {
        // Without a window the caller's id is ignored and a fresh one is handed out, so such a
        // call adds a timer and never re-arms one. The caller needs the returned id for KillTimer.
        id = nextThreadTimerId++;
    }
    timers().push_back(Timer{window, id, elapse, now + elapse, proc, GetCurrentThreadId()});
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto& list = timers();
    auto it = std::find_if(
        list.begin(), list.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == list.end())
        return FALSE;
    list.erase(it);
    return TRUE;
}
