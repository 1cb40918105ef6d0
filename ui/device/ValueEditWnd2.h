#pragma once

#include "ui/core/NativeEditWindow.h"

namespace DUI {

class DPIControl;

// The native edit laid over a DPI stage's value: digits only, every change of its text copied into
// the stage editor's title and reported to the editor's owner. It deletes itself when its window
// is destroyed.
class VELORA_API ValueEditWnd2 : public NativeEditWindow {
public:
    ValueEditWnd2() = default;

    LPCWSTR GetWindowClassName() const override;

    // Creates the window over `rect` (window coordinates); false when it could not be made.
    bool Setup(DPIControl* owner, CRect rect);
    // The owner is going away: nothing of it is touched from here on.
    void DetachOwner();
    DPIControl* GetOwner() const;
    int IsShown() const;
    void MarkShown();

protected:
    MControl* EditedControl() const override;
    void TakeText() override;
    bool EditColors(COLORREF& background, COLORREF& text) const override;
    void ReleaseOwner() override;
    bool Confirm() override;
    bool Cancel() override;

private:
    DPIControl* m_owner = nullptr;
    int m_shown = 0;
};

}
