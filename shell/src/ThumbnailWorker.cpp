/*
 * Makes thumbnails on background threads and hands them back as results. Each thread in run takes
 * a job from the front of m_jobs, works on it without the lock, then queues a result and tells
 * m_notices; TakeResults empties that queue and wakes threads that waited for room. m_mutex guards
 * the queues, the counts and the job settings. Start ends an earlier run first, and Stop joins the
 * threads, so neither may be called from a worker thread.
 */
#include "shell/ThumbnailWorker.h"

#include "shell/ShellHooks.h"
#include "shell/ThumbnailMaking.h"

#include <algorithm>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

unsigned CThumbnailWorker::ThreadCount()
{
    // The cores this process may run on, which a user or a benchmark may have narrowed.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // The fallback when the affinity call fails. It may answer 0, which the clamp turns into one
    // thread.
    unsigned count = std::thread::hardware_concurrency();
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        count = static_cast<unsigned>(CPU_COUNT(&cores));
    return std::clamp(count, 1u, kMaxThreads);
}

void CThumbnailWorker::Start(std::vector<ThumbnailJob> jobs, int width, int height, unsigned generation,
    Notify notify, CThumbnailStore store)
{
    Stop();
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = false;
        m_jobs.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        m_width = width;
        m_height = height;
        m_generation = generation;
        // The threads read m_store without the lock, which works because Stop has joined the old
        // ones before it changes.
        m_store = std::move(store);
    }
    m_notices.Start(std::move(notify)); // before any result can come
    const unsigned threads = ThreadCount();
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back(&CThumbnailWorker::run, this);
}

void CThumbnailWorker::Add(std::vector<ThumbnailJob> jobs, bool first)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_threads.empty())
            return; // not started, or stopped
        // The order within jobs stays the same either way: a, b put first before a waiting c gives
        // a, b, c.
        if (first)
            m_jobs.insert(
                m_jobs.begin(), std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        else
            m_jobs.insert(
                m_jobs.end(), std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
    }
    m_wake.notify_all();
}

void CThumbnailWorker::Prioritise(const std::vector<const CImageData*>& records)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The last given goes to the front first, so the first given ends up in front. A job moved
    // before is near the front already and found at once.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const auto found = std::find_if(
            m_jobs.begin(), m_jobs.end(), [&](const ThumbnailJob& job) { return job.record == *record; });
        // A record with no waiting job is skipped. With A, B, C, D queued, asking for C, B moves B
        // and then C, giving C, B, A, D.
        if (found == m_jobs.end() || found == m_jobs.begin())
            continue;
        ThumbnailJob job = std::move(*found);
        m_jobs.erase(found);
        m_jobs.push_front(std::move(job));
    }
}

void CThumbnailWorker::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Set under the lock so that a thread between testing m_stop and falling asleep cannot
        // miss the wake-up. Decodes under way see it through the pointer they were given.
        m_stop = true;
    }
    m_wake.notify_all();
    m_notices.Stop();
    // Joined without the lock, since a thread needs it to finish its job and leave.
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_jobs.clear();
    m_making = 0;
    m_results.clear();
    m_queuedPictures = 0;
}

std::vector<std::unique_ptr<ThumbnailResult>> CThumbnailWorker::TakeResults()
{
    std::vector<std::unique_ptr<ThumbnailResult>> results;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        results = std::exchange(m_results, {});
        m_queuedPictures = 0;
        // Called under the same lock as Arrived in run, so m_notices sees arrivals and takings in
        // their true order.
        m_notices.Taken();
    }
    m_wake.notify_all(); // threads waiting on a full queue
    return results;
}

void CThumbnailWorker::ResultsHandled()
{
    m_notices.Handled();
}

bool CThumbnailWorker::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Results not yet taken count as running, so a started worker is done only once they have been
    // collected.
    return !m_threads.empty() && !m_stop && (!m_jobs.empty() || m_making != 0 || !m_results.empty());
}

size_t CThumbnailWorker::Waiting() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_jobs.size();
}

bool CThumbnailWorker::IsStarted() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return !m_threads.empty() && !m_stop;
}

void CThumbnailWorker::run()
{
    // This thread alone: on Linux a thread's nice value is its own.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), ::getpriority(PRIO_PROCESS, 0) + kNiceness);
    std::unique_lock<std::mutex> hold(m_mutex);
    for (;;) {
        // Room is tested before the making, so pictures under way can overshoot the limit: at one
        // below kMostQueued, four free threads may all start and end three above it.
        m_wake.wait(hold, [this] { return m_stop || (!m_jobs.empty() && m_queuedPictures < kMostQueued); });
        if (m_stop)
            return;
        ThumbnailJob job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_making;
        auto result = std::make_unique<ThumbnailResult>();
        result->record = job.record;
        result->width = m_width;
        result->height = m_height;
        result->generation = m_generation;
        result->storeOnly = job.storeOnly;
        hold.unlock();

        if (job.storeOnly) {
            keepInStore(job.path, result->width, result->height);
        } else if (auto& make = GetShellHooks().makeThumbnail) {
            // A test's making stands in for the decode only: what the store holds still comes
            // from it.
            CPicture fitted;
            const bool fetched = CThumbnailStore::Keeps(result->width, result->height)
                && m_store.Fetch(job.path, result->width, fitted)
                && FrameThumbnail(fitted, result->width, result->height, result->picture);
            if (!fetched)
                make(result->picture, job.path.c_str(), result->width, result->height, m_stop);
        } else {
            MakeKeptThumbnail(
                result->picture, job.path.c_str(), result->width, result->height, m_store, &m_stop);
        }

        hold.lock();
        --m_making;
        // The result is dropped here, as its picture may have been cut short.
        if (m_stop)
            return;
        // Only pictures count towards the limit. A failed or store-only job still sends its
        // result, so the receiver learns that it has ended.
        if (result->picture.IsValid())
            ++m_queuedPictures;
        m_results.push_back(std::move(result));
        m_notices.Arrived();
    }
}

void CThumbnailWorker::keepInStore(const std::string& path, int width, int height)
{
    // Spares a decode where the store already has an entry no older than the picture.
    if (!CThumbnailStore::Keeps(width, height) || m_store.Holds(path, width))
        return;
    CPicture fitted;
    if (auto& make = GetShellHooks().makeThumbnail) {
        // A test's making gives a framed picture; it is kept as the decode's would be.
        make(fitted, path.c_str(), width, height, m_stop);
    } else {
        MakeFittedPicture(fitted, path.c_str(), width, height, &m_stop);
    }
    // A making interrupted by the stop may be unfinished, and once stored it would be served again
    // later.
    if (fitted.IsValid() && !m_stop)
        m_store.Keep(path, width, fitted);
}
