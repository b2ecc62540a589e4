/*
 * Gives each thread a message queue and runs the loop that empties it. Posting appends to the
 * target's queue and wakes its owner; `GetMessageA` alternates between `takeMessage`, which looks
 * without blocking, and `waitForMessage`, which blocks until another look is worthwhile. Posted
 * messages come first, then quit, painting and timers. Sent messages bypass the queue and go
 * straight to the window procedure through `deliver`.
 */
#include "Hooks.h"
#include "MessageQueue.h"
#include "Painting.h"
#include "Timers.h"
#include "UiState.h"
#include "Window.h"
#include "platform/userdisplay.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>

namespace platform::user {

namespace {

// The mutex guards the map alone; the contents of each queue are guarded by that queue's own
// mutex.
struct QueueRegistry {
    std::mutex mutex;
    std::map<DWORD, std::shared_ptr<MessageQueue>> queues;
};

QueueRegistry& queues()
{
    static QueueRegistry r;
    return r;
}

std::atomic<DWORD> stallTimeout{2000};

// The position and time of the message last taken from the queue.
thread_local MSG lastTaken;

// Both limits zero means no filter. Otherwise both ends are included.
bool inRange(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0)
        return true;
    return message >= first && message <= last;
}

bool passesWindow(HWND target, HWND filter)
{
    return !filter || target == filter || IsChild(filter, target);
}

void stamp(MSG& m)
{
    m.time = GetTickCount();
    if (m.pt.x == 0 && m.pt.y == 0)
        GetCursorPos(&m.pt);
}

} // namespace

// The lock is released before notifying, so the woken thread need not wait for it.
void MessageQueue::post(const MSG& message, bool toFocus)
{
    {
        std::lock_guard lock(mutex);
        posted.push_back(PostedMessage{message, toFocus});
    }
    arrived.notify_all();
    // A thread posting to itself is running, not waiting, and needs no wake.
    if (threadId != GetCurrentThreadId())
        display().wake(); // the owner may be waiting in the display rather than on `arrived`
}

// Makes the queue if the thread has none yet, so messages posted to a thread before its first look
// are kept for it.
std::shared_ptr<MessageQueue> queueOfThread(DWORD threadId)
{
    std::lock_guard lock(queues().mutex);
    auto& slot = queues().queues[threadId];
    if (!slot) {
        slot = std::make_shared<MessageQueue>();
        slot->threadId = threadId;
    }
    return slot;
}

std::shared_ptr<MessageQueue> currentQueue()
{
    return queueOfThread(GetCurrentThreadId());
}

// Anyone still holding a queue keeps the old one, while the next lookup by thread makes a new one.
void resetQueues()
{
    std::lock_guard lock(queues().mutex);
    queues().queues.clear();
}

void setStallTimeout(DWORD milliseconds)
{
    stallTimeout = milliseconds;
}

