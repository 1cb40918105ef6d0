#pragma once

// Known folders of SHELL32, mapped onto the XDG base directories.
#include "platform/base/WinTypes.h"

#include <string>
#include <system_error>

constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Writes the folder (no trailing separator, at most MAX_PATH characters with the NUL) into path.
// The local application-data folder is the XDG data home; it is created when missing, as it
// always exists on the system the program was written for.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

namespace platform {
// A folder looked for, and why it cannot be used; no error when it is there.
struct FolderLookup {
    std::string path;
    std::error_code error;
};

// $XDG_DATA_HOME, or ~/.local/share when unset or not absolute; empty when no home is known.
std::string DataHome();
// The data home as SHGetFolderPathW gives it, made when missing, however long the system lets it be. Without a
// known home the path is "~/.local/share".
FolderLookup MakeDataHome();
// $XDG_CONFIG_HOME, or ~/.config when unset or not absolute.
std::string ConfigHome();
}
