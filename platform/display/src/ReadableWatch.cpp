/*
 * Runs a thread that polls a descriptor and calls `wake` once when it becomes readable, then
 * sleeps on the condition variable until rearm(). The mutex guards m_armed and m_stopping; the
 * stop pipe ends a poll that the condition variable cannot interrupt.
 */
#include "ReadableWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::display {

ReadableWatch::ReadableWatch(int fd, std::function<void()> wake)
    : m_fd(fd)
    , m_wake(std::move(wake))
{
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0)
        m_stopPipe[0] = m_stopPipe[1] = -1;
    m_thread = std::thread([this] { run(); });
}

ReadableWatch::~ReadableWatch()
{
    {
        // Set under the lock so the thread cannot miss the change between testing its condition
        // and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_stopPipe[1] >= 0) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = write(m_stopPipe[1], &stop, 1);
    }
    m_thread.join();
    for (int end : m_stopPipe)
        if (end >= 0)
            close(end);
}

void ReadableWatch::rearm()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_armed)
            return;
        m_armed = true;
    }
    m_changed.notify_all();
}

void ReadableWatch::run()
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_armed || m_stopping; });
            if (m_stopping)
                return;
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        const nfds_t count = m_stopPipe[0] >= 0 ? 2 : 1;
        // Without a stop pipe the poll gives up every 250 ms, so that the loop comes round and
        // sees m_stopping.
        const int ready = poll(fds, count, count == 2 ? -1 : 250);
        if (ready < 0 && errno != EINTR)
            return; // the connection is gone
        if (count == 2 && fds[1].revents)
            return;
        if (ready > 0 && fds[0].revents) {
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                // Disarmed before the call, so a rearm() made during `wake` or right after it is
                // not overwritten.
                m_armed = false;
            }
            m_wake();
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                return; // nothing more will come
        }
    }
}

} // namespace platform::display
