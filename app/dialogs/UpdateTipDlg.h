#pragma once

#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

namespace DUI {
class MProgress;
class MText;
}

// The modal notice shown while the mouse's firmware is replaced: a warning, the current step with its
// percentage and a progress bar. The worker's task sets the step through the UI thread and ends the
// notice with the outcome; nothing else closes it.
class UpdateTipDlg : public DUI::MDialog {
public:
    static constexpr UINT kTextId = 31;
    static constexpr UINT kProgressId = 32;
    static constexpr const wchar_t* kWindowName = L"UpdateTipDlg";
    static constexpr int kWidth = 391;
    static constexpr int kHeight = 130;
    static constexpr Gdiplus::ARGB kWarningColor = 0xFFC80A0A;

    UpdateTipDlg();
    ~UpdateTipDlg() override;

    // Creates the window over owner, centred; null when it could not be made.
    HWND CreateNotice(HWND owner);

    int OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnDestroy() override;
    virtual int DestroyWindow();

    // "<step>: <percent>%" on the status line and the percentage on the bar.
    void ShowProgress(const CString& step, int percent);
    const CString& StatusText() const { return m_status_buffer; }
    // The status line while the window exists, else null.
    DUI::MText* StatusLine() const { return m_status; }
    // Ends the modal run: OK when the firmware was replaced, cancel when not.
    void Close(bool updated);

private:
    void ForgetControls();

    DUI::MText* m_status = nullptr;
    DUI::MProgress* m_progress = nullptr;
    CString m_status_buffer;
    bool m_closing = false;
};
