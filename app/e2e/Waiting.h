#pragma once

// Waiting for a state of the program under test: the condition is asked again and again until it
// holds or the time is up; nothing waits a fixed time for a state to come.
#include <chrono>
#include <functional>

namespace e2e {

constexpr std::chrono::milliseconds kDefaultWait { 20000 };
// Often enough that a test runs at the program's speed, seldom enough to leave it the processor.
constexpr std::chrono::milliseconds kPollInterval { 10 };

// True once the condition holds; false when it still does not after the time given. The condition is
// asked every interval.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kDefaultWait,
    std::chrono::milliseconds interval = kPollInterval);

}
