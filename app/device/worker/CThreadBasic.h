#pragma once

// The worker-thread base: a loop that calls Run step after step, a running flag that ends it after the
// current step, and a done event that the loop signals when it has ended.
#include "platform/base/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CThreadBasic {
public:
    static constexpr int kRunOnce = 0;
    static constexpr int kRepeat = 1;

    CThreadBasic() = default;
    // A derived class stops the thread in its own destructor; this one only waits for a loop that is ending.
    virtual ~CThreadBasic();
    CThreadBasic(const CThreadBasic&) = delete;
    CThreadBasic& operator=(const CThreadBasic&) = delete;

    // One step of the thread's work.
    virtual void Run() = 0;

    // Starts the thread unless it runs: Run once, or in a loop with the interval between two steps.
    bool Start(DWORD interval, int repeatMode);
    // Asks the loop to end after the current step and waits for its done event, up to the time-out, running
    // meanwhile what the worker hands to the calling thread's windows. True when the loop has ended.
    bool Stop(DWORD milliseconds);
    bool IsRunning() const { return m_running.load(); }
    DWORD GetStartTick() const { return m_startTick; }

protected:
    // Called on the stopping thread after the running flag was cleared: ends the long waits of the step.
    virtual void OnStopRequested() { }

private:
    static DWORD ThreadProc(CThreadBasic* thread);
    // The pause between two steps; ends early when the loop is asked to stop.
    void Pause();

    HANDLE m_doneEvent = nullptr;
    std::atomic<int> m_running { 0 };
    int m_repeatMode = kRunOnce;
    DWORD m_interval = 1;
    DWORD m_startTick = 0;
    std::thread m_thread;
    std::mutex m_pauseLock;
    std::condition_variable m_pauseEnded;
};
