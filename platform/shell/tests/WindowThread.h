#pragma once

// A window on a thread of its own that runs a message loop and records what its procedure receives,
// as the program's main window does while other threads send and post to it.
#include "platform/window/WinUser.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
    std::wstring text; // what the message pointed to, copied while it was valid
    DWORD blockSize = 0; // dbcc_size of a device broadcast
};

class WindowThread {
public:
    // Records every message at or above `from` (WM_USER by default) and WM_DEVICECHANGE.
    explicit WindowThread(std::function<std::wstring(UINT, WPARAM, LPARAM)> copyText = {});
    ~WindowThread();
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    HWND Window() const { return m_window; }
    DWORD ThreadId() const { return m_threadId; }
    // Waits (at most a few seconds of real time) until `count` messages were recorded.
    std::vector<ReceivedMessage> WaitFor(std::size_t count);
    std::vector<ReceivedMessage> Received();
    // Runs a call on the window's thread and waits for it.
    void RunOnThread(std::function<void()> call);

private:
public:
    static LRESULT Dispatch(WindowThread* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Loop();

    std::function<std::wstring(UINT, WPARAM, LPARAM)> m_copyText;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<ReceivedMessage> m_received;
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
    bool m_ready = false;
    std::thread m_thread;
};

}
