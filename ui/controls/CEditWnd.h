#pragma once

// The native edit that MEdit shows over its text while the user types; it deletes itself when its
// window is destroyed and then clears the edit's pointer to it.
#include "platform/gdi/Gdi.h"
#include "ui/core/MWindow.h"

namespace DUI {

class MEdit;

class VELORA_API CEditWnd : public MWindow {
public:
    CEditWnd() = default;
    ~CEditWnd() override;

    LPCWSTR GetWindowClassName() const override;
    LPCWSTR GetSuperClassName() const override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyMessage(HWND window) override;

    void SetOwner(MEdit* owner) { m_owner = owner; }
    MEdit* GetOwner() const { return m_owner; }
    void SetReady(int ready) { m_ready = ready; }
    int IsReady() const { return m_ready; }

private:
    void TakeText();
    LRESULT ColorQuery(WPARAM dc);

    MEdit* m_owner = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    int m_ready = 0;
    int m_caretFlag = 0;
};

}
