#pragma once

// The native edit over a number edit's text: digits only, two at most. Every typed change becomes
// the field's title; the window deletes itself when destroyed and clears the field's pointer.
#include "platform/gdi/Gdi.h"
#include "ui/core/MWindow.h"

namespace DUI {

class NumberEditBase;

class VELORA_API CNumberEditWnd : public MWindow {
public:
    explicit CNumberEditWnd(NumberEditBase* owner);
    ~CNumberEditWnd() override;

    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND window) override;

    NumberEditBase* GetOwner() const { return m_owner; }
    void SetShown(int shown) { m_shown = shown; }
    int IsShown() const { return m_shown; }

private:
    void TakeText();
    LRESULT ColorQuery(WPARAM dc);

    NumberEditBase* m_owner;
    HBRUSH m_backgroundBrush = nullptr;
    int m_shown = 0;
};

}
