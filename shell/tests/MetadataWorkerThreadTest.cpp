#include "WorkerGate.h"

#include "records/FileTypes.h"
#include "records/ImageData.h"
#include "shell/MetadataWorker.h"
#include "shell/ShellHooks.h"
#include "shelltest/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The worker on its own, with no window: its loads replaced by the test's, and its notices
// answered as a window's loop would, a while later, by taking what was read.
class MetadataWorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetShellHooks().loadRecord = [this](CImageData& record) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                niceValues.push_back(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())));
            }
            gate.pass(&worker.StopFlag());
            std::this_thread::sleep_for(loadTime);
            record.m_openResult = HandlerResult::Success;
        };
    }
    void TearDown() override
    {
        gate.open();
        worker.Stop();
        GetShellHooks().loadRecord = nullptr;
        EXPECT_FALSE(gate.timedOut()) << "a load was held and never let through";
    }

    // `count` records of a listing, none read yet.
    void makeRecords(size_t count, const std::string& prefix = "r")
    {
        for (size_t i = 0; i < count; ++i) {
            made.push_back(shelltest::makeRecord(prefix + std::to_string(i) + ".jpg", FileType::Jpeg));
            records.push_back(made.back().get());
        }
    }

    void start(unsigned threads, const std::string& run = "run")
    {
        worker.Start(
            records, nullptr,
            [this, run] {
                {
                    std::lock_guard<std::mutex> hold(m_mutex);
                    notices.push_back({run, Clock::now()});
                }
                m_noticed.notify_all();
            },
            threads);
    }

    // Takes what was read `delay` after each notice until `count` records in all are taken;
    // records when each take was made. The receiver spends `handling` on each batch and then
    // says it is through, recording when.
    std::vector<CMetadataWorker::ReadRecord> takeAll(size_t count, std::chrono::milliseconds delay,
        std::chrono::milliseconds handling = std::chrono::milliseconds(0))
    {
        std::vector<CMetadataWorker::ReadRecord> taken;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (taken.size() < count && Clock::now() < deadline) {
            {
                std::unique_lock<std::mutex> hold(m_mutex);
                const size_t seen = takes.size();
                m_noticed.wait_until(hold, deadline, [&] { return notices.size() > seen; });
            }
            std::this_thread::sleep_for(delay);
            const Clock::time_point taking = Clock::now(); // the take is no sooner
            for (const auto& each : worker.TakeRead())
                taken.push_back(each);
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                takes.push_back(taking);
            }
            std::this_thread::sleep_for(handling);
            const Clock::time_point through = Clock::now(); // the saying is no sooner
            worker.ReadHandled();
            std::lock_guard<std::mutex> hold(m_mutex);
            handled.push_back(through);
        }
        return taken;
    }

    struct Notice {
        std::string run;
        Clock::time_point when;
    };

    shelltest::WorkerGate gate;
    std::chrono::microseconds loadTime{0};
    CMetadataWorker worker;
    std::vector<std::unique_ptr<CImageData>> made;
    std::vector<CImageData*> records;
    std::mutex m_mutex;
    std::condition_variable m_noticed;
    std::vector<Notice> notices;
    std::vector<Clock::time_point> takes;
    std::vector<Clock::time_point> handled;
    std::vector<int> niceValues;
};

// However fast the records are read, on however many threads, each is handed over once, with
// its position; the receiver hears of them once for each time it takes them, and never sooner
// than a frame after it last took them, so that its loop runs dry in between.
TEST_F(MetadataWorkerThreadTest, EveryRecordIsHandedOverOnceInPacedBatches)
{
    makeRecords(300);
    loadTime = std::chrono::microseconds(500); // a run of several frames
    start(4);
    const auto taken = takeAll(records.size(), std::chrono::milliseconds(2));
    ASSERT_EQ(taken.size(), records.size());
    std::vector<int> seen(records.size(), 0);
    for (const auto& each : taken) {
        ASSERT_LT(each.position, records.size());
        EXPECT_EQ(each.record, records[each.position]) << each.position;
        EXPECT_EQ(each.record->m_openResult, HandlerResult::Success) << each.position;
        ++seen[each.position];
    }
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], 1) << "record " << i;
    // The readers yield to the user-interface thread, which paints each batch.
    const int callers = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    for (const int nice : niceValues)
        EXPECT_EQ(nice, std::min(19, callers + CMetadataWorker::kNiceness));
    ASSERT_GE(notices.size(), 2u) << "one batch: the records came faster than the test can show";
    ASSERT_EQ(notices.size(), takes.size());
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_GT(notices[i].when, takes[i - 1]) << "notice " << i << " came before the last take";
        EXPECT_GE(notices[i].when - takes[i - 1], CMetadataWorker::kNoticeEvery) << "notice " << i;
    }
}

