#pragma once

// A thread's message queue. Any thread may post into it; only its own thread takes messages
// out. Timers, painting and the quit request are not queued: they are made when the queue
// is asked for a message and nothing posted is waiting, as the desktop makes them.

#include "platform/user.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::user {

// A queued message. Keyboard input is addressed when it is taken, not when it is given: keys
// given ahead go to whatever window has the focus by the time each one comes out, as the
// keys before them may have moved it.
struct PostedMessage : MSG {
    bool toFocus = false;
};

struct MessageQueue {
    DWORD threadId = 0;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<PostedMessage> posted;
    bool quit = false;
    int quitCode = 0;

    void post(const MSG& message, bool toFocus = false);
};

// The queue of the calling thread, made on first use.
std::shared_ptr<MessageQueue> currentQueue();
std::shared_ptr<MessageQueue> queueOfThread(DWORD threadId);
void resetQueues();

// Takes the next message for the calling thread, as PeekMessage does; false when none.
bool takeMessage(MSG& message, HWND window, UINT first, UINT last, bool remove);
// Waits until the calling thread's queue may have something to give: a posted message, a due
// timer or new input. Answers false when nothing can ever come (the display gave up, or a
// virtual clock has no timer to advance to and no thread posted for the stall time).
bool waitForMessage();

// How long a wait on a virtual clock with nothing to advance to waits in real time for
// another thread to post before it reports a stall.
void setStallTimeout(DWORD milliseconds);

} // namespace platform::user
