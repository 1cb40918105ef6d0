#pragma once

#include "platform/gdi/Gdi.h"
#include "ui/core/MWindow.h"

namespace DUI {

class ColorButtonEx;

// The native edit laid over a ColorButtonEx's number: digits only, and every change of its text is
// copied into the swatch at once. It deletes itself when its window is destroyed.
class VELORA_API ValueEditWnd : public MWindow {
public:
    static constexpr int MaxDigits = 5;

    ValueEditWnd() = default;
    ~ValueEditWnd() override;

    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND window) override;

    // Creates the window over the owner's number; false when the window could not be made.
    bool Setup(ColorButtonEx* owner);
    // The owner is going away: nothing of it is touched from here on.
    void DetachOwner() { m_owner = nullptr; }
    ColorButtonEx* GetOwner() const { return m_owner; }
    int IsActive() const { return m_active; }

private:
    void Commit();
    void RepaintOwner();
    LRESULT ColorQuery(WPARAM dc);

    ColorButtonEx* m_owner = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    int m_active = 0;
    int m_caretFlag = 0;
};

}
