#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/window/Messages.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WinUser.h"

#include <utility>

// Downloads post their progress with the icon's message; the handler leaves those values alone.
static_assert(DeviceMainDlg::WM_TRAYNOTIFY == HttpTransfer::kProgressMessage);

int DeviceMainDlg::OnTrayNotify(LPARAM mouseMessage)
{
    HWND window = GetSafeHwnd();
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetForegroundWindow(window);
        // Back as the person left it: maximised stays maximised, minimised comes back as it was before.
        ShowWindow(::IsIconic(window) ? SW_RESTORE : SW_SHOW);
        UpdateWindow(window);
        BringWindowToTop(window);
        break;
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    default:
        break;
    }
    return 0;
}

void DeviceMainDlg::HideToNotificationArea()
{
    DismissPopUps();
    if (m_tray_icon_shown) {
        ShowWindow(SW_HIDE);
        return;
    }
    // Hidden without an icon, the window could only come back by a second start.
    constexpr int kNoTrayTextId = 589;
    constexpr int kNoTrayCaptionId = 576;
    if (!std::exchange(m_told_no_tray, true))
        ShowMessageBox(GetSafeHwnd(), GetLanguageString(L"LAN", kNoTrayTextId),
            GetLanguageString(L"LAN", kNoTrayCaptionId), CUIMessageBox::kOneButton);
    ShowWindow(SW_MINIMIZE);
}

void DeviceMainDlg::ShowTrayMenu()
{
    constexpr int kExitTextId = 12;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, ID_TRAY_EXIT, GetLanguageString(L"LAN", kExitTextId));
    POINT cursor {};
    GetCursorPos(&cursor);
    // Choosing the item posts WM_COMMAND with its id back to this window.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, GetSafeHwnd(), nullptr);
    DestroyMenu(menu);
}
