#pragma once

#include "app/device/worker/TaskCode.h"
#include "app/dialogs/WaitDlg.h"

#include <functional>
#include <memory>
#include <optional>

// The wait spinner over the main window while one worker task runs. The end of that task closes it,
// whether the end comes while the spinner shows or before its loop has started; the end of another task
// leaves it. UI thread only: the worker hands each end of a task over to the UI thread.
class TaskWait {
public:
    TaskWait();
    ~TaskWait();

    // Makes a new spinner for the task, has queue hand the task to the worker, and waits in the spinner's
    // modal loop over owner until the task has ended.
    void Run(HWND owner, TaskCode task, const std::function<void()>& queue);
    // The worker has ended task: the spinner that waits for it closes.
    void TaskEnded(TaskCode task);

    // The spinner of the last wait, kept until the next one; null before the first.
    WaitDlg* Spinner() const { return m_spinner.get(); }

private:
    std::unique_ptr<WaitDlg> m_spinner;
    std::optional<TaskCode> m_task;
};
