#include "shell/ThumbnailWorker.h"

#include "shell/ShellHooks.h"
#include "shell/ThumbnailMaking.h"

void CThumbnailWorker::Start(
    std::vector<ThumbnailJob> jobs, int width, int height, unsigned generation, Notify notify)
{
    Stop();
    m_stop = false;
    m_finished = false;
    m_thread = std::thread(
        &CThumbnailWorker::run, this, std::move(jobs), width, height, generation, std::move(notify));
}

void CThumbnailWorker::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_finished = true;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_results.clear();
}

std::vector<std::unique_ptr<ThumbnailResult>> CThumbnailWorker::TakeResults()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return std::exchange(m_results, {});
}

void CThumbnailWorker::run(
    std::vector<ThumbnailJob> jobs, int width, int height, unsigned generation, Notify notify)
{
    for (ThumbnailJob& job : jobs) {
        if (m_stop)
            break;
        auto result = std::make_unique<ThumbnailResult>();
        result->record = job.record;
        result->width = width;
        result->height = height;
        result->generation = generation;
        if (auto& make = GetShellHooks().makeThumbnail)
            make(result->picture, job.path.c_str(), width, height, m_stop);
        else
            MakeThumbnail(result->picture, job.path.c_str(), width, height);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_results.push_back(std::move(result));
        }
        if (notify)
            notify();
    }
    m_finished = true;
}
