#pragma once

#include "ui/controls/MPushButton.h"

#include <atomic>

namespace DUI {

// A skinned push button that counts ten seconds down after SetRun, showing the seconds left after
// its title, and then reports a click by itself. The countdown is stepped by the control timer.
class VELORA_API CTimerButton : public MPushButton {
public:
    static constexpr DWORD CountdownMs = 10000;
    static constexpr DWORD CaptionRefreshMs = 800;

    CTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    int SetRun(int run);
    int IsRunning() const;
    void SetFrameSize(int size);
    // The title as the next rebuilt image shows it.
    CString GetCaption();

    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    int OnControlTimer() override;

protected:
    // Milliseconds of the system's tick count.
    virtual DWORD CurrentTime() const;
    // A click ends the countdown.
    void OnClick() override;

private:
    int m_frameSize = 4;
    // Written on the UI thread and by the timer step on the multimedia-timer thread.
    std::atomic<int> m_run { 0 };
    std::atomic<DWORD> m_startTime { 0 };
    std::atomic<DWORD> m_lastRepaint { 0 };
};

}
