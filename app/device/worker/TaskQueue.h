#pragma once

// The worker's queue: task codes from the UI thread and word of the device notifications that came, in the
// order they were queued; a task is merged only when queued to replace one still waiting. The worker blocks on it
// until something comes; a stop request wakes every wait at once and ends it.
#include "app/device/worker/TaskCode.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

// One thing for the worker: a task, or (without a task) a notification waiting in the device manager.
struct WorkItem {
    std::optional<TaskCode> task;

    bool IsNotification() const { return !task; }
    bool operator==(const WorkItem&) const = default;
};

class TaskQueue {
public:
    void Push(TaskCode code);
    // Queues the task and takes the same task still waiting out of the queue: for a task that reads what it works on
    // as it runs, one run after the last change does the work of each queued since.
    void PushReplacing(TaskCode code);
    void PushNotification();
    // The front item, taken off the queue; nothing when the queue is empty.
    std::optional<WorkItem> TryPop();
    // Blocks until an item is queued and takes it; nothing once a stop was requested. The item is worked on
    // until the next call.
    std::optional<WorkItem> WaitPop();
    bool Empty() const;
    // Nothing queued and nothing taken by WaitPop still worked on.
    bool Idle() const;
    size_t Size() const;

    // Ends the waits of WaitPop and SleepUnlessStopped; it stays requested.
    void RequestStop();
    bool StopRequested() const;
    // A pause inside a task: true after the full time, false as soon as a stop is requested.
    bool SleepUnlessStopped(std::chrono::milliseconds duration);

private:
    void Append(WorkItem item);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<WorkItem> m_items;
    bool m_stopRequested = false;
    bool m_working = false;
};
