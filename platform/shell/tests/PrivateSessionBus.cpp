#include "PrivateSessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace testing_support {

namespace {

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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::string configArgument = "--config-file=" + configPath;
    const char* argv[] = { "dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1", nullptr };
    bool started = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (!started) {
        m_pid = -1;
        close(pipeEnds[0]);
        return;
    }
    std::string address;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(pipeEnds[0]);
    if (address.empty())
        return;
    m_address = address;
    setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

}
