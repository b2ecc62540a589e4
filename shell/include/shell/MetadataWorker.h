#pragma once

// The metadata worker of a main window: threads, one per core up to a cap, that read the
// records of the window's rows from their files. A thread reads a file into a fresh record
// with no lock held and swaps the result into the shown record under the records lock, so that
// the user-interface thread never waits for a disk. The records read are handed over in
// batches, their notices paced (CBatchNotifier) so that the window's loop runs out of messages
// between two batches, paints and reads its input however fast the files are read. The
// records are shared out in list order,
// so the rows fill from the top, though not strictly one after the other; the rows the window
// names with Prioritise go first.

#include "platform/user.h"
#include "shell/BatchNotifier.h"
#include "shell/RecordsLock.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class CImageData;

class CMetadataWorker {
public:
    // More threads than this gain nothing: the disk and the records lock set the pace.
    static constexpr unsigned kMostThreads = 8;
    // The threads run below the user-interface thread's priority (a nice value this much
    // higher), so that a busy machine still paints and answers keys at once.
    static constexpr int kNiceness = 10;
    // The shortest time from one hand-over to the next notice.
    static constexpr std::chrono::milliseconds kNoticeEvery = CBatchNotifier::kNoticeEvery;
    // Called on the worker's own thread when read records wait to be taken; it must not block.
    using Notify = CBatchNotifier::Notify;

    // A record read: its position in the records the run was started over, and the record.
    struct ReadRecord {
        size_t position = 0;
        CImageData* record = nullptr;
        bool operator==(const ReadRecord&) const = default;
    };

    CMetadataWorker() = default;
    CMetadataWorker(const CMetadataWorker&) = delete;
    CMetadataWorker& operator=(const CMetadataWorker&) = delete;
    ~CMetadataWorker() { Stop(); }

    // Stops a running worker and starts reading the records among `records` that were never
    // read, on `threads` threads (0: ThreadCount()). `notify` is called when read records wait
    // to be taken; the frame (if any) gets the status message when the run starts and once
    // more when it has ended, after the last record read waits to be taken. With nothing to read no
    // thread starts and no message is posted. The records must stay until the worker stops.
    void Start(const std::vector<CImageData*>& records, HWND frame, Notify notify, unsigned threads = 0);
    // Asks every thread to stop after the record it reads, waits for them and forgets the
    // records read and not taken: nothing of this run is handed over or told afterwards.
    void Stop();
    // The records read since the last call, in the order they were read; ReadHandled answers it.
    std::vector<ReadRecord> TakeRead();
    // Answers each TakeRead once the receiver is through with what it took: the next notice
    // comes no sooner than kNoticeEvery from now, never in between. Redrawing a batch can take
    // longer than kNoticeEvery on a busy machine.
    void ReadHandled();
    // The records among these that no thread has begun to read are read next, in this order,
    // before the rest. A later call takes the place of this one.
    void Prioritise(const std::vector<const CImageData*>& records);
    // True from Start until the last thread touches no record and no member of the worker but
    // its own thread object.
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    // Turns true when the window asks the worker to stop; a long step may look at it.
    const std::atomic<bool>& StopFlag() const { return m_stop; }
    // Held by the worker while it swaps a record in, by the user-interface thread around every
    // read of the records and every load it makes itself.
    RecordsLock& Lock() { return m_recordsLock; }
    // One thread per core the process may run on, at most kMostThreads.
    static unsigned ThreadCount();
    // Marks the worker running, or not, with no thread, as the window's commands then see it.
    void SetRunningForTest(bool running) { m_running.store(running, std::memory_order_release); }

private:
    // A record to read, with what its read needs copied, so that no thread but the
    // user-interface thread touches the shown record outside the lock.
    struct Job {
        CImageData* record = nullptr;
        size_t position = 0;
        std::string path;
        std::string fileName;
        int32_t type = 0;
        bool readOnly = false;
    };

    void run();
    // The next job no thread has taken, the prioritised first; null when none is left.
    const Job* takeJob();
    void read(const Job& job);
    // `threads` threads are through; the last one ends the run.
    void leave(unsigned threads);

    std::vector<Job> m_jobs; // written by Start alone, before any thread runs
    std::atomic<unsigned> m_active = 0;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_stop = false;
    HWND m_frame = nullptr;
    RecordsLock m_recordsLock;
    std::vector<std::thread> m_threads;
    CBatchNotifier m_notices;

    mutable std::mutex m_mutex; // guards everything below
    std::vector<bool> m_taken; // by job
    size_t m_nextInOrder = 0;
    std::deque<size_t> m_firstJobs;
    std::unordered_map<const CImageData*, size_t> m_jobOf;
    std::vector<ReadRecord> m_read;
};

// Reads one record's metadata in place (or runs the shell hook that stands in for it).
void LoadRecordMetadata(CImageData& record);
