#pragma once

#include "ui/controls/OwnedPicture.h"

#include <atomic>

namespace DUI {

// A picture that slides into view step by step on the control timer and hides itself once the
// slide is over. The control owns its image.
class VELORA_API CSliderPicture : public OwnedPicture {
public:
    enum SlideMode : SLIDER_MODE { FromLeft = 1, FromTop = 2, FromRight = 3 };

    CSliderPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    int SetRun(int run, SLIDER_MODE mode);
    int IsRunning() const;
    int GetPosition() const;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlTimer() override;

private:
    // How far one step moves: a hundredth of the travel, and at least a pixel so that every slide ends.
    int StepLength(int travel) const;
    void ShowSlide(HDC& dc, int width, int height);

    // Stepped on the multimedia-timer thread, set on the UI thread.
    std::atomic<int> m_slideMode { FromLeft };
    std::atomic<int> m_tick { 0 };
    int m_stepInterval = 1;
    std::atomic<int> m_position { 0 };
    std::atomic<int> m_end { 0 };
    std::atomic<int> m_run { 0 };
};

}
