#pragma once

// A real window manager on a private X server: openbox, started with its settings and log in a
// folder of its own, and ready once it announces itself on the root window.
#include <sys/types.h>

#include <string>

namespace testing_support {

class OpenboxSession {
public:
    explicit OpenboxSession(const std::string& displayName);
    ~OpenboxSession();
    OpenboxSession(const OpenboxSession&) = delete;
    OpenboxSession& operator=(const OpenboxSession&) = delete;

    // False when openbox is not installed or did not take the screen.
    bool Running() const { return m_running; }

    static bool Installed();

    // While one lives, openbox is stopped, as a window manager too busy to answer: what the server has for it waits
    // in its queue, and is handled once the pause ends.
    class Paused {
    public:
        explicit Paused(const OpenboxSession& session);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

        // False when openbox could not be stopped.
        bool Stopped() const { return m_stopped; }

    private:
        pid_t m_pid;
        bool m_stopped = false;
    };

private:
    pid_t m_pid = -1;
    std::string m_folder;
    bool m_running = false;
};

}
