#pragma once

// Tells the user-interface thread that a worker's results wait in the worker's queue, paced so
// that the window's loop runs out of messages between two batches, paints and reads its input
// however fast the results come. The first notice of a run goes out at once; each later one at
// most once for each take, and never sooner than kNoticeEvery after the receiver took the last
// batch and said it was through with it. The notices are given on a thread of the notifier's
// own with no lock held, so that a notice that posts a message never waits on the receiver.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CBatchNotifier {
public:
    // Called on the notifier's thread when results wait to be taken; it must not block.
    using Notify = std::function<void()>;
    // The shortest time from one hand-over to the next notice.
    static constexpr std::chrono::milliseconds kNoticeEvery{30};

    CBatchNotifier() = default;
    CBatchNotifier(const CBatchNotifier&) = delete;
    CBatchNotifier& operator=(const CBatchNotifier&) = delete;
    ~CBatchNotifier() { Stop(); }

    // Stops a running notifier and starts a run with nothing waiting, whose first notice goes
    // out at once; called before the worker's threads of the run can queue a result. Throws
    // std::system_error when its thread cannot start; no notice comes then.
    void Start(Notify notify);
    // Ends the run: once it returns no notice is under way, and none comes until the next Start.
    void Stop();

    // Results wait to be taken. Called under the lock that guards the worker's queue, as Taken
    // is, so that a take never comes between a result's queueing and this call.
    void Arrived();
    // The receiver took every result that waited; no notice comes until it is Handled.
    void Taken();
    // The receiver is through with what it took: the next notice comes no sooner than
    // kNoticeEvery from now, never in between.
    void Handled();

private:
    using Clock = std::chrono::steady_clock;

    void run();
    bool due() const { return m_waiting && !m_told && !m_handling; }

    std::thread m_thread;
    Notify m_notify; // written only while no thread of the notifier runs

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_waiting = false; // results wait that no take has taken
    bool m_told = false; // a notice went out that no take answered yet
    bool m_handling = false; // results were taken and the receiver has not said it is through
    Clock::time_point m_lastTaken;
};
