#include "app/storage/settings/ProgramFolders.h"

#include "app/storage/settings/SystemReasonText.h"
#include "platform/base/ProcessSettings.h"
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/files/ModulePath.h"
#include "platform/files/PathFunctions.h"
#include "platform/files/ProfileString.h"
#include "platform/text/CodePage.h"
#include "ui/core/Manager.h"

namespace {

constexpr DWORD IniBufferLength = 260;

}

CString GetExeFolder()
{
    const CString program(platform::ProgramFileName().c_str());
    return program.Left(program.ReverseFind(L'/') + 1);
}

CString GetConfigFolder()
{
    const std::optional<std::string> given = platform::ConfigFolder();
    if (!given)
        return GetExeFolder();
    CString folder(platform::FromUtf8(*given).c_str());
    if (folder.Right(1) != L"/")
        folder += L"/";
    return folder;
}

CString GetSkinsFolder() { return GetExeFolder() + L"skins/" + DUI::Manager::GetTheme(); }

DataFolderLookup FindDataFolder()
{
    const platform::FolderLookup home = platform::MakeDataHome();
    DataFolderLookup lookup;
    lookup.home = platform::FromUtf8(home.path).c_str();
    if (home.error) {
        lookup.reason = SystemReasonText(ErrorFromErrno(home.error.value()));
        return lookup;
    }
    // The name comes from the configuration file: a separator in it must not lead out of the folder.
    CString name = DUI::Manager::GetDeviceName();
    name.Replace(L'/', L'_');
    lookup.folder = lookup.home;
    lookup.folder.AppendFormat(L"/%s Files/", name.GetString());
    return lookup;
}

CString GetDataFolder() { return FindDataFolder().folder; }

bool CreateFolderTree(const CString& path)
{
    if (PathIsDirectoryW(path))
        return true;
    // Each folder of the path in turn, up to the path itself; the first one that can be neither found nor made stops
    // the rest, with its own reason.
    const int first = path.Find(L'/');
    for (int end = first >= 0 ? path.Find(L'/', first + 1) : -1;; end = path.Find(L'/', end + 1)) {
        const CString folder = end >= 0 ? path.Left(end) : path;
        if (!folder.IsEmpty() && folder.Right(1) != L"/" && !CreateDirectoryW(folder, nullptr)) {
            const DWORD error = GetLastError();
            // A file of that name also gives "already exists".
            if (error != ERROR_ALREADY_EXISTS || !PathIsDirectoryW(folder)) {
                SetLastError(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
                return false;
            }
        }
        if (end < 0)
            return true;
    }
}

CString ReadIniString(const CString& section, const CString& key, const CString& fileName)
{
    wchar_t value[IniBufferLength] {};
    GetPrivateProfileStringW(section, key, L"", value, IniBufferLength, fileName);
    return value;
}
