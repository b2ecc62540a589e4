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
    // all are taken; records when each notice came and each take was made.
    void runAndAnswer(size_t count, std::chrono::milliseconds delay)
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
            std::lock_guard<std::mutex> hold(m_mutex);
            takes.push_back(taking);
        }
        ASSERT_EQ(taken, count);
        worker.Stop();
    }

    CThumbnailWorker worker;
    std::mutex m_mutex;
    std::condition_variable m_noticed;
    std::vector<Clock::time_point> notices;
    std::vector<Clock::time_point> takes;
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
