#pragma once

// Wakes a watching thread each time a top-level window of the headless screen shows, hides, goes or takes
// another title, and when the watcher is told to stop: the watcher sleeps until then.
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Display.h"

namespace windowtest {

class WindowChanges {
public:
    WindowChanges()
        : m_screen(static_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay()))
        , m_changed(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        m_screen.SignalWindowChanges(m_changed);
    }
    ~WindowChanges()
    {
        m_screen.StopSignallingWindowChanges(m_changed);
        CloseHandle(m_changed);
    }
    WindowChanges(const WindowChanges&) = delete;
    WindowChanges& operator=(const WindowChanges&) = delete;

    // Returns after a change since the last return, at once when there was one meanwhile.
    void Wait() { WaitForSingleObject(m_changed, INFINITE); }
    void Wake() { SetEvent(m_changed); }

private:
    platform::HeadlessDisplay& m_screen;
    HANDLE m_changed;
};

}
