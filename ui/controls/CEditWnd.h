#pragma once

// The native edit that MEdit shows over its text while the user types; it deletes itself when its
// window is destroyed and then clears the edit's pointer to it.
#include "ui/core/NativeEditWindow.h"

namespace DUI {

class MEdit;

class VELORA_API CEditWnd : public NativeEditWindow {
public:
    CEditWnd() = default;

    LPCWSTR GetWindowClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetOwner(MEdit* owner);
    MEdit* GetOwner() const;
    void SetReady(int ready);
    int IsReady() const;

protected:
    MControl* EditedControl() const override;
    void TakeText() override;
    bool EditColors(COLORREF& background, COLORREF& text) const override;
    void ReleaseOwner() override;
    bool Confirm() override;
    bool Cancel() override;

private:
    // Enter and Escape end the typing of a field that takes characters; one that waits for a key takes them.
    bool EndsTyping() const;

    MEdit* m_owner = nullptr;
    int m_ready = 0;
};

}
