/*
 * Runs a derived class's steps on a std::thread and ends them on request. Stop clears the running
 * flag, wakes the pause and the step, then waits for the done event before it joins the thread.
 */
#include "app/device/worker/CThreadBasic.h"

#include "platform/base/Event.h"
#include "platform/base/Time.h"
#include "platform/window/HandOver.h"

#include <chrono>

CThreadBasic::~CThreadBasic()
{
    if (m_thread.joinable()) {
        m_running = 0;
        m_pauseEnded.notify_all();
        m_thread.join();
    }
    if (m_doneEvent)
        CloseHandle(m_doneEvent);
}

bool CThreadBasic::Start(DWORD interval, int repeatMode)
{
    if (m_running)
        return false;
    // A loop that ended before is gone for good; its thread is joined before the next one starts.
    if (m_thread.joinable())
        m_thread.join();
    if (m_doneEvent)
        CloseHandle(m_doneEvent);
    m_interval = interval;
    m_repeatMode = repeatMode;
    m_startTick = GetTickCount();
    // Manual reset keeps the event signalled, so a Stop that comes after the loop ended by itself
    // returns without waiting.
    m_doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_running = 1;
    m_thread = std::thread(ThreadProc, this);
    return true;
}

bool CThreadBasic::Stop(DWORD milliseconds)
{
    if (!m_thread.joinable())
        return true;
    {
        // With the lock held, the flag can't change between Pause's check and its wait, where the
        // wake-up would be lost.
        std::lock_guard guard(m_pauseLock);
        m_running = 0;
    }
    m_pauseEnded.notify_all();
    OnStopRequested();
    // After a time-out the thread and the event are kept, so Stop can be called again.
    if (WaitServingHandOvers(m_doneEvent, milliseconds) != WAIT_OBJECT_0)
        return false;
    m_thread.join();
    CloseHandle(m_doneEvent);
    m_doneEvent = nullptr;
    return true;
}

DWORD CThreadBasic::ThreadProc(CThreadBasic* thread)
{
    if (thread->m_repeatMode == kRepeat) {
        while (thread->m_running) {
            thread->Run();
            thread->Pause();
        }
    } else {
        thread->Run();
    }
    thread->m_running = 0;
    SetEvent(thread->m_doneEvent);
    return thread->m_startTick;
}

void CThreadBasic::Pause()
{
    std::unique_lock guard(m_pauseLock);
    m_pauseEnded.wait_for(guard, std::chrono::milliseconds(m_interval), [this] { return !m_running; });
}
