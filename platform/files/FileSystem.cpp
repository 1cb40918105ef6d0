#include "platform/files/FileSystem.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

std::string platform::NativePath(LPCWSTR path) { return path ? ToUtf8(path) : std::string(); }

std::optional<std::string> platform::ReadWholeFile(const std::string& nativePath)
{
    std::ifstream file(nativePath, std::ios::binary);
    if (!file)
        return std::nullopt;
    // A regular file is read in one go at its size; anything else (a pipe, /proc) as a stream.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::is_regular_file(nativePath, error)
        ? std::filesystem::file_size(nativePath, error)
        : 0;
    if (error || size == 0) {
        std::ostringstream contents;
        contents << file.rdbuf();
        return contents.str();
    }
    std::string contents(static_cast<size_t>(size), '\0');
    file.read(contents.data(), static_cast<std::streamsize>(size));
    contents.resize(static_cast<size_t>(file.gcount()));
    return contents;
}

BOOL PathFileExistsW(LPCWSTR path)
{
    if (!path || !*path)
        return FALSE;
    if (access(platform::NativePath(path).c_str(), F_OK) == 0)
        return TRUE;
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (mkdir(platform::NativePath(path).c_str(), 0700) == 0)
        return TRUE;
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
}
