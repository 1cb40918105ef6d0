/*
 * Starts programs with posix_spawnp and collects their exit status, in three styles that share one
 * spawn step and one wait step. A caller prepares a SpawnActions, Spawn adds the closing of
 * descriptors and the signal defaults, and the resulting pid goes to WaitForExit once, because
 * after that the system may give the number to another process. The detached and the time-limited
 * styles wait on a background thread; the third reads the program's output to its end on the
 * calling thread and then waits there.
 */
#include "platform/shell/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform {

namespace {

    // Bounds what Run keeps of the output, not what it reads.
    constexpr std::size_t kMaxOutputBytes = 64 * 1024;

    class SpawnActions {
    public:
        SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
        ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
        SpawnActions(const SpawnActions&) = delete;
        SpawnActions& operator=(const SpawnActions&) = delete;
        posix_spawn_file_actions_t* Get() { return &m_actions; }

    private:
        posix_spawn_file_actions_t m_actions;
    };

    // What the program holds back or ignores for itself (the session's end, the file-size limit) is not the
    // started program's: it begins with every signal at its default and none blocked.
    class DefaultSignals {
    public:
        DefaultSignals()
        {
            posix_spawnattr_init(&m_attributes);
            sigset_t signals;
            sigfillset(&signals);
            posix_spawnattr_setsigdefault(&m_attributes, &signals);
            sigemptyset(&signals);
            posix_spawnattr_setsigmask(&m_attributes, &signals);
            posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        }
        ~DefaultSignals() { posix_spawnattr_destroy(&m_attributes); }
        DefaultSignals(const DefaultSignals&) = delete;
        DefaultSignals& operator=(const DefaultSignals&) = delete;
        const posix_spawnattr_t* Get() const { return &m_attributes; }

    private:
        posix_spawnattr_t m_attributes;
    };

    std::optional<pid_t> Spawn(const std::vector<std::string>& arguments, SpawnActions& actions)
    {
        if (arguments.empty())
            return std::nullopt;
        // The pointers refer to the caller's strings, which must stay unchanged until posix_spawnp
        // returns; the closing null marks the end of the vector.
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // File actions run in the order they were added, so this one follows the caller's: Run's
        // dup2 has to copy the pipe onto descriptor 1 before the original ends are closed.
        // Descriptors 0 to 2 stay open.
        posix_spawn_file_actions_addclosefrom_np(actions.Get(), 3);
        const DefaultSignals signals;
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], actions.Get(), signals.Get(), argv.data(), environ) != 0)
            return std::nullopt;
        return pid;
    }

    std::optional<int> WaitForExit(pid_t pid)
    {
        int status = 0;
        // A signal handler can interrupt the wait with EINTR, which says nothing about the child,
        // so the call is repeated.
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return std::nullopt;
        }
        if (!WIFEXITED(status))
            return std::nullopt;
        return WEXITSTATUS(status);
    }

}

bool ChildProcess::StartDetached(const std::vector<std::string>& arguments)
{
    SpawnActions actions;
    auto pid = Spawn(arguments, actions);
    if (!pid)
        return false;
    // Reaped in the background: a URL handler may run as long as the browser it started.
    std::thread([child = *pid] { WaitForExit(child); }).detach();
    return true;
}

ChildProcess::Answer ChildProcess::StartAndWait(
    const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    struct Ending {
        std::mutex lock;
        std::condition_variable ended;
        std::optional<int> exitCode;
    };
    SpawnActions actions;
    auto pid = Spawn(arguments, actions);
    if (!pid)
        return {};
    // Shared with the reaper, which outlives this call when the program does.
    auto ending = std::make_shared<Ending>();
    std::thread([child = *pid, ending] {
        const int exitCode = WaitForExit(child).value_or(-1);
        std::lock_guard guard(ending->lock);
        ending->exitCode = exitCode;
        ending->ended.notify_all();
    }).detach();
    std::unique_lock lock(ending->lock);
    // Waiting releases the lock, so the reaper can store the code. The predicate also covers a
    // program that ended before the wait began, and spurious wake-ups.
    if (!ending->ended.wait_for(lock, limit, [&ending] { return ending->exitCode.has_value(); }))
        return { Answer::State::StillRunning };
    return { Answer::State::Ended, *ending->exitCode };
}

std::optional<ChildProcess::Result> ChildProcess::Run(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), pipeEnds[1], STDOUT_FILENO);
    auto pid = Spawn(arguments, actions);
    // The parent must give up its write end, or the read below would never see the end of the
    // output.
    close(pipeEnds[1]);
    if (!pid) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    Result result;
    char buffer[4096];
    for (;;) {
        ssize_t count = read(pipeEnds[0], buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Past the bound the loop keeps reading and drops the data, since a full pipe would block
        // the program. With 65000 bytes held and 4096 read, 536 are appended, which makes 65536.
        if (result.output.size() < kMaxOutputBytes)
            result.output.append(buffer, std::min<std::size_t>(count, kMaxOutputBytes - result.output.size()));
    }
    // Closed before the wait: if reading stopped on an error, a program still writing gets a
    // broken pipe instead of blocking while we wait for it.
    close(pipeEnds[0]);
    auto exitCode = WaitForExit(*pid);
    if (!exitCode)
        return std::nullopt;
    result.exitCode = *exitCode;
    return result;
}

}
