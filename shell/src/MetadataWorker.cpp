#include "shell/MetadataWorker.h"

#include "records/ImageData.h"
#include "shell/ShellHooks.h"
#include "shell/ShellMessages.h"

#include "platform/afx.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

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

void CMetadataWorker::Start(const std::vector<CImageData*>& records, HWND list, HWND frame, unsigned threads)
{
    Stop();
    m_stop.store(false, std::memory_order_release);
    m_jobs.clear();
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
    m_list = list;
    m_frame = frame;
    m_next.store(0, std::memory_order_relaxed);
    const unsigned wanted = std::min<size_t>(threads != 0 ? threads : ThreadCount(), m_jobs.size());
    m_active.store(wanted, std::memory_order_relaxed);
    m_running.store(true, std::memory_order_release);
    ::PostMessageA(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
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
    m_stop.store(true, std::memory_order_release);
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    m_jobs.clear();
    m_running.store(false, std::memory_order_release);
}

void CMetadataWorker::run()
{
    while (!m_stop.load(std::memory_order_acquire)) {
        const size_t next = m_next.fetch_add(1, std::memory_order_relaxed);
        if (next >= m_jobs.size())
            break;
        read(m_jobs[next]);
    }
    leave(1);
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
    if (m_list)
        ::PostMessageA(m_list, WM_IMAGEDATA_READ, static_cast<WPARAM>(job.position),
            reinterpret_cast<LPARAM>(job.record));
}

void CMetadataWorker::leave(unsigned threads)
{
    if (m_active.fetch_sub(threads, std::memory_order_acq_rel) != threads)
        return;
    const HWND frame = m_frame;
    m_running.store(false, std::memory_order_release);
    // The window may be gone by now; the layer does not deliver to a destroyed window.
    ::PostMessageA(frame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}
