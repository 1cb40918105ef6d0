#pragma once

#include "platform/base/CString.h"
#include "ui/core/MDialog.h"

#include <atomic>

namespace DUI {
class MProgress;
class MText;
}

// The DPI pop-up: the DPI value that has just become active, large, with a bar, in the bottom-right corner
// of the work area, above the other windows; it hides itself two seconds after the last value shown. The
// main window creates it hidden at start-up and keeps it as long as it lives.
class DPIMsgDlg : public DUI::MDialog {
public:
    static constexpr UINT kCloseId = 30;
    static constexpr UINT kValueId = 31;
    static constexpr UINT kUnitId = 32;
    static constexpr UINT kProgressId = 33;
    static constexpr const wchar_t* kWindowName = L"DPIMsgDlg";
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 130;
    // Its distance from the work area's right and bottom edges.
    static constexpr int kEdgeGap = 2;
    static constexpr UINT kHideTimer = 100;
    static constexpr UINT kShownMs = 2000;
    static constexpr int kFullBarDpi = 12000;

    DPIMsgDlg();
    ~DPIMsgDlg() override;

    // Creates the pop-up, owned by owner, and leaves it hidden.
    HWND CreateHidden(HWND owner);
    // Shows the value for two seconds from now. Callable from any thread: the window and its timer belong
    // to the window's thread, where the call is handed over. The timer's result; 0 without a window.
    UINT ShowDpi(int dpi);
    // The value shown last; 0 before the first.
    int GetLastDpi() const { return m_dpi; }

    int OnInitDialog() override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    int OnDestroy() override;
    virtual int DestroyWindow();

private:
    UINT ShowDpiHere(int dpi);
    // Into the bottom-right corner of the work area as it is now: a task bar may have moved.
    void MoveToWorkArea();

    DUI::MText* m_value = nullptr;
    DUI::MProgress* m_progress = nullptr;
    CString m_text;
    std::atomic<int> m_dpi { 0 };
    // Read by other threads to hand their calls over.
    std::atomic<HWND> m_window { nullptr };
};
