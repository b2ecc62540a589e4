#pragma once

// Wakes the user-interface thread when a connection of the program's own has something to
// read. SDL waits only for its own connection; the program's other connection to the desktop
// would otherwise be read no sooner than the next event or timer.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::display {

class ReadableWatch {
public:
    // Watches `fd` on a thread of its own and calls `wake` (from that thread) when it can be
    // read, once until rearm() says that what was there has been taken.
    ReadableWatch(int fd, std::function<void()> wake);
    // Stops the thread and waits for it.
    ~ReadableWatch();
    ReadableWatch(const ReadableWatch&) = delete;
    ReadableWatch& operator=(const ReadableWatch&) = delete;

    // Everything that could be read was taken: the next thing to arrive wakes again.
    void rearm();

private:
    void run();

    int m_fd;
    std::function<void()> m_wake;
    int m_stopPipe[2] = {-1, -1}; // written to once, to end the thread's wait
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_armed = true;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace platform::display
