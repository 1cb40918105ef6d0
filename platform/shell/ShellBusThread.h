#pragma once

#include <glib.h>

#include <functional>
#include <thread>

namespace platform {

// The thread that serves the objects this process exports on the session bus (the notification-area
// icons), running its own GLib main context for the life of the process.
class ShellBusThread {
public:
    static ShellBusThread& Get();

    // Runs the call on the bus thread (objects are registered there) and waits for it.
    void Run(const std::function<void()>& call);

private:
    ShellBusThread();

    GMainContext* m_context;
    std::thread::id m_threadId;
};

}
