#include "platform/files/FileSystem.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string platform::NativePath(LPCWSTR path) { return path ? ToUtf8(path) : std::string(); }

std::optional<std::string> platform::ReadWholeFile(const std::string& nativePath)
{
    const int descriptor = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    // Read to the end of the file that was opened: the path may name another one by now.
    std::string contents;
    struct stat status { };
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        contents.reserve(static_cast<size_t>(status.st_size));
    char block[65536];
    for (;;) {
        const ssize_t count = read(descriptor, block, sizeof(block));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            close(descriptor);
            return count == 0 ? std::optional(std::move(contents)) : std::nullopt;
        }
        contents.append(block, static_cast<size_t>(count));
    }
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
