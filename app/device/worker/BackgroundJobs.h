#pragma once

// Work of the updates that needs no mouse (downloads, unpacking): one job after another on a thread of its
// own, so that the worker serves the mouse meanwhile. The thread starts with the first job.
#include "app/device/worker/CThreadBasic.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class BackgroundJobs : public CThreadBasic {
public:
    // stopRunningJob ends the long waits of the job under way when the thread is stopped.
    explicit BackgroundJobs(std::function<void()> stopRunningJob);
    ~BackgroundJobs() override;

    // Queues the job; once the thread was stopped, the job is dropped.
    void Post(std::function<void()> job);
    // No job waits or runs.
    bool Idle() const;

private:
    void Run() override;
    void OnStopRequested() override;

    const std::function<void()> m_stopRunningJob;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_stopped = false;
};
