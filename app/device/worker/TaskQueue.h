#pragma once

// The hand-off from the UI thread to the worker: task codes in the order queued, never merged or dropped.
// The worker may block until a task comes; a stop request wakes every wait at once and ends it.
#include "app/device/worker/TaskCode.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

class TaskQueue {
public:
    void Push(TaskCode code);
    // The front task, taken off the queue; nothing when the queue is empty.
    std::optional<TaskCode> TryPop();
    // Blocks until a task is queued and takes it; nothing once a stop was requested.
    std::optional<TaskCode> WaitPop();
    bool Empty() const;
    size_t Size() const;

    // Ends the waits of WaitPop and SleepUnlessStopped; it stays requested.
    void RequestStop();
    bool StopRequested() const;
    // A pause inside a task: true after the full time, false as soon as a stop is requested.
    bool SleepUnlessStopped(std::chrono::milliseconds duration);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<TaskCode> m_tasks;
    bool m_stopRequested = false;
};
