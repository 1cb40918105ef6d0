#pragma once

// The native edit over a number edit's text: digits only, two at most. Every typed change becomes
// the field's title; the window deletes itself when destroyed and clears the field's pointer.
#include "ui/core/NativeEditWindow.h"

namespace DUI {

class NumberEditBase;

class VELORA_API CNumberEditWnd : public NativeEditWindow {
public:
    explicit CNumberEditWnd(NumberEditBase* owner);

    LPCWSTR GetWindowClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    NumberEditBase* GetOwner() const;
    void SetShown(int shown);
    int IsShown() const;

protected:
    MControl* EditedControl() const override;
    void TakeText() override;
    bool EditColors(COLORREF& background, COLORREF& text) const override;
    void ReleaseOwner() override;
    bool Confirm() override;
    bool Cancel() override;

private:
    // Ends the typing as a click elsewhere does: the field hears its edit closed.
    bool EndTyping(bool restore);

    NumberEditBase* m_owner;
    int m_shown = 0;
};

}
