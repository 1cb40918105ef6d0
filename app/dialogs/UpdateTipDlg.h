#pragma once

#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

#include <functional>

namespace DUI {
class MButton;
class MProgress;
class MText;
}

// The modal notice shown while the mouse's firmware is replaced: a warning, the current step with its
// percentage, a progress bar and Cancel. The worker's task sets the step through the UI thread and ends the
// notice with the outcome. While the notice is cancellable, its Cancel and the window manager's close ask the
// task to end (which then closes the notice); once the mouse is being written, neither does anything.
class UpdateTipDlg : public DUI::MDialog {
public:
    static constexpr UINT kTextId = 31;
    static constexpr UINT kProgressId = 32;
    static constexpr UINT kCancelId = 33;
    static constexpr const wchar_t* kWindowName = L"UpdateTipDlg";
    static constexpr int kWidth = 391;
    static constexpr int kHeight = 172;
    static constexpr Gdiplus::ARGB kWarningColor = 0xFFC80A0A;

    UpdateTipDlg();
    ~UpdateTipDlg() override;

    // Creates the window over owner, centred; null when it could not be made. The notice is cancellable with
    // a cancel to call, which it calls once at most.
    HWND CreateNotice(HWND owner, std::function<void()> cancel = {});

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
    void SetCancellable(bool cancellable);
    bool Cancellable() const { return m_cancellable; }

private:
    void ForgetControls();
    void RequestCancel();

    DUI::MText* m_status = nullptr;
    DUI::MProgress* m_progress = nullptr;
    DUI::MButton* m_cancel_button = nullptr;
    std::function<void()> m_cancel;
    bool m_cancellable = false;
    CString m_status_buffer;
    bool m_closing = false;
};
