#pragma once

// The desktop ends the session by asking the program to end (SIGTERM, SIGHUP, or SIGINT from a
// terminal). The request reaches the main window as WM_APPEXIT, so that it ends the way its own exit
// does: the worker stopped first, then the process.
#include "platform/base/WinTypes.h"

#include <thread>

class SessionEnd {
public:
    // Keeps the signals from ending the process at once; called first, so that every thread started
    // afterwards inherits it.
    static void HoldSignals();

    SessionEnd(HWND window, UINT message, LPARAM code);
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void Watch(HWND window, UINT message, LPARAM code);

    int m_signals = -1;
    int m_stop = -1;
    std::thread m_thread;
};
