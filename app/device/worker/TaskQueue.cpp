/*
 * Passes work items from any thread to the worker under one lock. A single condition variable
 * serves both the wait for items and the pause inside a task, so each wait checks its own
 * condition again after a wake-up.
 */
#include "app/device/worker/TaskQueue.h"

void TaskQueue::Push(TaskCode code) { Append(WorkItem { code }); }

void TaskQueue::PushNotification() { Append(WorkItem {}); }

void TaskQueue::PushReplacing(TaskCode code)
{
    const WorkItem item { code };
    {
        std::lock_guard guard(m_lock);
        // Removing and adding under one lock moves the task to the back: ReadAgain, WriteKeys
        // becomes WriteKeys, ReadAgain. An item already taken is not affected.
        std::erase(m_items, item);
        m_items.push_back(item);
    }
    m_changed.notify_all();
}

void TaskQueue::Append(WorkItem item)
{
    {
        std::lock_guard guard(m_lock);
        m_items.push_back(item);
    }
    m_changed.notify_all();
}

std::optional<WorkItem> TaskQueue::TryPop()
{
    std::lock_guard guard(m_lock);
    if (m_items.empty())
        return std::nullopt;
    const WorkItem item = m_items.front();
    m_items.pop_front();
    return item;
}

std::optional<WorkItem> TaskQueue::WaitPop()
{
    std::unique_lock guard(m_lock);
    // Coming back for more means that the previous item is done.
    m_working = false;
    m_changed.wait(guard, [this] { return m_stopRequested || !m_items.empty(); });
    // A stop wins over items still queued; they stay in the queue.
    if (m_stopRequested)
        return std::nullopt;
    const WorkItem item = m_items.front();
    m_items.pop_front();
    m_working = true;
    return item;
}

bool TaskQueue::Empty() const
{
    std::lock_guard guard(m_lock);
    return m_items.empty();
}

bool TaskQueue::Idle() const
{
    std::lock_guard guard(m_lock);
    return m_items.empty() && !m_working;
}

size_t TaskQueue::Size() const
{
    std::lock_guard guard(m_lock);
    return m_items.size();
}

void TaskQueue::RequestStop()
{
    {
        std::lock_guard guard(m_lock);
        m_stopRequested = true;
    }
    m_changed.notify_all();
}

bool TaskQueue::StopRequested() const
{
    std::lock_guard guard(m_lock);
    return m_stopRequested;
}

bool TaskQueue::SleepUnlessStopped(std::chrono::milliseconds duration)
{
    std::unique_lock guard(m_lock);
    // A push also wakes this wait, but it goes on to the same deadline.
    return !m_changed.wait_for(guard, duration, [this] { return m_stopRequested; });
}
