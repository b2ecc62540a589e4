// The preview's picture worker: the window goes on while a picture is made, a newer request
// stops the older one's decode and drops what it made, and the worker's end stops every decode.

#include "imaging/PictureWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Notices counted, and waited for, as the window's message queue would receive them.
class Notices {
public:
    CPictureWorker::Notify notify()
    {
        return [this] {
            const std::lock_guard<std::mutex> hold(m_mutex);
            ++m_count;
            m_arrived.notify_all();
        };
    }
    void waitFor(int count)
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_arrived.wait(hold, [&] { return m_count >= count; });
    }
    int count()
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    int m_count = 0;
};

// A decode that runs until it is told to stop, as a huge picture would; it says when it saw
// the flag.
CPictureWorker::Make endless(std::atomic<bool>& sawStop)
{
    return [&sawStop](CPicture&, const std::atomic<bool>& stop) {
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
        return false;
    };
}

CPictureWorker::Make square(DWORD size)
{
    return [size](CPicture& picture, const std::atomic<bool>&) {
        return picture.Create(size, size, 24) != nullptr;
    };
}

} // namespace

TEST(PictureWorkerThread, ANewerRequestStopsTheOlderDecodeAndOnlyItsPictureArrives)
{
    Notices notices;
    std::atomic<bool> sawStop{false};
    CPictureWorker worker(notices.notify());
    worker.Start(endless(sawStop));
    EXPECT_TRUE(worker.IsBusy());
    const unsigned second = worker.Start(square(7));
    notices.waitFor(1);
    const auto result = worker.Take();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->request, second);
    ASSERT_TRUE(result->made);
    EXPECT_EQ(result->picture->GetWidth(), 7u);
    EXPECT_FALSE(worker.Take().has_value()) << "a result is handed over once";
    // The hostile decode was told to stop and ends without a notice of its own.
    while (!sawStop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(notices.count(), 1);
}

TEST(PictureWorkerThread, ACancelledRequestHandsNothingOver)
{
    Notices notices;
    std::atomic<bool> release{false};
    CPictureWorker worker(notices.notify());
    worker.Start([&](CPicture& picture, const std::atomic<bool>&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return picture.Create(3, 3, 24) != nullptr;
    });
    worker.Cancel(); // another row chosen, or the bar cleared
    release = true;
    while (worker.IsBusy())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(worker.Take().has_value());
    EXPECT_EQ(notices.count(), 0);
}

TEST(PictureWorkerThread, AFailedPictureIsHandedOverAsFailed)
{
    Notices notices;
    CPictureWorker worker(notices.notify());
    worker.Start([](CPicture&, const std::atomic<bool>&) { return false; });
    notices.waitFor(1);
    const auto result = worker.Take();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->made);
    EXPECT_FALSE(result->picture->IsValid());
}

TEST(PictureWorkerThread, TheWorkersEndStopsEveryDecode)
{
    Notices notices;
    std::atomic<bool> first{false};
    std::atomic<bool> second{false};
    {
        CPictureWorker worker(notices.notify());
        worker.Start(endless(first));
        worker.Start(endless(second));
    } // the window closes
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(notices.count(), 0);
}
