#pragma once

// Runs a step on a window's own thread each time a window of that name shows: a thread of its own looks for
// the window and hands the step over, so the step runs inside whichever modal loop shows the window.
#include "platform/base/Time.h"
#include "platform/window/HandOver.h"
#include "platform/window/WinUser.h"

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace windowtest {

class WhenShown {
public:
    WhenShown(const wchar_t* windowName, std::function<void(HWND)> step)
        : m_name(windowName)
        , m_step(std::move(step))
        , m_thread([this] { Watch(); })
    {
    }
    ~WhenShown()
    {
        m_stop = true;
        m_thread.join();
    }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

private:
    void Watch()
    {
        bool stepped = false;
        while (!m_stop) {
            HWND window = FindWindowW(nullptr, m_name);
            const bool shown = window && IsWindowVisible(window);
            if (shown && !stepped)
                RunOnWindowThread(window, [this, window] { m_step(window); });
            // The next window of that name is another one once this one has gone.
            stepped = shown;
            Sleep(2);
        }
    }

    const wchar_t* m_name;
    std::function<void(HWND)> m_step;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

}
