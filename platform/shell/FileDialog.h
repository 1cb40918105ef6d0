#pragma once

// The common file dialogs as the class library wraps them, shown by the desktop: its portal's file
// chooser on the session bus, else zenity or kdialog.
#include "platform/window/WinUser.h"

#include <climits>

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
// CommDlgExtendedError: the dialog could not be shown at all.
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
// CommDlgExtendedError: the chosen path does not fit the caller's lpstrFile (or its name lpstrFileTitle).
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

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
// CDERR_INITIALIZATION when the desktop had no file chooser to show, FNERR_BUFFERTOOSMALL when the chosen path did
// not fit the caller's buffer.
DWORD CommDlgExtendedError();

namespace WTL {

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr, LPCWSTR fileName = nullptr,
        DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, HWND parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path in m_szFileName, or IDCANCEL when the user cancelled, when the desktop
    // has no file chooser (a message also says so on standard error) or when the chosen path does not fit
    // m_ofn's buffers; CommDlgExtendedError tells which. The owner is disabled and the calling thread's
    // windows keep being served while the dialog is up.
    INT_PTR DoModal(HWND parent = GetActiveWindow());

    OPENFILENAMEW m_ofn;
    BOOL m_bOpenFileDialog;
    // Whatever path the system takes, and any name of one of its folders.
    WCHAR m_szFileName[PATH_MAX];
    WCHAR m_szFileTitle[MAX_PATH];
};

}
