#pragma once

// A private X server for the tests of this display: Xvfb on a display number that it picks
// itself, so that tests run anywhere, also beside a real desktop or other test runs.
#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbServer {
public:
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False when Xvfb is not installed or did not come up.
    bool Running() const { return !m_name.empty(); }
    // The display name, ":N".
    const std::string& Name() const { return m_name; }

    static bool Installed();

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}
