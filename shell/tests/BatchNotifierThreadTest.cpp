#include "shell/BatchNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = CBatchNotifier::kNoticeEvery;

// The notifier on its own, driven as a worker and a window drive it, its notices counted with
// the time each came. What the workers' own tests cannot see: a notice that comes a second
// time for one take or with nothing to take, one that comes after Stop or outlives it, and a
// lock held while a notice is under way.
class BatchNotifierThreadTest : public ::testing::Test {
protected:
    // Long enough for any machine; a wait that runs out is the test's failure, not a hang.
    static constexpr std::chrono::seconds kPatience{60};

    void TearDown() override
    {
        release();
        notifier.Stop();
    }

    // Starts a run whose notices are counted; with `held`, each notice stays under way, in the
    // notifier's thread, until release().
    void start(bool held = false)
    {
        notifier.Start([this, held] {
            std::unique_lock<std::mutex> hold(m_mutex);
            notices.push_back(Clock::now());
            m_changed.notify_all();
            if (held)
                m_changed.wait_for(hold, kPatience, [this] { return m_released; });
            ++ended;
        });
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    bool waitForNotices(size_t count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, kPatience, [&] { return notices.size() >= count; });
    }
    size_t noticeCount()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return notices.size();
    }
    // Results arriving for `span`, one a millisecond, as a busy worker queues them.
    void arriveFor(Clock::duration span)
    {
        const Clock::time_point end = Clock::now() + span;
        while (Clock::now() < end) {
            notifier.Arrived();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    CBatchNotifier notifier;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::vector<Clock::time_point> notices;
    size_t ended = 0; // notices that returned
};

// One notice for each take: results that keep coming while a notice waits to be answered, or
// while the receiver is busy with what it took, are told once, a frame after it is through;
// a take that leaves nothing behind is followed by no notice.
TEST_F(BatchNotifierThreadTest, OneNoticeForEachTakeAndNoneWhileTheReceiverIsBusy)
{
    start();
    notifier.Arrived();
    ASSERT_TRUE(waitForNotices(1));
    arriveFor(4 * kFrame);
    EXPECT_EQ(noticeCount(), 1u) << "told again before a take";

    notifier.Taken();
    arriveFor(4 * kFrame);
    EXPECT_EQ(noticeCount(), 1u) << "told while the receiver was busy";
    const Clock::time_point through = Clock::now(); // the saying is no sooner
    notifier.Handled();
    ASSERT_TRUE(waitForNotices(2));
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        EXPECT_GE(notices[1] - through, kFrame);
    }

    notifier.Taken();
    notifier.Handled();
    std::this_thread::sleep_for(4 * kFrame);
    EXPECT_EQ(noticeCount(), 2u) << "told with nothing to take";
}

// The receiver answers while a notice is still under way (a post that takes its time): the
// notifier's lock is free then, and the results that came meanwhile are told afterwards.
TEST_F(BatchNotifierThreadTest, NoLockIsHeldWhileANoticeIsUnderWay)
{
    start(true);
    notifier.Arrived();
    ASSERT_TRUE(waitForNotices(1));
    notifier.Taken();
    notifier.Arrived();
    notifier.Handled();
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        EXPECT_EQ(ended, 0u) << "the answer waited until the notice was through";
    }
    release();
    EXPECT_TRUE(waitForNotices(2));
}

// Stop returns only once the notice under way is through, so that nothing the notice uses
// may go before it; a notice due when the run stops never comes; and a new run is told of
// its first results whatever state the last one was left in.
TEST_F(BatchNotifierThreadTest, NothingIsToldAfterStopAndANewRunStartsAfresh)
{
    start(true);
    notifier.Arrived();
    ASSERT_TRUE(waitForNotices(1));
    std::atomic<bool> stopped = false;
    std::thread stopper([&] {
        notifier.Stop();
        stopped = true;
    });
    std::this_thread::sleep_for(2 * kFrame);
    EXPECT_FALSE(stopped) << "Stop returned while its notice was under way";
    release();
    stopper.join();
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        EXPECT_EQ(ended, 1u);
    }

    start();
    notifier.Arrived();
    ASSERT_TRUE(waitForNotices(2));
    notifier.Taken();
    notifier.Arrived();
    notifier.Handled(); // a notice is due a frame from now
    notifier.Stop();
    std::this_thread::sleep_for(4 * kFrame);
    EXPECT_EQ(noticeCount(), 2u) << "told after the run stopped";

    struct Case {
        const char* lastLeft;
        bool taken;
    };
    const Case cases[] = {{"told, never taken", false}, {"taken, the receiver still busy", true}};
    for (const Case& test : cases) {
        const size_t before = noticeCount();
        start();
        notifier.Arrived();
        ASSERT_TRUE(waitForNotices(before + 1)) << test.lastLeft;
        if (test.taken)
            notifier.Taken();
        start();
        notifier.Arrived();
        EXPECT_TRUE(waitForNotices(before + 2)) << "a new run after one left " << test.lastLeft;
    }
}

} // namespace
