/*
 * Gets work onto the thread that owns the window, either through a direct hand-over or through a
 * queue. Queued work is added under m_postedLock, a posted message wakes the window, and
 * RunPostedWork empties the queue when that message arrives.
 */
#include "ui/core/PaintManager.h"

#include "platform/base/Thread.h"
#include "platform/window/HandOver.h"

#include <algorithm>

namespace DUI {

namespace {

    // The window's own message for posted work; 0 when it could not be registered.
    UINT PostedWorkMessage()
    {
        static const UINT message = ::RegisterWindowMessageW(L"VeloraPostedWork");
        return message;
    }

}

bool PaintManager::IsWindowThread() const
{
    // Without a live window every thread counts as the window thread, so HandToWindowThread then
    // runs the call directly.
    return !m_window || !::IsWindow(m_window)
        || ::GetWindowThreadProcessId(m_window, nullptr) == ::GetCurrentThreadId();
}

bool PaintManager::HandToWindowThread(const std::function<void()>& call)
{
    if (IsWindowThread()) {
        call();
        return true;
    }
    return ::RunOnWindowThread(m_window, call) != FALSE;
}

void PaintManager::PostToWindowThread(MControl* control, std::function<void()> call)
{
    bool wake;
    {
        std::lock_guard guard(m_postedLock);
        wake = m_postedWork.empty();
        m_postedWork.push_back({ control, std::move(call) });
    }
    // One message drains the queue; work added while it waits rides along.
    if (wake && m_window)
        ::PostMessageW(m_window, PostedWorkMessage(), 0, 0);
}

bool PaintManager::RunPostedWork(UINT message)
{
    // A failed registration yields 0, which is also the value of WM_NULL, so 0 must not drain the
    // queue.
    if (message == 0 || message != PostedWorkMessage())
        return false;
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard guard(m_postedLock);
            if (m_postedWork.empty())
                return true;
            // The item leaves the queue under the lock but runs after its release, so the work may
            // itself post or forget work.
            call = std::move(m_postedWork.front().call);
            m_postedWork.pop_front();
        }
        call();
    }
}

void PaintManager::ForgetPostedWork(const std::vector<MControl*>& gone)
{
    std::lock_guard guard(m_postedLock);
    std::erase_if(m_postedWork,
        [&gone](const PostedWork& work) { return std::find(gone.begin(), gone.end(), work.control) != gone.end(); });
}

}
