#include "ReadableWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using platform::display::ReadableWatch;

namespace {

// Counts the wake-ups the watch gives, and lets a test wait for the next one.
class Wakes {
public:
    void wake()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_count;
        }
        m_changed.notify_all();
    }
    // Waits for the count to reach `n`; a generous bound keeps a broken watch from hanging the test.
    bool reach(int n)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_count >= n; });
    }
    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0); }
    ~Pipe()
    {
        close(ends[0]);
        close(ends[1]);
    }
    void put() { ASSERT_EQ(write(ends[1], "x", 1), 1); }
    void drain()
    {
        char buffer[64];
        while (read(ends[0], buffer, sizeof buffer) > 0) { }
    }
    int ends[2] = {-1, -1};
};

TEST(ReadableWatch, WakesOnceForWhatArrivesUntilItIsTakenAndAgainForWhatFollows)
{
    Pipe pipe;
    Wakes wakes;
    {
        ReadableWatch watch(pipe.ends[0], [&] { wakes.wake(); });
        pipe.put();
        ASSERT_TRUE(wakes.reach(1)) << "something to read wakes the thread that reads it";
        // More arrives before the first was taken: no second wake-up, since the reader that
        // takes the first takes this too. The rearm that follows the taking is what counts.
        pipe.put();
        pipe.drain();
        watch.rearm();
        pipe.put();
        ASSERT_TRUE(wakes.reach(2)) << "after rearm, what arrives wakes again";
        // Rearmed while something is still there: it wakes at once.
        watch.rearm();
        ASSERT_TRUE(wakes.reach(3));
        pipe.drain();
    } // the watch stops without anything more to read
    EXPECT_EQ(wakes.count(), 3);
}

TEST(ReadableWatch, StopsWhileWaitingAndWhileDisarmed)
{
    Pipe pipe;
    Wakes wakes;
    {
        ReadableWatch waiting(pipe.ends[0], [&] { wakes.wake(); });
    }
    {
        ReadableWatch disarmed(pipe.ends[0], [&] { wakes.wake(); });
        pipe.put();
        ASSERT_TRUE(wakes.reach(1));
    }
    EXPECT_EQ(wakes.count(), 1);
}

} // namespace
