#include "app/window/DeviceMainDlg.h"

#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"
#include "ui/core/MControl.h"

namespace {

constexpr UINT kDpiStageEditor = 113;

struct TransientWindow {
    const wchar_t* title;
    bool hideOnly;
    // Left open while a failed update is told.
    bool staysForUpdateFailure;
    WPARAM closeCode;
    LPARAM closeParameter;
};

// The pop-ups and dialogs that a change of the device's state makes stale.
constexpr TransientWindow kTransientWindows[] = {
    { L"CloseWindowTipDlg", false, false, 0, 0 },
    { L"CustomKeyDlg", false, false, 0, 0 },
    { L"MessageBox", false, true, IDCANCEL, IDCANCEL },
    { L"WaitDlg", false, false, 0, 0 },
    { L"Menu Window", false, false, 0, 0 },
    { L"KeyboardTip Window", true, false, 0, 0 },
    { L"ComboWnd", true, false, 0, 0 },
    // Closed, not hidden: hidden, its modal loop would run on unseen over the disabled window. A close
    // without OK leaves no colour for the stage.
    { L"PaletteDlg", false, false, 0, 0 },
};

}

void DeviceMainDlg::CloseTransientWindows()
{
    for (const TransientWindow& transient : kTransientWindows) {
        HWND window = FindWindowW(L"MWindow", transient.title);
        if (!window || (transient.staysForUpdateFailure && m_update_failure_shown))
            continue;
        if (transient.hideOnly)
            ::ShowWindow(window, SW_HIDE);
        else
            ::PostMessageW(window, WM_CLOSE, transient.closeCode, transient.closeParameter);
    }
    if (m_recording)
        ToggleMacroRecording();
    if (DUI::MControl* editor = FindControl(kDpiStageEditor))
        editor->OnFocus(0);
}
