#pragma once

// A hidden window that runs a step inside whichever modal loop takes its message next.
#include "ui/core/MWindow.h"

#include <functional>
#include <utility>

namespace dialogtest {

class StepWindow : public DUI::MWindow {
public:
    static constexpr UINT WM_RUNSTEP = WM_APP + 1;

    StepWindow() { Create(nullptr, L"step", WS_POPUP, 0, CRect(0, 0, 1, 1)); }
    ~StepWindow() override { DestroyWindow(); }
    // Runs step inside the next modal loop.
    void Queue(std::function<void()> step)
    {
        m_step = std::move(step);
        PostMessageW(WM_RUNSTEP, 0, 0);
    }
    // Runs check inside the modal loop once the loop has nothing else to do and the screen's clock has moved on by
    // kIdleAfterMs: a timer's message comes only then, after every message the input before it led to.
    static constexpr UINT kIdleAfterMs = USER_TIMER_MINIMUM;
    void QueueWhenIdle(std::function<void()> check)
    {
        m_idleCheck = std::move(check);
        ::SetTimer(m_hWnd, kIdleTimer, kIdleAfterMs, nullptr);
    }
    void CancelIdleCheck()
    {
        ::KillTimer(m_hWnd, kIdleTimer);
        m_idleCheck = nullptr;
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_RUNSTEP && m_step) {
            auto step = std::move(m_step);
            step();
            return 0;
        }
        if (message == WM_TIMER && wParam == kIdleTimer) {
            auto check = std::move(m_idleCheck);
            CancelIdleCheck();
            if (check)
                check();
            return 0;
        }
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }

private:
    static constexpr UINT_PTR kIdleTimer = 1;
    std::function<void()> m_step;
    std::function<void()> m_idleCheck;
};

}
