#pragma once

// A bound for a wait that its own loop cannot keep: a message it dispatches may open a modal loop that nobody
// ends, a thread it joins may wait for the very thread that joins it. Should the scope outlive its limit, the test
// program ends at once with a failure that names the test and the wait, after the stack of the thread that waits,
// since a thread stuck for good cannot be taken back, and a program that holds the run until its timeout tells
// nothing. The test program's launcher then runs the tests after it in a new program.
#include "platform/base/tests/TestProgress.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace testing_support {

// Ends the test program with the failure, under the name of the test that runs (of the program, in a helper program).
// The launcher of the test program is told the failure, and runs the tests after it in a new program.
[[noreturn]] inline void EndStuckTestProgram(const std::string& failure)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name
        = test ? std::string(test->test_suite_name()) + "." + test->name() : program_invocation_short_name;
    progress::Tell(progress::Record(progress::kEnded, name, failure));
    std::fflush(stdout);
    std::fprintf(stderr, "[  FAILED  ] %s: %s; the test program ends here\n", name.c_str(), failure.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The stack of a thread, printed by the thread itself in a signal's handler: where a wait that outlived its limit
// stands, beside what the wait is named.
class StackPrinter {
public:
    // Waits a little for the thread to print; a thread that cannot take the signal prints nothing.
    static void Print(pthread_t thread)
    {
        constexpr std::chrono::seconds kPrintLimit { 10 };
        struct sigaction action { };
        action.sa_handler = PrintOwnStack;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(Signal(), &action, nullptr);
        Printed() = false;
        if (pthread_kill(thread, Signal()) != 0)
            return;
        const auto end = std::chrono::steady_clock::now() + kPrintLimit;
        while (!Printed() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    static int Signal() { return SIGRTMIN + 4; }
    static std::atomic<bool>& Printed()
    {
        static std::atomic<bool> printed { false };
        return printed;
    }
    static void PrintOwnStack(int)
    {
        static constexpr char kHeading[] = "[  STUCK   ] Where the thread that waits stands:\n";
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kHeading, sizeof kHeading - 1);
#if defined(__SANITIZE_ADDRESS__)
        __sanitizer_print_stack_trace();
#else
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
#endif
        Printed() = true;
    }
};

// "File.cpp:123", for a failure that names the wait of a test by its place.
inline std::string PlaceOf(const std::source_location& where)
{
    const std::string file = where.file_name();
    return file.substr(file.find_last_of('/') + 1) + ":" + std::to_string(where.line());
}

// A wait still under way after this long is stuck.
constexpr std::chrono::seconds kStuckLimit { 40 };
// So is a test of windows that has not ended after this long: a fixture holds a deadline of this for the test.
constexpr std::chrono::seconds kTestLimit { 120 };

class WaitDeadline {
public:
    // `what` says what the scope waits for, as the failure names it.
    WaitDeadline(std::string what, std::chrono::milliseconds limit)
        : m_id(TheWatch().Arm(std::move(what), limit))
    {
    }
    // The wait named by its place.
    explicit WaitDeadline(
        std::chrono::milliseconds limit = kStuckLimit, std::source_location where = std::source_location::current())
        : WaitDeadline("the wait at " + PlaceOf(where), limit)
    {
    }
    ~WaitDeadline() { TheWatch().Disarm(m_id); }
    WaitDeadline(const WaitDeadline&) = delete;
    WaitDeadline& operator=(const WaitDeadline&) = delete;

private:
    // One thread of the program looks after every armed scope.
    class Watch {
    public:
        std::uint64_t Arm(std::string what, std::chrono::milliseconds limit)
        {
            std::lock_guard guard(m_lock);
            if (!m_started) {
                std::thread([this] { Run(); }).detach();
                m_started = true;
            }
            const std::uint64_t id = ++m_lastId;
            m_armed.emplace(
                id, Armed { std::chrono::steady_clock::now() + limit, limit, std::move(what), pthread_self() });
            m_changed.notify_one();
            return id;
        }

        void Disarm(std::uint64_t id)
        {
            std::lock_guard guard(m_lock);
            m_armed.erase(id);
        }

    private:
        struct Armed {
            std::chrono::steady_clock::time_point end;
            std::chrono::milliseconds limit;
            std::string what;
            pthread_t thread;
        };

        void Run()
        {
            std::unique_lock lock(m_lock);
            for (;;) {
                if (m_armed.empty()) {
                    m_changed.wait(lock);
                    continue;
                }
                auto first = m_armed.begin();
                for (auto item = m_armed.begin(); item != m_armed.end(); ++item) {
                    if (item->second.end < first->second.end)
                        first = item;
                }
                const Armed soonest = first->second;
                if (std::chrono::steady_clock::now() >= soonest.end) {
                    StackPrinter::Print(soonest.thread);
                    EndStuckTestProgram(
                        soonest.what + ": still waiting after " + std::to_string(soonest.limit.count()) + " ms");
                }
                m_changed.wait_until(lock, soonest.end);
            }
        }

        std::mutex m_lock;
        std::condition_variable m_changed;
        std::map<std::uint64_t, Armed> m_armed;
        std::uint64_t m_lastId = 0;
        bool m_started = false;
    };

    // Never destroyed: its thread may still look at it while the program exits.
    static Watch& TheWatch()
    {
        static Watch* const watch = new Watch;
        return *watch;
    }

    std::uint64_t m_id;
};

}
