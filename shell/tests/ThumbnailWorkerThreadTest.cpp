#include "shell/ShellHooks.h"
#include "shell/ThumbnailWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The worker on its own, its making replaced by a small picture made at once, and its notices
// answered by the test as a window's loop would: a while later, by taking the results.
class ThumbnailWorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetShellHooks().makeThumbnail
            = [this](CPicture& thumbnail, const char*, int width, int height, const std::atomic<bool>&) {
                  {
                      std::lock_guard<std::mutex> hold(m_mutex);
                      niceValues.push_back(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())));
                  }
                  thumbnail.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
              };
    }
    void TearDown() override { GetShellHooks().makeThumbnail = nullptr; }

    static std::vector<ThumbnailJob> jobs(size_t count)
    {
        return std::vector<ThumbnailJob>(count, ThumbnailJob{nullptr, "/nowhere/picture.jpg"});
    }

    // Runs the worker over `count` jobs, taking the results `delay` after each notice, until
    // all are taken; records when each notice came and each take was made. The receiver spends
    // `handling` on each batch and then says it is through, recording when.
    void runAndAnswer(size_t count, std::chrono::milliseconds delay,
        std::chrono::milliseconds handling = std::chrono::milliseconds(0))
    {
        worker.Start(jobs(count), 32, 32, 1, [this] {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                notices.push_back(Clock::now());
            }
            m_noticed.notify_all();
        });
        size_t taken = 0;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (taken < count && Clock::now() < deadline) {
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                const size_t seen = takes.size();
                m_noticed.wait_until(hold, deadline, [&] { return notices.size() > seen; });
            }
            std::this_thread::sleep_for(delay);
            const Clock::time_point taking = Clock::now(); // the take is no sooner
            taken += worker.TakeResults().size();
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                takes.push_back(taking);
            }
            std::this_thread::sleep_for(handling);
            const Clock::time_point through = Clock::now(); // the saying is no sooner
            worker.ResultsHandled();
            std::lock_guard<std::mutex> hold(m_mutex);
            handled.push_back(through);
        }
        ASSERT_EQ(taken, count);
        worker.Stop();
    }

    CThumbnailWorker worker;
    std::mutex m_mutex;
    std::condition_variable m_noticed;
    std::vector<Clock::time_point> notices;
    std::vector<Clock::time_point> takes;
    std::vector<Clock::time_point> handled;
    std::vector<int> niceValues;
};

// However fast the pictures come, the receiver hears of them once for each time it takes them,
// and never sooner than a frame after it last took them: its loop runs dry in between.
TEST_F(ThumbnailWorkerThreadTest, NoticesComeOnceForEachTakeAndAFrameAfterIt)
{
    runAndAnswer(200, std::chrono::milliseconds(2));
    ASSERT_GE(notices.size(), 2u);
    ASSERT_EQ(notices.size(), takes.size());
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_GT(notices[i], takes[i - 1]) << "notice " << i << " came before the last take";
        EXPECT_GE(notices[i] - takes[i - 1], CThumbnailWorker::kNoticeEvery) << "notice " << i;
    }
}

// A receiver that takes longer over a batch than the pause between notices (adding pictures to
// a window on a busy machine), and says when it is through, hears of the next batch a frame
// after that, never while it is still busy: its loop runs dry between two batches.
TEST_F(ThumbnailWorkerThreadTest, ASlowReceiverHearsOfTheNextBatchAFrameAfterItIsThrough)
{
    runAndAnswer(200, std::chrono::milliseconds(0), 2 * CThumbnailWorker::kNoticeEvery);
    ASSERT_GE(notices.size(), 2u);
    ASSERT_EQ(notices.size(), handled.size());
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_GT(notices[i], handled[i - 1]) << "notice " << i << " came while the receiver was busy";
        EXPECT_GE(notices[i] - handled[i - 1], CThumbnailWorker::kNoticeEvery) << "notice " << i;
    }
}

// The making threads yield to the user-interface thread: they run at a lower priority.
TEST_F(ThumbnailWorkerThreadTest, TheMakersRunBelowTheCallersPriority)
{
    const int callers = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    runAndAnswer(20, std::chrono::milliseconds(0));
    ASSERT_FALSE(niceValues.empty());
    for (const int nice : niceValues)
        EXPECT_EQ(nice, std::min(19, callers + CThumbnailWorker::kNiceness));
}

} // namespace
