#pragma once

// The desktop ends the session by asking the program to end (SIGTERM, SIGHUP, or SIGINT from a terminal). Until the
// main window runs, the request ends the process at once, as a kill would: whatever the start has begun to store is
// stored whole or not at all, and a start waiting on a file or on another program must not keep the session waiting.
// While the main window runs, the request reaches it as WM_APPEXIT, so that it ends the way its own exit does: the
// worker stopped first, then the process. A box shown without the main window ends its loop on the request.

#include <functional>
#include <mutex>
#include <thread>

class SessionEnd {
public:
    // Keeps the signals from ending the process at once; called first, so that every thread started
    // afterwards inherits it.
    static void HoldSignals();

    // Watches from now on, also for a request that came before: a request ends the process with the exit code.
    explicit SessionEnd(int exitCode);
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // From now on a request runs the action, on the thread that watches.
    void OnRequest(std::function<void()> action);
    // From now on a request ends every modal loop of the calling thread, as WM_QUIT does.
    void QuitLoops();

private:
    void Watch();

    std::mutex m_lock;
    std::function<void()> m_onRequest;
    int m_signals = -1;
    int m_stop = -1;
    std::thread m_thread;
};
