#include "app/dialogs/TaskWait.h"

TaskWait::TaskWait() = default;

TaskWait::~TaskWait() = default;

void TaskWait::Run(HWND owner, TaskCode task, const std::function<void()>& queue)
{
    // The spinner exists before its task is queued, so that no end of the task can miss it.
    m_spinner = std::make_unique<WaitDlg>();
    m_task = task;
    queue();
    m_spinner->RunModal(owner);
    m_task.reset();
}

void TaskWait::TaskEnded(TaskCode task)
{
    if (!m_spinner || m_task != task)
        return;
    m_task.reset();
    m_spinner->Close();
}
