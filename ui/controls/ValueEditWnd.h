#pragma once

#include "ui/core/NativeEditWindow.h"

namespace DUI {

class ColorButtonEx;

// The native edit laid over a ColorButtonEx's number: digits only, and every change of its text is
// copied into the swatch at once. It deletes itself when its window is destroyed.
class VELORA_API ValueEditWnd : public NativeEditWindow {
public:
    static constexpr int MaxDigits = 5;

    ValueEditWnd() = default;

    LPCWSTR GetWindowClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Creates the window over the owner's number; false when the window could not be made.
    bool Setup(ColorButtonEx* owner);
    // The owner is going away: nothing of it is touched from here on.
    void DetachOwner();
    ColorButtonEx* GetOwner() const;
    int IsActive() const;

protected:
    MControl* EditedControl() const override;
    void TakeText() override;
    bool EditColors(COLORREF& background, COLORREF& text) const override;
    void ReleaseOwner() override;

private:
    ColorButtonEx* m_owner = nullptr;
    int m_active = 0;
};

}
