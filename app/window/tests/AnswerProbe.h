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

    // After Stop: the window answered all through `work` when the questions that waited longer than `within` took
    // less than half of it together, and it answered more than three. A window held by the work keeps one question
    // waiting through all of it, a wait that serves the window only now and then keeps one waiting through most of
    // each round; a busy machine delays a few questions now and then, whatever the program does.
    ::testing::AssertionResult AnsweredThroughout(Duration work, Duration within) const
    {
        Duration waited {};
        Duration longest {};
        int slow = 0;
        for (const Duration answer : m_answers) {
            longest = std::max(longest, answer);
            if (answer > within) {
                waited += answer;
                ++slow;
            }
        }
        if (m_answers.size() > 3 && waited < work / 2)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << m_answers.size() << " answers in " << Milliseconds(work) << " ms; " << slow << " of them over "
            << Milliseconds(within) << " ms, " << Milliseconds(waited) << " ms together, the longest "
            << Milliseconds(longest) << " ms";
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
