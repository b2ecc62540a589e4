/*
 * Runs picture-making functions on background threads and keeps at most one finished result, that
 * of the newest request. Start and Cancel advance m_newest under m_mutex, which makes older jobs
 * stale, and set their stop flags. A worker stores its result in m_ready and notifies; Take then
 * collects it.
 */
#include "imaging/PictureWorker.h"

#include <algorithm>

CPictureWorker::CPictureWorker(Notify notify)
    : m_notify(std::move(notify))
{ }

CPictureWorker::~CPictureWorker()
{
    Cancel();
    // A std::thread destroyed while joinable terminates the program, so each one is joined,
    // however long its make takes to return.
    for (auto& job : m_jobs)
        job->thread.join();
}

unsigned CPictureWorker::Start(Make make)
{
    reapEnded();
    unsigned request = 0;
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        request = ++m_newest;
        m_ready.reset();
    }
    for (auto& job : m_jobs)
        job->stop = true;
    auto job = std::make_unique<Job>();
    job->request = request;
    // The job lives behind a pointer, so this reference survives m_jobs growing or being
    // reordered.
    Job& started = *job;
    m_jobs.push_back(std::move(job));
    started.thread = std::thread([this, &started, make = std::move(make)] { run(started, make); });
    return request;
}

void CPictureWorker::Cancel()
{
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        ++m_newest;
        m_ready.reset();
    }
    for (auto& job : m_jobs)
        job->stop = true;
}

std::optional<CPictureWorker::Result> CPictureWorker::Take()
{
    std::optional<Result> result;
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        result.swap(m_ready);
    }
    reapEnded();
    return result;
}

bool CPictureWorker::IsBusy() const
{
    const std::lock_guard<std::mutex> hold(m_mutex);
    return std::any_of(m_jobs.begin(), m_jobs.end(),
        [this](const auto& job) { return job->request == m_newest && !job->done; });
}

void CPictureWorker::run(Job& job, const Make& make)
{
    Result result;
    result.request = job.request;
    result.picture = std::make_unique<CPicture>();
    result.made = make(*result.picture, job.stop) && !job.stop;
    if (!result.made)
        result.picture->Destroy();
    bool handedOver = false;
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        // Tested under the same lock that advances m_newest, so a superseded result cannot
        // overwrite m_ready.
        if (job.request == m_newest && !job.stop) {
            m_ready = std::move(result);
            handedOver = true;
        }
    }
    job.done = true;
    // Called on the worker thread without the lock; calling Take from here could make the thread
    // join itself.
    if (handedOver && m_notify)
        m_notify();
}

void CPictureWorker::reapEnded()
{
    auto ended
        = std::stable_partition(m_jobs.begin(), m_jobs.end(), [](const auto& job) { return !job->done; });
    for (auto it = ended; it != m_jobs.end(); ++it)
        (*it)->thread.join();
    m_jobs.erase(ended, m_jobs.end());
}
