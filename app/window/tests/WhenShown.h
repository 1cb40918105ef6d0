#pragma once

// Runs a step on a window's own thread each time a window of that name shows: a thread of its own looks for
// the window whenever the screen's windows change and hands the step over, so the step runs inside whichever
// modal loop shows the window.
#include "app/window/tests/WindowChanges.h"
#include "platform/window/HandOver.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/HelperThread.h"

#include <atomic>
#include <functional>
#include <utility>

namespace windowtest {

class WhenShown {
public:
    WhenShown(const wchar_t* windowName, std::function<void(HWND)> step)
        : m_name(windowName)
        , m_step(std::move(step))
        , m_thread("steps the windows shown", [this] { Watch(); })
    {
    }
    // Called on the windows' thread: a step handed over meanwhile is served while the watcher ends.
    ~WhenShown()
    {
        m_stop = true;
        m_changes.Wake();
        m_thread.Join();
    }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

private:
    void Watch()
    {
        // Handles are never reused: a window of that name that follows another is stepped too, however soon.
        HWND stepped = nullptr;
        while (!m_stop) {
            HWND window = FindWindowW(nullptr, m_name);
            const bool shown = window && IsWindowVisible(window);
            if (shown && window != stepped)
                RunOnWindowThread(window, [this, window] { m_step(window); });
            // The same window shown again is stepped again once it was hidden.
            stepped = shown ? window : nullptr;
            m_changes.Wait();
        }
    }

    const wchar_t* m_name;
    std::function<void(HWND)> m_step;
    std::atomic<bool> m_stop { false };
    WindowChanges m_changes;
    testing_support::HelperThread m_thread;
};

}
