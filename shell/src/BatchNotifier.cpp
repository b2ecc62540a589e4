#include "shell/BatchNotifier.h"

#include <utility>

void CBatchNotifier::Start(Notify notify)
{
    Stop();
    m_notify = std::move(notify);
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = false;
        m_waiting = false;
        m_told = false;
        m_handling = false;
        m_lastTaken = Clock::now() - kNoticeEvery; // the first is told at once
    }
    m_thread = std::thread(&CBatchNotifier::run, this);
}

void CBatchNotifier::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_notify = nullptr;
}

void CBatchNotifier::Arrived()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_waiting)
            return; // the thread knows already
        m_waiting = true;
    }
    m_changed.notify_all();
}

void CBatchNotifier::Taken()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_waiting = false;
    m_told = false;
    m_handling = true;
    m_lastTaken = Clock::now();
}

void CBatchNotifier::Handled()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_handling = false;
        m_lastTaken = Clock::now();
    }
    m_changed.notify_all();
}

void CBatchNotifier::run()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        m_changed.wait(hold, [this] { return m_stop || due(); });
        if (m_stop)
            return;
        // Results that come meanwhile go with this notice, a frame after the receiver was
        // through with the last batch.
        if (m_changed.wait_until(hold, m_lastTaken + kNoticeEvery, [this] { return m_stop; }))
            return;
        // A take or a Handled meanwhile moved the time on.
        if (!due() || Clock::now() < m_lastTaken + kNoticeEvery)
            continue;
        m_told = true;
        // Outside the lock: the notice may post a message, which must not wait on it.
        hold.unlock();
        if (m_notify)
            m_notify();
        hold.lock();
    }
}
