#pragma once

// Asks a window for an answer again and again from a thread of its own while the window's thread does some work,
// and keeps how long each answer took.
#include "platform/window/WinUser.h"
#include "platform/window/tests/HelperThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

namespace windowtest {

class AnswerProbe {
public:
    using Duration = std::chrono::steady_clock::duration;

    explicit AnswerProbe(HWND window)
        : m_thread("asks the window for answers", [this, window] {
            while (!m_stop) {
                const auto asked = std::chrono::steady_clock::now();
                SendMessageW(window, WM_NULL, 0, 0);
                m_answers.push_back(std::chrono::steady_clock::now() - asked);
            }
        })
    {
    }

    ~AnswerProbe() { Stop(); }

    AnswerProbe(const AnswerProbe&) = delete;
    AnswerProbe& operator=(const AnswerProbe&) = delete;

    // Called on the window's thread, which serves the question still waiting.
    void Stop()
    {
        m_stop = true;
        m_thread.Join();
    }

    // After Stop: the window answered all through `work` when no answer was as long as half of it (a window held
    // by the work gives one answer as long as the work) and all but one in a hundred came within `within` (a busy
    // machine delays a few, whatever the program does).
    ::testing::AssertionResult AnsweredThroughout(Duration work, Duration within) const
    {
        const auto count = m_answers.size();
        const auto slow = std::count_if(m_answers.begin(), m_answers.end(), [&](Duration d) { return d > within; });
        const Duration longest = count ? *std::max_element(m_answers.begin(), m_answers.end()) : Duration {};
        if (count > 3 && longest < work / 2 && static_cast<size_t>(slow) * 100 <= count)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << count << " answers in " << Milliseconds(work) << " ms, " << slow << " of them over "
            << Milliseconds(within) << " ms, the longest " << Milliseconds(longest) << " ms";
    }

private:
    static long long Milliseconds(Duration d)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }

    std::atomic<bool> m_stop { false };
    std::vector<Duration> m_answers;
    testing_support::HelperThread m_thread;
};

}
