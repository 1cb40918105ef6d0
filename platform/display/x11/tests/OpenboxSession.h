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

private:
    pid_t m_pid = -1;
    std::string m_folder;
    bool m_running = false;
};

}
