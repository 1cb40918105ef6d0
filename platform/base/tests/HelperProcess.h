#pragma once

// The processes a test starts for its own use (a session bus, an X server, a window manager, the program under
// test) end with the test program, however that ends: the kernel kills one whose test program died, also of a
// SIGKILL that no cleanup of the test sees, and one that the test ends takes along what it started in its group.
// None of them can then keep the test program's output open for a runner that reads it to its end.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testing_support {

// fork() for a helper: the child leads a process group of its own and gets `deathSignal` when the thread of the test
// program that forked it ends. A child whose test program ended before that was in place leaves at once.
inline pid_t ForkHelper(int deathSignal = SIGKILL)
{
    const pid_t testProgram = getpid();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        if (prctl(PR_SET_PDEATHSIG, deathSignal) != 0 || getppid() != testProgram)
            _exit(127);
    } else if (child > 0) {
        // Whichever of the two comes first, the group is there before either goes on.
        setpgid(child, child);
    }
    return child;
}

// Ends a helper started with ForkHelper and what it started in its group: asked with `signal`, killed when it has not
// ended within the grace time, then reaped.
inline void EndHelper(pid_t helper, int signal = SIGKILL, std::chrono::milliseconds grace = std::chrono::seconds(5))
{
    if (helper <= 0)
        return;
    if (kill(-helper, signal) != 0)
        kill(helper, signal);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    siginfo_t ended {};
    // Not reaped yet, the helper keeps its number, and its group's, until the rest of the group is killed.
    while (waitid(P_PID, static_cast<id_t>(helper), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (kill(-helper, SIGKILL) != 0)
        kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
}

}