// A receiver that takes longer over a batch than the pause between notices, and says when it is
// through, hears of the next batch a frame after that, never while it is still busy: its loop
// runs dry between two batches however slow it is.
TEST_F(MetadataWorkerThreadTest, ASlowReceiverHearsOfTheNextBatchAFrameAfterItIsThrough)
{
    makeRecords(300);
    loadTime = std::chrono::microseconds(500);
    start(4);
    const auto taken
        = takeAll(records.size(), std::chrono::milliseconds(0), 2 * CMetadataWorker::kNoticeEvery);
    ASSERT_EQ(taken.size(), records.size());
    ASSERT_GE(notices.size(), 2u);
    ASSERT_EQ(notices.size(), handled.size());
    for (size_t i = 1; i < notices.size(); ++i) {
        EXPECT_GT(notices[i].when, handled[i - 1]) << "notice " << i << " came while the receiver was busy";
        EXPECT_GE(notices[i].when - handled[i - 1], CMetadataWorker::kNoticeEvery) << "notice " << i;
    }
}

// One thread reads in list order, except that the rows the window names go first; a later
// naming takes the place of the earlier one, and a record under way or read is not read again.
TEST_F(MetadataWorkerThreadTest, NamedRecordsAreReadFirstTheRestInOrder)
{
    struct Case {
        const char* what;
        std::vector<std::vector<size_t>> namings;
        std::vector<size_t> order;
    };
    const Case cases[] = {
        {"none named", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"two named", {{6, 3}}, {0, 6, 3, 1, 2, 4, 5, 7}},
        {"the one under way named", {{0, 7}}, {0, 7, 1, 2, 3, 4, 5, 6}},
        {"a later naming counts", {{6, 3}, {5}}, {0, 5, 1, 2, 3, 4, 6, 7}},
    };
    makeRecords(8);
    for (const Case& test : cases) {
        for (CImageData* record : records)
            record->m_openResult = std::nullopt;
        gate.shut();
        start(1);
        ASSERT_TRUE(gate.waitUntilHeld()) << test.what; // the first record is under way
        for (const auto& naming : test.namings) {
            std::vector<const CImageData*> named;
            for (const size_t position : naming)
                named.push_back(records[position]);
            worker.Prioritise(named);
        }
        gate.open();
        std::vector<size_t> order;
        for (const auto& each : takeAll(records.size(), std::chrono::milliseconds(0)))
            order.push_back(each.position);
        EXPECT_EQ(order, test.order) << test.what;
        worker.Stop();
    }
}

// A run stopped, or replaced by the run of another listing, hands nothing over afterwards and
// gives no further notice: what it read and nobody took is forgotten.
TEST_F(MetadataWorkerThreadTest, NothingOfAStoppedRunArrivesAfterIt)
{
    makeRecords(20, "a");
    gate.shut();
    start(2, "a");
    gate.allow(3);
    ASSERT_TRUE(gate.waitUntilPassed(3));
    {
        // A notice of the first run's records is out, and nobody takes them.
        std::unique_lock<std::mutex> hold(m_mutex);
        ASSERT_TRUE(m_noticed.wait_for(hold, std::chrono::seconds(60), [&] { return !notices.empty(); }));
    }

    records.clear(); // the first run's records stay until its worker stops
    makeRecords(10, "b");
    gate.open();
    start(2, "b"); // stops the first run
    const auto taken = takeAll(records.size(), std::chrono::milliseconds(0));
    ASSERT_EQ(taken.size(), records.size());
    for (const auto& each : taken)
        EXPECT_EQ(each.record, records[each.position]) << "a record of the first run: " << each.position;
    std::lock_guard<std::mutex> hold(m_mutex);
    size_t firstRunNotices = 0;
    for (const Notice& notice : notices) {
        if (notice.run == "a")
            ++firstRunNotices;
        else
            break;
    }
    for (size_t i = firstRunNotices; i < notices.size(); ++i)
        EXPECT_EQ(notices[i].run, "b") << "notice " << i;
    worker.Stop();
    EXPECT_TRUE(worker.TakeRead().empty());
}

} // namespace
