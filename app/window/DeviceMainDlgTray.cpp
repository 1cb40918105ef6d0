#include "app/window/DeviceMainDlg.h"

#include "app/storage/settings/LanguageStrings.h"
#include "platform/window/Messages.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WinUser.h"

// Downloads post their progress with the icon's message; the handler leaves those values alone.
static_assert(DeviceMainDlg::WM_TRAYNOTIFY == HttpTransfer::kProgressMessage);

int DeviceMainDlg::OnTrayNotify(LPARAM mouseMessage)
{
    HWND window = GetSafeHwnd();
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetForegroundWindow(window);
        ShowWindow(SW_SHOWNORMAL);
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
