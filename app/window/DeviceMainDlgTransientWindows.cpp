#include "app/window/DeviceMainDlg.h"

#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"
#include "ui/core/MControl.h"

namespace {

constexpr UINT kDpiStageEditor = 113;

struct TransientWindow {
    const wchar_t* title;
    bool hideOnly;
    WPARAM closeCode;
    LPARAM closeParameter;
};

// The pop-ups and dialogs that a change of the device's state makes stale.
constexpr TransientWindow kTransientWindows[] = {
    { L"CloseWindowTipDlg", false, 0, 0 },
    { L"CustomKeyDlg", false, 0, 0 },
    { L"MessageBox", false, IDCANCEL, IDCANCEL },
    { L"WaitDlg", false, 0, 0 },
    { L"Menu Window", false, 0, 0 },
    { L"KeyboardTip Window", true, 0, 0 },
    { L"ComboWnd", true, 0, 0 },
    // Closed, not hidden: hidden, its modal loop would run on unseen over the disabled window. A close
    // without OK leaves no colour for the stage.
    { L"PaletteDlg", false, 0, 0 },
};

}

void DeviceMainDlg::CloseTransientWindows()
{
    for (const TransientWindow& transient : kTransientWindows) {
        HWND window = FindWindowW(L"MWindow", transient.title);
        if (!window)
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
