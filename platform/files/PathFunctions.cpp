/*
 * Edits a path inside the caller's buffer, or asks the file system whether it is a folder.
 */
#include "platform/files/PathFunctions.h"

#include "platform/files/FileSystem.h"

#include <cwchar>
#include <sys/stat.h>

BOOL PathRemoveFileSpecW(LPWSTR path)
{
    if (!path || !*path)
        return FALSE;
    size_t length = std::wcslen(path);
    const wchar_t* separator = std::wcsrchr(path, L'/');
    if (!separator) {
        path[0] = L'\0';
        return TRUE;
    }
    size_t cut = static_cast<size_t>(separator - path);
    // For "/usr" the separator is at 0, so the cut moves to 1 and "/" remains; for "/" itself the
    // cut equals the length and nothing is removed.
    if (cut == 0)
        cut = 1;
    if (cut >= length)
        return FALSE;
    path[cut] = L'\0';
    return TRUE;
}

LPWSTR PathAddBackslashW(LPWSTR path)
{
    if (!path)
        return nullptr;
    size_t length = std::wcslen(path);
    if (length == 0 || path[length - 1] == L'/')
        return path + length;
    if (length + 1 >= MAX_PATH)
        return nullptr;
    path[length] = L'/';
    path[length + 1] = L'\0';
    return path + length + 1;
}

BOOL PathIsDirectoryW(LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    struct stat info { };
    // stat follows symbolic links, so a link to a folder counts as one.
    if (stat(platform::NativePath(path).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return FALSE;
    return static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY);
}
