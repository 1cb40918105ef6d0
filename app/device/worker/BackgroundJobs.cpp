/*
 * Keeps a queue of jobs that the base class's loop empties, one job for each call of Run. One lock
 * guards the queue and both flags, and a stop is final: it clears the queue and makes later posts
 * return early.
 */
#include "app/device/worker/BackgroundJobs.h"

BackgroundJobs::BackgroundJobs(std::function<void()> stopRunningJob)
    : m_stopRunningJob(std::move(stopRunningJob))
{
}

// Must stop here: in the base destructor the call to OnStopRequested would no longer reach this
// class.
BackgroundJobs::~BackgroundJobs() { Stop(INFINITE); }

void BackgroundJobs::Post(std::function<void()> job)
{
    {
        std::lock_guard guard(m_lock);
        if (m_stopped)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
    if (!IsRunning())
        Start(0, kRepeat);
}

bool BackgroundJobs::Idle() const
{
    std::lock_guard guard(m_lock);
    return m_jobs.empty() && !m_busy;
}

void BackgroundJobs::Run()
{
    std::function<void()> job;
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_stopped || !m_jobs.empty(); });
        if (m_stopped)
            return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
    }
    // Runs without the lock, so that Post and Idle don't block for the length of the job.
    job();
    std::lock_guard guard(m_lock);
    m_busy = false;
}

void BackgroundJobs::OnStopRequested()
{
    {
        std::lock_guard guard(m_lock);
        m_stopped = true;
        m_jobs.clear();
    }
    m_changed.notify_all();
    m_stopRunningJob();
}
