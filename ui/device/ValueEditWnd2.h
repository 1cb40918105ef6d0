#pragma once

#include "platform/gdi/Gdi.h"
#include "ui/core/MWindow.h"

namespace DUI {

class DPIControl;

// The native edit laid over a DPI stage's value: digits only, every change of its text copied into
// the stage editor's title and reported to the editor's owner. It deletes itself when its window
// is destroyed.
class VELORA_API ValueEditWnd2 : public MWindow {
public:
    ValueEditWnd2() = default;
    ~ValueEditWnd2() override;

    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND window) override;

    // Creates the hidden window over `rect` (window coordinates); false when it could not be made.
    bool Setup(DPIControl* owner, CRect rect);
    // The owner is going away: nothing of it is touched from here on.
    void DetachOwner() { m_owner = nullptr; }
    DPIControl* GetOwner() const { return m_owner; }
    int IsShown() const { return m_shown; }
    void MarkShown() { m_shown = 1; }

private:
    void TakeText();
    void RepaintOwner();
    LRESULT ColorQuery(WPARAM dc);

    DPIControl* m_owner = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    int m_shown = 0;
    int m_caretFlag = 0;
};

}
