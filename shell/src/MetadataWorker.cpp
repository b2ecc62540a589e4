#include "shell/MetadataWorker.h"

#include "records/ImageData.h"
#include "shell/ShellHooks.h"
#include "shell/ShellMessages.h"

#include "platform/afx.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <utility>

void LoadRecordMetadata(CImageData& record)
{
    if (auto& load = GetShellHooks().loadRecord)
        load(record);
    else
        record.Load();
}

unsigned CMetadataWorker::ThreadCount()
{
    // The cores this process may run on (taskset narrows them), not the machine's.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    int count = 0;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        count = CPU_COUNT(&cores);
    if (count <= 0)
        count = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(static_cast<unsigned>(count), 1u, kMostThreads);
}

void CMetadataWorker::Start(
    const std::vector<CImageData*>& records, HWND frame, Notify notify, unsigned threads)
{
    Stop();
    m_stop.store(false, std::memory_order_release);
    for (size_t i = 0; i < records.size(); ++i) {
        CImageData* record = records[i];
        // A record read already (the single file's, read before its window opened) is not
        // read a second time.
        if (record && record->m_openResult == std::nullopt)
            m_jobs.push_back(
                Job{record, i, record->m_path, record->m_fileName, record->m_type, record->m_readOnly});
    }
    if (m_jobs.empty())
        return;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_taken.assign(m_jobs.size(), false);
        m_nextInOrder = 0;
        m_firstJobs.clear();
        m_jobOf.clear();
        m_jobOf.reserve(m_jobs.size());
        for (size_t job = 0; job < m_jobs.size(); ++job)
            m_jobOf.emplace(m_jobs[job].record, job);
        m_read.clear();
    }
    m_frame = frame;
    const unsigned wanted = std::min<size_t>(threads != 0 ? threads : ThreadCount(), m_jobs.size());
    m_active.store(wanted, std::memory_order_relaxed);
    m_running.store(true, std::memory_order_release);
    if (frame)
        ::PostMessageA(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    try {
        m_notices.Start(std::move(notify));
    } catch (const std::system_error&) {
        // Without notices the rows show what was read as they are drawn again.
    }
    unsigned started = 0;
    try {
        for (; started < wanted; ++started)
            m_threads.emplace_back(&CMetadataWorker::run, this);
    } catch (const std::system_error&) {
        // Fewer threads do the work; with none the records keep their file-system data.
    }
    if (started < wanted)
        leave(wanted - started);
}

void CMetadataWorker::Stop()
{
    {
        // Under the lock, so that no thread queues a record after it.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop.store(true, std::memory_order_release);
    }
    m_notices.Stop();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    m_jobs.clear();
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_taken.clear();
        m_firstJobs.clear();
        m_jobOf.clear();
        m_read.clear();
    }
    m_running.store(false, std::memory_order_release);
}

std::vector<CMetadataWorker::ReadRecord> CMetadataWorker::TakeRead()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_notices.Taken();
    return std::exchange(m_read, {});
}

void CMetadataWorker::ReadHandled()
{
    m_notices.Handled();
}

void CMetadataWorker::Prioritise(const std::vector<const CImageData*>& records)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_firstJobs.clear();
    for (const CImageData* record : records) {
        const auto found = m_jobOf.find(record);
        if (found != m_jobOf.end() && !m_taken[found->second])
            m_firstJobs.push_back(found->second);
    }
}

void CMetadataWorker::run()
{
    // This thread alone: on Linux a thread's nice value is its own.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), ::getpriority(PRIO_PROCESS, 0) + kNiceness);
    while (!m_stop.load(std::memory_order_acquire)) {
        const Job* job = takeJob();
        if (!job)
            break;
        read(*job);
    }
    leave(1);
}

const CMetadataWorker::Job* CMetadataWorker::takeJob()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    auto take = [this](size_t job) {
        if (m_taken[job])
            return false;
        m_taken[job] = true;
        return true;
    };
    while (!m_firstJobs.empty()) {
        const size_t job = m_firstJobs.front();
        m_firstJobs.pop_front();
        if (take(job))
            return &m_jobs[job];
    }
    while (m_nextInOrder < m_jobs.size()) {
        const size_t job = m_nextInOrder++;
        if (take(job))
            return &m_jobs[job];
    }
    return nullptr;
}

void CMetadataWorker::read(const Job& job)
{
    CImageData fresh(job.path, job.fileName, job.type, nullptr, nullptr);
    fresh.m_readOnly = job.readOnly;
    LoadRecordMetadata(fresh);
    {
        std::lock_guard<std::mutex> hold(m_recordsLock.mutex());
        // A record the window read meanwhile, under this lock, keeps that reading: it is as
        // new as this one, and edits may have followed it.
        if (job.record->m_openResult == std::nullopt)
            job.record->TakeLoadedFrom(fresh);
    }
    // What the fresh record holds now (the record's former, empty fields) goes with it here.
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_stop.load(std::memory_order_relaxed))
            return;
        m_read.push_back(ReadRecord{job.position, job.record});
        m_notices.Arrived();
    }
}

void CMetadataWorker::leave(unsigned threads)
{
    if (m_active.fetch_sub(threads, std::memory_order_acq_rel) != threads)
        return;
    const HWND frame = m_frame;
    m_running.store(false, std::memory_order_release);
    // The window may be gone by now; the layer does not deliver to a destroyed window.
    if (frame)
        ::PostMessageA(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}
