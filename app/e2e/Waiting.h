#pragma once

// Waiting for a state of the program under test: the condition is asked again and again until it
// holds or the time is up; nothing waits a fixed time for a state to come.
#include <chrono>
#include <functional>

namespace e2e {

constexpr std::chrono::milliseconds kDefaultWait { 20000 };
// Often enough that a test runs at the program's speed, seldom enough to leave it the processor.
constexpr std::chrono::milliseconds kPollInterval { 10 };

// True once the condition holds; false when it still does not after the time given, or as soon as a reason to end
// the waits holds. The condition is asked every interval.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kDefaultWait,
    std::chrono::milliseconds interval = kPollInterval);

// While one lives, the waits of its thread end unfinished as soon as its reason holds: a program under test that
// crashed brings nothing a test waits for, and the test ends soon, telling the crash, instead of waiting out each wait.
class EndWaitsWhen {
public:
    explicit EndWaitsWhen(std::function<bool()> reason);
    ~EndWaitsWhen();
    EndWaitsWhen(const EndWaitsWhen&) = delete;
    EndWaitsWhen& operator=(const EndWaitsWhen&) = delete;

    bool Holds() const { return m_reason(); }

private:
    std::function<bool()> m_reason;
};

}
