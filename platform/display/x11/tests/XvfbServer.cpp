/*
 * Starts an Xvfb child process and learns its display number through a pipe. The constructor finds
 * the program, forks, and reads what the server writes; the name is set only once a number
 * arrived, so each early return leaves the object reporting that it is not running. The destructor
 * ends the child through EndHelper.
 */
#include "XvfbServer.h"

#include "platform/base/tests/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace testing_support {

namespace {

    constexpr int StartTimeoutMilliseconds = 10000;

    std::string FindInPath(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "/usr/bin:/bin");
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            std::string candidate = folder + "/" + program;
            if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        return {};
    }

}

bool XvfbServer::Installed() { return !FindInPath("Xvfb").empty(); }

XvfbServer::XvfbServer(int width, int height)
{
    std::string program = FindInPath("Xvfb");
    if (program.empty())
        return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // -displayfd makes the server choose a free number and write it to the pipe once it listens.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string displayFd = "3";
    std::vector<const char*> arguments { program.c_str(), "-displayfd", displayFd.c_str(), "-screen", "0",
        screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr };
    // Ended as the test ends it, so that it removes its lock file and socket.
    m_pid = ForkHelper(SIGTERM);
    if (m_pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        // The copy that dup2 makes does not carry O_CLOEXEC, so descriptor 3 stays open across
        // execv.
        dup2(fds[1], 3);
        dup2(null, 1);
        dup2(null, 2);
        execv(program.c_str(), const_cast<char**>(arguments.data()));
        _exit(127);
    }
    // With the parent's write end closed, a child that exits early gives end of file instead of a
    // full time-out.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    pollfd readable { fds[0], POLLIN, 0 };
    // The time-out bounds the wait for each byte, not for the whole number; "99" and a newline
    // become ":99".
    while (poll(&readable, 1, StartTimeoutMilliseconds) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        m_name = ":" + number;
}

XvfbServer::~XvfbServer() { EndHelper(m_pid, SIGTERM); }

}
