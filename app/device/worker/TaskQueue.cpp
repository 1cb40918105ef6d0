#include "app/device/worker/TaskQueue.h"

void TaskQueue::Push(TaskCode code)
{
    {
        std::lock_guard guard(m_lock);
        m_tasks.push_back(code);
    }
    m_changed.notify_all();
}

std::optional<TaskCode> TaskQueue::TryPop()
{
    std::lock_guard guard(m_lock);
    if (m_tasks.empty())
        return std::nullopt;
    const TaskCode code = m_tasks.front();
    m_tasks.pop_front();
    return code;
}

std::optional<TaskCode> TaskQueue::WaitPop()
{
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return m_stopRequested || !m_tasks.empty(); });
    if (m_stopRequested)
        return std::nullopt;
    const TaskCode code = m_tasks.front();
    m_tasks.pop_front();
    return code;
}

bool TaskQueue::Empty() const
{
    std::lock_guard guard(m_lock);
    return m_tasks.empty();
}

size_t TaskQueue::Size() const
{
    std::lock_guard guard(m_lock);
    return m_tasks.size();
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
    return !m_changed.wait_for(guard, duration, [this] { return m_stopRequested; });
}
