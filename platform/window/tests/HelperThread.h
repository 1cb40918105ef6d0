#pragma once

// A thread that a test runs beside a window's thread. Its end is waited for while the waiting thread serves the
// calls handed and the messages sent to it, so that a helper which hands work to a window of that thread is never
// blocked by the wait; and for a bounded time: a helper still running then ends the test program under its name.
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/window/HandOver.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace testing_support {

class HelperThread {
public:
    static constexpr std::chrono::milliseconds kLimit { 20000 };

    // `name` says what the helper does, as a failure names it.
    HelperThread(std::string name, std::function<void()> work)
        : m_name(std::move(name))
        , m_ended(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_thread([this, work = std::move(work)] {
            work();
            SetEvent(m_ended);
        })
    {
    }
    ~HelperThread()
    {
        Join();
        CloseHandle(m_ended);
    }
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Serves the calling thread until the helper has ended.
    void Join(std::chrono::milliseconds limit = kLimit)
    {
        if (!m_thread.joinable())
            return;
        if (WaitServingHandOvers(m_ended, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
            EndStuckTestProgram(
                "the helper thread that " + m_name + " did not end within " + std::to_string(limit.count()) + " ms");
        m_thread.join();
    }

private:
    std::string m_name;
    HANDLE m_ended;
    std::thread m_thread;
};

}
