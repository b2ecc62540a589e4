#pragma once

// The thumbnail worker: threads (one a core it may use, at most kMaxThreads, at a lower
// priority) that decode the pictures of a list's rows and scale each into the thumbnail box. It touches no
// window, image list or record: it works from copies of the rows' paths, and hands each finished picture back
// through a queue that the user-interface thread empties when the worker's notice arrives. The
// receiver drops any picture whose box or generation is no longer the list's. Rows the list
// shows are moved to the front of the queue, so what is in view is made first.

#include "imaging/Picture.h"
#include "shell/BatchNotifier.h"
#include "shell/ThumbnailStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CImageData;

// One row to make a thumbnail for; the record serves only as the cache's key.
struct ThumbnailJob {
    const CImageData* record = nullptr;
    std::string path;
    // Only into the store: the picture is made when the store has no entry for it, and not
    // handed back. For rows whose pictures the list has no room for.
    bool storeOnly = false;
};

// A row the worker has passed: its thumbnail, or an empty picture when none could be made (the
// row is redrawn all the same) or the job went only to the store.
struct ThumbnailResult {
    const CImageData* record = nullptr;
    int width = 0;
    int height = 0;
    unsigned generation = 0;
    bool storeOnly = false;
    CPicture picture;
};

class CThumbnailWorker {
public:
    // Called on the worker's own thread when results wait to be taken, at most once for each
    // TakeResults and never sooner than kNoticeEvery after its ResultsHandled, so that the receiving loop
    // runs out of messages between two batches, shows what it drew and reads its input. It must not block.
    using Notify = CBatchNotifier::Notify;
    static constexpr std::chrono::milliseconds kNoticeEvery = CBatchNotifier::kNoticeEvery;
    // Pictures decoded at once: more threads than this only share the disk and memory.
    static constexpr unsigned kMaxThreads = 8;
    // Pictures queued and not yet taken past which the threads wait: pictures fetched from the
    // store come far faster than a window adds them, and each batch is added before the view
    // is painted again, so a long queue would hold back the rows in view and the memory of
    // every picture in it. Results without a picture do not count.
    static constexpr size_t kMostQueued = 16;
    // The threads run below the user-interface thread's priority (a nice value this much
    // higher), so that a busy machine still answers keys and paints at once.
    static constexpr int kNiceness = 10;

    CThumbnailWorker() = default;
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;
    ~CThumbnailWorker() { Stop(); }

    // Stops a running worker, forgets its results and starts a new one over the jobs; pictures
    // of a box the store keeps are fetched from it or kept in it.
    void Start(std::vector<ThumbnailJob> jobs, int width, int height, unsigned generation, Notify notify,
        CThumbnailStore store = CThumbnailStore({}));
    // Adds jobs to a started worker, at the front of its queue or at the back.
    void Add(std::vector<ThumbnailJob> jobs, bool first);
    // Moves the waiting jobs of these records to the front of the queue, in this order.
    void Prioritise(const std::vector<const CImageData*>& records);
    // Asks the threads to stop (a running decode ends within a band of rows), waits for them,
    // and forgets what they queued.
    void Stop();
    // The results queued so far, in the order they were made; threads waiting on a full queue
    // go on. ResultsHandled answers it.
    std::vector<std::unique_ptr<ThumbnailResult>> TakeResults();
    // Answers each TakeResults once the receiver is through with what it took: the next notice
    // comes no sooner than kNoticeEvery from now, never in between. Adding a batch can take
    // longer than kNoticeEvery on a busy machine, and a notice due at once would keep the loop
    // from ever running dry.
    void ResultsHandled();
    // Whether jobs are waiting or being made, or results wait to be taken.
    bool IsRunning() const;
    // How many jobs wait to be taken by a thread.
    size_t Waiting() const;
    // Whether the worker was started and not stopped since, so that jobs may be added.
    bool IsStarted() const;
    // The threads a start runs.
    static unsigned ThreadCount();

private:
    void run();
    // Makes and keeps the picture of a store-only job, unless the store holds it already.
    void keepInStore(const std::string& path, int width, int height);

    std::vector<std::thread> m_threads;
    CBatchNotifier m_notices;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    std::deque<ThumbnailJob> m_jobs;
    size_t m_making = 0; // jobs taken and not yet queued as results
    int m_width = 0;
    int m_height = 0;
    unsigned m_generation = 0;
    CThumbnailStore m_store{{}};
    std::vector<std::unique_ptr<ThumbnailResult>> m_results;
    size_t m_queuedPictures = 0; // results in m_results that hold a picture
};