// Looks once and never waits for a message to arrive. The queue stays locked while posted messages
// and the quit flag are examined, and is released before painting and timers are asked about.
bool takeMessage(MSG& message, HWND window, UINT first, UINT last, bool remove)
{
    auto queue = currentQueue();
    {
        std::lock_guard lock(queue->mutex);
        for (auto it = queue->posted.begin(); it != queue->posted.end();) {
            // Messages for windows that are gone are dropped without effect.
            if (it->hwnd && !IsWindow(it->hwnd)) {
                // Dropping happens on a mere peek too. `erase` gives the following entry, so the
                // loop must not advance again.
                it = queue->posted.erase(it);
                continue;
            }
            if (it->toFocus) {
                // Keyboard input goes to the focus as it is now, when this thread's.
                HWND target = keyboardTarget();
                // A focus window that belongs to another queue is not used, and the message keeps
                // the window it had.
                auto w = target ? findWindow(target) : nullptr;
                if (w && w->queue == queue)
                    it->hwnd = target;
            }
            if (inRange(it->message, first, last) && passesWindow(it->hwnd, window)) {
                message = *it;
                if (message.pt.x == 0 && message.pt.y == 0)
                    GetCursorPos(&message.pt);
                if (remove) {
                    // The entry is gone after this, so what follows works on the copy in
                    // `message`.
                    queue->posted.erase(it);
                    noteInputTaken(message);
                }
                lastTaken = message;
                return true;
            }
            ++it;
        }
        // Reached only when no posted message matched, so messages already waiting are handled
        // before the loop ends. A window filter hides the quit, and a peek leaves it pending.
        if (queue->quit && !window && inRange(WM_QUIT, first, last)) {
            message = MSG{};
            message.message = WM_QUIT;
            message.wParam = static_cast<WPARAM>(queue->quitCode);
            stamp(message);
            if (remove)
                queue->quit = false;
            return true;
        }
    }
    if (inRange(WM_PAINT, first, last)) {
        // `remove` plays no part here: the message is made again for as long as a window needs
        // painting.
        if (HWND h = windowNeedingPaint(window)) {
            message = MSG{};
            message.hwnd = h;
            message.message = WM_PAINT;
            stamp(message);
            return true;
        }
    }
    if (inRange(WM_TIMER, first, last) && takeDueTimer(message, window, remove)) {
        lastTaken = message;
        return true;
    }
    return false;
}

// True means only that looking again is worthwhile, not that a message is there, so callers have
// to loop.
bool waitForMessage()
{
    auto queue = currentQueue();
    const std::optional<uint64_t> due = nextTimerDue();
    showHeldDrawing();
    // The display idles with the queue unlocked, so other threads can post meanwhile; the check
    // under the lock below catches what they posted.
    if (!display().idle(due.value_or(UINT64_MAX)))
        return false;
    Clock& c = currentClock();
    std::unique_lock lock(queue->mutex);
    if (!queue->posted.empty() || queue->quit)
        return true;
    if (c.isVirtual()) {
        // A virtual clock does not sleep until the timer but jumps to it, and the next look finds
        // it due.
        if (due) {
            lock.unlock();
            c.advanceTo(*due);
            return true;
        }
        // The result is that of the condition, so running out of time with nothing posted gives
        // false, which is the stall.
        return queue->arrived.wait_for(lock, std::chrono::milliseconds(stallTimeout.load()),
            [&] { return !queue->posted.empty() || queue->quit; });
    }
    // Real time: wake for posts, the next timer, or to let the display look for input.
    const uint64_t now = c.now();
    // A timer 20 ms away waits 20, one 300 ms away is cut to 50, and an overdue one waits 0. The
    // comparison keeps the unsigned subtraction from wrapping.
    const uint64_t wait = due ? (*due > now ? *due - now : 0) : 50;
    queue->arrived.wait_for(lock, std::chrono::milliseconds(std::min<uint64_t>(wait, 50)),
        [&] { return !queue->posted.empty() || queue->quit; });
    return true;
}

LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = findWindow(window);
    if (!w)
        return 0;
    if (hasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, message, window};
        callHookChain(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
        w = findWindow(window); // a hook may have destroyed it
        if (!w)
            return 0;
    }
    // Read after the hooks have run, so a procedure they replaced is already the new one.
    WNDPROC proc = w->proc;
    if (!proc)
        return DefWindowProcA(window, message, wParam, lParam);
    return proc(window, message, wParam, lParam);
}

} // namespace platform::user

using namespace platform::user;

