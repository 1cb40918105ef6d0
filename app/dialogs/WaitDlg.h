#pragma once

#include "ui/core/MDialog.h"

// The wait spinner: a small dark square with an animated "loading" picture over the middle of its owner,
// run modally while the worker carries out a long task, which closes it. UI thread only.
class WaitDlg : public DUI::MDialog {
public:
    static constexpr UINT kSpinnerId = 30;
    static constexpr const wchar_t* kWindowName = L"WaitDlg";
    static constexpr int kSize = 102;

    WaitDlg();
    ~WaitDlg() override;

    // Shows the spinner centred over owner and returns once its window is gone: 1 when closed by Close, the
    // close's code otherwise. A Close that came first makes it return 1 at once, without a window.
    UINT RunModal(HWND owner);
    // Ends the modal loop; before RunModal it is kept for it.
    void Close();

    int OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    int OnDestroy() override;
    // The spinner goes with its task, not on the window manager's close.
    void OnSystemClose() override;

private:
    bool m_closeRequested = false;
};
