#pragma once

// The desktop ends the session by asking the program to end (SIGTERM, SIGHUP, or SIGINT from a
// terminal). While the main window runs, the request reaches it as WM_APPEXIT, so that it ends the way
// its own exit does: the worker stopped first, then the process. A box shown without the main window
// (before it exists or after it has closed) ends on the request as well: it runs inside a SessionEnd of
// its thread.
#include "platform/base/WinTypes.h"

#include <functional>
#include <thread>

class SessionEnd {
public:
    // Keeps the signals from ending the process at once; called first, so that every thread started
    // afterwards inherits it.
    static void HoldSignals();

    // A request (also one that came while none was watched) is posted to the window as the message.
    SessionEnd(HWND window, UINT message, LPARAM code);
    // A request ends every modal loop of the calling thread, as WM_QUIT does.
    SessionEnd();
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void Start(std::function<void()> onRequest);
    void Watch(const std::function<void()>& onRequest);

    int m_signals = -1;
    int m_stop = -1;
    std::thread m_thread;
};
