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
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_RUNSTEP && m_step) {
            auto step = std::move(m_step);
            step();
            return 0;
        }
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }

private:
    std::function<void()> m_step;
};

}
