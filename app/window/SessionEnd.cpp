/*
 * Turns the session's signals into an action run on an ordinary thread, outside any signal
 * handler. The blocked signals are read through a signalfd by the watching thread, which runs the
 * action set last, at first one that ends the process. An eventfd wakes the same poll when the
 * object is destroyed. HoldSignals must come before other threads start: a signal unblocked in one
 * of them would be delivered there and never reach the signalfd.
 */
#include "app/window/SessionEnd.h"

#include "platform/base/Thread.h"
#include "platform/window/WinUser.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

sigset_t EndSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGINT);
    return signals;
}

}

void SessionEnd::HoldSignals()
{
    const sigset_t signals = EndSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

SessionEnd::SessionEnd(int exitCode)
    : m_onRequest([exitCode] { _exit(exitCode); })
{
    const sigset_t signals = EndSignals();
    m_signals = signalfd(-1, &signals, SFD_CLOEXEC);
    m_stop = eventfd(0, EFD_CLOEXEC);
    if (m_signals < 0 || m_stop < 0)
        return;
    m_thread = std::thread([this] { Watch(); });
}

SessionEnd::~SessionEnd()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // The counter going from 0 to 1 makes the eventfd readable, which wakes a poll that has no
        // timeout; the join then waits out an action still running.
        [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    for (int descriptor : { m_signals, m_stop }) {
        if (descriptor >= 0)
            close(descriptor);
    }
}

void SessionEnd::QuitLoops()
{
    // A thread message needs the thread's queue, which the first look at it makes.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD thread = GetCurrentThreadId();
    OnRequest([thread] { PostThreadMessageW(thread, WM_QUIT, 0, 0); });
}

void SessionEnd::OnRequest(std::function<void()> action)
{
    std::lock_guard guard(m_lock);
    m_onRequest = std::move(action);
}

void SessionEnd::Watch()
{
    pollfd waits[] = { { m_signals, POLLIN, 0 }, { m_stop, POLLIN, 0 } };
    for (;;) {
        waits[0].revents = waits[1].revents = 0;
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop is looked at first, so a request arriving together with it is not run.
        if (waits[1].revents)
            return;
        if (!waits[0].revents)
            continue;
        signalfd_siginfo received {};
        if (read(m_signals, &received, sizeof received) != sizeof received)
            continue;
        std::function<void()> action;
        {
            // Copied under the lock but run outside it, so an action may call OnRequest itself
            // without deadlock.
            std::lock_guard guard(m_lock);
            action = m_onRequest;
        }
        action();
    }
}
