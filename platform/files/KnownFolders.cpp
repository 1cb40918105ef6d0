/*
 * Finds the user's data and configuration folders from the environment, falling back to places
 * below the home folder. Both the native lookup and the SHELL32 function start from DataHome and
 * create the folder through EnsureFolder, but only the latter is bound by MAX_PATH.
 */
#include "platform/files/KnownFolders.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

// A HOME that is not absolute is passed over for the user database's entry.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

// The XDG rule: a relative or empty value is ignored.
std::string XdgFolder(const char* variable, const char* fallbackBelowHome)
{
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + fallbackBelowHome;
}

std::error_code EnsureFolder(const std::string& folder)
{
    // Something else of that name already there fails as "not a directory".
    std::error_code error;
    // The return value is false for a folder that already exists, so only the error code tells
    // failure.
    std::filesystem::create_directories(folder, error);
    return error;
}

}

std::string platform::DataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

platform::FolderLookup platform::MakeDataHome()
{
    const std::string home = DataHome();
    if (home.empty())
        return { "~/.local/share", std::make_error_code(std::errc::no_such_file_or_directory) };
    return { home, EnsureFolder(home) };
}

std::string platform::ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path)
{
    if (!path)
        return E_INVALIDARG;
    path[0] = L'\0';
    if ((folder & ~CSIDL_FLAG_CREATE) != CSIDL_LOCAL_APPDATA)
        return E_INVALIDARG;

    std::string native = platform::DataHome();
    std::wstring wide = platform::FromUtf8(native);
    // The length is checked before EnsureFolder runs, so a name that does not fit creates nothing.
    if (wide.empty() || wide.size() >= MAX_PATH || EnsureFolder(native))
        return E_FAIL;
    wide.copy(path, wide.size());
    path[wide.size()] = L'\0';
    return S_OK;
}