// Ids are counted from 1 in the order threads first ask, and are not the system's own thread ids.
DWORD GetCurrentThreadId()
{
    static std::atomic<DWORD> next{1};
    thread_local const DWORD id = next++;
    return id;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sending is synchronous and re-entrant: the procedure runs now, on this thread.
    return deliver(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<MessageQueue> queue;
    // Without a window the message goes to the calling thread's own queue.
    if (!window) {
        queue = currentQueue();
    } else {
        auto w = findWindow(window);
        if (!w || !w->queue)
            return FALSE;
        queue = w->queue;
    }
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    // The cursor belongs to the user-interface thread; other threads' messages get it when taken.
    if (queue->threadId == GetCurrentThreadId())
        GetCursorPos(&m.pt);
    queue->post(m);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    queueOfThread(threadId)->post(m);
    return TRUE;
}

// Sets a flag instead of queuing, so calling twice before it is taken yields one `WM_QUIT` with
// the later code.
void PostQuitMessage(int exitCode)
{
    auto queue = currentQueue();
    {
        std::lock_guard lock(queue->mutex);
        queue->quit = true;
        queue->quitCode = exitCode;
    }
    queue->arrived.notify_all();
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    if (!message)
        return FALSE;
    return takeMessage(*message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Returns -1 for bad arguments, which a bare `while (GetMessageA(...))` takes for true; only 0
// ends such a loop.
BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last)
{
    if (!message)
        return -1;
    if (window && !IsWindow(window))
        return -1;
    for (;;) {
        if (takeMessage(*message, window, first, last, true))
            return message->message == WM_QUIT ? FALSE : TRUE;
        if (!waitForMessage()) {
            // Nothing can ever arrive: end the loop as a quit would, and say so.
            display().debugOutput("GetMessage: the queue stalled; ending the loop\n");
            *message = MSG{};
            message->message = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL WaitMessage()
{
    MSG m;
    // Peeks first because `waitForMessage` checks for posted messages and quit, but not for a
    // window that already needs painting.
    if (takeMessage(m, nullptr, 0, 0, false))
        return TRUE;
    return waitForMessage() ? TRUE : FALSE;
}

// Calls the procedure directly rather than through `deliver`, so `WH_CALLWNDPROC` hooks see sent
// messages and not dispatched ones.
LRESULT DispatchMessageA(const MSG* message)
{
    if (!message)
        return 0;
    // A timer with a callback carries it in `lParam`. It runs without a window lookup, so it also
    // works for timers that have no window.
    if (message->message == WM_TIMER && message->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        proc(message->hwnd, WM_TIMER, message->wParam, static_cast<DWORD>(message->time));
        return 0;
    }
    auto w = findWindow(message->hwnd);
    if (!w)
        return 0;
    WNDPROC proc = w->proc ? w->proc : DefWindowProcA;
    const unsigned paintsBefore = w->beginPaints;
    const LRESULT result = proc(message->hwnd, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT) {
        // A procedure that never began painting leaves its update region as it was; it is
        // taken as painted, so that a queue never turns on the same WM_PAINT for ever.
        if (auto after = findWindow(message->hwnd); after && after->beginPaints == paintsBefore)
            ValidateRect(message->hwnd, nullptr);
    }
    return result;
}

DWORD GetMessagePos()
{
    // Each coordinate is cut to 16 bits, x in the low word: (-5, 10) gives 0x000AFFFB. Readers
    // must sign-extend the halves to get negative positions back.
    return MAKELONG(static_cast<WORD>(lastTaken.pt.x), static_cast<WORD>(lastTaken.pt.y));
}

LONG GetMessageTime()
{
    return static_cast<LONG>(lastTaken.time);
}

// `SendMessageA` runs the procedure on the caller's own thread, so no message here is ever sent
// from another one.
BOOL InSendMessage()
{
    return FALSE;
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    static std::mutex mutex;
    static std::map<std::string, UINT> ids; // names compared without case, as the desktop does
    if (!name || !*name)
        return 0;
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    std::lock_guard lock(mutex);
    auto it = ids.find(key);
    if (it != ids.end())
        return it->second;
    // Names are never removed, so the map's size gives the next free id and a name keeps its id.
    // When the range is used up, new names get 0 and are not stored.
    const UINT id = kFirstRegisteredMessage + static_cast<UINT>(ids.size());
    if (id > kLastRegisteredMessage)
        return 0;
    ids.emplace(key, id);
    return id;
}
