/*
 * Runs a dbus-daemon of its own for the tests, with its configuration and socket in a temporary
 * folder. The constructor starts the daemon, reads the address it prints through a pipe and puts
 * that in the environment, so the object must exist before anything connects to the session bus.
 * If a step fails, the address stays empty and the environment unchanged.
 */
#include "PrivateSessionBus.h"

#include "platform/base/tests/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testing_support {

namespace {

    constexpr int kStartMilliseconds = 10000;

    constexpr char kConfiguration[]
        = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@FOLDER@</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}

PrivateSessionBus::PrivateSessionBus()
{
    char pattern[] = "/tmp/shell-bus-XXXXXX";
    m_folder = mkdtemp(pattern);
    std::string configuration = kConfiguration;
    configuration.replace(configuration.find("@FOLDER@"), 8, m_folder);
    std::string configPath = m_folder + "/session.conf";
    std::ofstream(configPath) << configuration;

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::string configArgument = "--config-file=" + configPath;
    const char* argv[] = { "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1", nullptr };
    m_pid = ForkHelper();
    if (m_pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        execvp(argv[0], const_cast<char**>(argv));
        // Ends the child without running the exit handlers it shares with the test program.
        _exit(127);
    }
    // With this end left open, a daemon that failed to start would never show as the end of the
    // pipe.
    close(pipeEnds[1]);
    if (m_pid < 0) {
        close(pipeEnds[0]);
        return;
    }
    std::string address;
    pollfd printed { pipeEnds[0], POLLIN, 0 };
    char c;
    // The time limit applies to each byte, not to the whole line.
    while (poll(&printed, 1, kStartMilliseconds) > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(pipeEnds[0]);
    if (address.empty())
        return;
    m_address = address;
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus()
{
    EndHelper(m_pid, SIGTERM);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

}
