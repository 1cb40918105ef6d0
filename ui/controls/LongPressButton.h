#pragma once

#include "ui/controls/MButton.h"

namespace DUI {

// An image-only button that repeats a notification while it is held down, stepped by the paint
// manager's multimedia timer.
class VELORA_API LongPressButton : public MButton {
public:
    enum : UINT { NotifyRepeat = 32 };
    static constexpr DWORD RepeatDelay = 300;

    LongPressButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlTimer() override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    // Written on the UI thread, read and advanced on the multimedia-timer thread.
    std::atomic<DWORD> m_pressTime { 0 };
    std::atomic<int> m_held { 0 };
};

}
