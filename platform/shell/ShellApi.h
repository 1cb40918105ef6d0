#pragma once

// The SHELL32 calls the program makes: opening a web page and the notification-area icon.
#include "platform/base/WinTypes.h"
#include "platform/com/ComBase.h"

// ShellExecuteW: a result above 32 is success; these are its failure values.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

// Opens an http or https URL with the desktop's URL handler; anything else fails with SE_ERR_NOASSOC. Waits for
// the handler's exit status (a handler that ends with a failure fails with SE_ERR_NOASSOC), at most a few seconds:
// one still running then waits for the browser it started. The call blocks meanwhile.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT showCommand);

// Shell_NotifyIconW
constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

struct NOTIFYICONDATAW {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

// The icon is a StatusNotifierItem on the session bus, or an XEmbed tray icon when no item host runs;
// FALSE (ERROR_NOT_SUPPORTED) when the desktop has neither: then, when an area comes later, every top-level
// window is posted the message RegisterWindowMessageW(L"TaskbarCreated") registers, as after a taskbar's
// start. Clicks reach hWnd as uCallbackMessage (wParam uID, lParam the mouse message). cbSize must be
// sizeof(NOTIFYICONDATAW).
BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);
