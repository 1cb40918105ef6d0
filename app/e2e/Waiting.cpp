/*
 * Polls a condition on the calling thread, and gives up early when a living EndWaitsWhen of that
 * same thread holds; those objects enter and leave a thread-local list.
 */
#include "app/e2e/Waiting.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace e2e {

namespace {

    std::vector<const EndWaitsWhen*>& ReasonsToEnd()
    {
        thread_local std::vector<const EndWaitsWhen*> reasons;
        return reasons;
    }

    bool AnyReasonToEnd()
    {
        const std::vector<const EndWaitsWhen*>& reasons = ReasonsToEnd();
        return std::any_of(reasons.begin(), reasons.end(), [](const EndWaitsWhen* reason) { return reason->Holds(); });
    }

}

bool WaitUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds limit, std::chrono::milliseconds interval)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the clock, so even a limit of 0 asks it once, and it is asked
    // again after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline || AnyReasonToEnd())
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

EndWaitsWhen::EndWaitsWhen(std::function<bool()> reason)
    : m_reason(std::move(reason))
{
    ReasonsToEnd().push_back(this);
}

EndWaitsWhen::~EndWaitsWhen() { std::erase(ReasonsToEnd(), this); }

}
