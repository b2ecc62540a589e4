#pragma once

// The metadata worker of a main window: threads, one per core up to a cap, that read the
// records of the window's rows from their files. A thread reads a file into a fresh record
// with no lock held and swaps the result into the shown record under the records lock, so that
// the user-interface thread never waits for a disk; then it tells the list which record is
// read. The records are shared out in list order, so the rows fill from the top, though not
// strictly one after the other.

#include "platform/user.h"
#include "shell/RecordsLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class CImageData;

class CMetadataWorker {
public:
    // More threads than this gain nothing: the disk and the records lock set the pace.
    static constexpr unsigned kMostThreads = 8;

    CMetadataWorker() = default;
    CMetadataWorker(const CMetadataWorker&) = delete;
    CMetadataWorker& operator=(const CMetadataWorker&) = delete;
    ~CMetadataWorker() { Stop(); }

    // Stops a running worker and starts reading the records among `records` that were never
    // read, on `threads` threads (0: ThreadCount()). For each record read the list gets
    // WM_IMAGEDATA_READ (its position in `records`, the record); the frame gets the status
    // message when the run starts and once more when it has ended. With nothing to read no
    // thread starts and no message is posted. The records must stay until the worker stops.
    void Start(const std::vector<CImageData*>& records, HWND list, HWND frame, unsigned threads = 0);
    // Asks every thread to stop after the record it reads, and waits for them.
    void Stop();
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
    void read(const Job& job);
    // `threads` threads are through; the last one ends the run.
    void leave(unsigned threads);

    std::vector<Job> m_jobs;
    std::atomic<size_t> m_next = 0;
    std::atomic<unsigned> m_active = 0;
    std::atomic<bool> m_running = false;
    std::atomic<bool> m_stop = false;
    HWND m_list = nullptr;
    HWND m_frame = nullptr;
    RecordsLock m_recordsLock;
    std::vector<std::thread> m_threads;
};

// Reads one record's metadata in place (or runs the shell hook that stands in for it).
void LoadRecordMetadata(CImageData& record);
