#pragma once

// The common file dialogs as the class library wraps them, shown by the desktop: its portal's file
// chooser on the session bus, else zenity or kdialog.
#include "platform/window/WinUser.h"

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
// CommDlgExtendedError: the dialog could not be shown at all.
constexpr DWORD CDERR_INITIALIZATION = 0x0002;

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCWSTR lpstrFilter; // pairs of "name\0patterns\0" (patterns separated by ';'), ended by an empty name
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    LPCWSTR lpstrDefExt;
};

// Why the calling thread's last file dialog gave no file: 0 when the user cancelled (or chose one),
// CDERR_INITIALIZATION when the desktop had no file chooser to show.
DWORD CommDlgExtendedError();

namespace WTL {

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
        DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, HWND parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path in m_szFileName, or IDCANCEL when the user cancelled or the desktop
    // has no file chooser (then CommDlgExtendedError tells it, and a message says so on standard error). The
    // owner is disabled and the calling thread's windows keep being served while the dialog is up.
    INT_PTR DoModal(HWND parent = GetActiveWindow());

    OPENFILENAMEW m_ofn;
    BOOL m_bOpenFileDialog;
    WCHAR m_szFileName[MAX_PATH];
    WCHAR m_szFileTitle[MAX_PATH];
};

}
