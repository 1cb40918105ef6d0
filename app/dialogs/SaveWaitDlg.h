#pragma once

#include "ui/core/MDialog.h"

namespace DUI {
class MProgress;
class MText;
}

// The save notice: the logo and "saving" over a bar that fills quickly, then "saved"; the notice closes
// itself two seconds after it opened. The page handlers show one modally once they have stored a setting
// and queued the task that sends it.
class SaveWaitDlg : public DUI::MDialog {
public:
    static constexpr UINT kLogoId = 31;
    static constexpr UINT kTextId = 32;
    static constexpr UINT kProgressId = 33;
    static constexpr const wchar_t* kWindowName = L"SaveWaitDlg";
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 200;
    static constexpr UINT kStepTimer = 100;
    static constexpr UINT kCloseTimer = 200;
    static constexpr UINT kOpenMs = 2000;

    SaveWaitDlg();
    ~SaveWaitDlg() override;

    int GetProgressValue() const { return m_value; }

    int OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    virtual int DestroyWindow();

private:
    DUI::MText* m_text = nullptr;
    DUI::MProgress* m_progress = nullptr;
    int m_value = 0;
};
