#pragma once

// The thumbnail worker: a thread that decodes the pictures of a list's rows and scales each
// into the thumbnail box. It touches no window, image list or record: it works from copies of
// the rows' paths, and hands each finished picture back through a queue that the
// user-interface thread empties when the worker's notice arrives. The receiver drops any
// picture whose box or generation is no longer the list's.

#include "imaging/Picture.h"

#include <atomic>
#include <functional>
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
};

// A row the worker has passed: its thumbnail, or an empty picture when none could be made (the
// row is redrawn all the same).
struct ThumbnailResult {
    const CImageData* record = nullptr;
    int width = 0;
    int height = 0;
    unsigned generation = 0;
    CPicture picture;
};

class CThumbnailWorker {
public:
    // Called on the worker's thread each time a result is queued; it must not block.
    using Notify = std::function<void()>;

    CThumbnailWorker() = default;
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;
    ~CThumbnailWorker() { Stop(); }

    // Stops a running worker, forgets its results and starts a new one over the jobs.
    void Start(std::vector<ThumbnailJob> jobs, int width, int height, unsigned generation, Notify notify);
    // Asks the worker to stop before its next row, waits for it, and forgets what it queued.
    void Stop();
    // The results queued so far, in the order they were made.
    std::vector<std::unique_ptr<ThumbnailResult>> TakeResults();
    bool IsRunning() const { return m_thread.joinable() && !m_finished.load(); }

private:
    void run(std::vector<ThumbnailJob> jobs, int width, int height, unsigned generation, Notify notify);

    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_finished = true;
    std::mutex m_mutex; // guards m_results
    std::vector<std::unique_ptr<ThumbnailResult>> m_results;
};
