/*
 * Turns wide paths into UTF-8 and runs POSIX file calls on them, reporting failures through the
 * last error in Windows codes. ReadRegularFile opens first and then examines the descriptor, so
 * its checks and its reads concern the same file.
 */
#include "platform/files/FileSystem.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string platform::NativePath(LPCWSTR path) { return path ? ToUtf8(path) : std::string(); }

namespace {

// Owns the descriptor, so that every return after the open closes it.
class OpenedFile {
public:
    explicit OpenedFile(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~OpenedFile() { close(m_descriptor); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The nullopt result converts to an empty optional, which lets a caller set the error and return
// in one statement.
std::nullopt_t Fail(DWORD error)
{
    SetLastError(error);
    return std::nullopt;
}

}

std::optional<std::string> platform::ReadRegularFile(const std::string& nativePath, std::size_t maxBytes)
{
    // Without O_NONBLOCK opening a FIFO waits for a writer; the type is checked on what was opened.
    const int descriptor = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return Fail(ErrorFromErrno(errno));
    const OpenedFile file(descriptor);
    struct stat status { };
    if (fstat(descriptor, &status) != 0)
        return Fail(ErrorFromErrno(errno));
    if (!S_ISREG(status.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return Fail(ERROR_FILE_TOO_LARGE);
    std::string contents;
    contents.reserve(static_cast<std::size_t>(status.st_size));
    char block[65536];
    for (;;) {
        // One byte past the limit tells a file that grew beyond it.
        const std::size_t room = maxBytes - contents.size();
        // With a limit of 10 and 10 bytes read, room is 0 and one more byte is asked for: none
        // means the file is complete, one means it is too large. Room cannot wrap below zero,
        // since the loop returns as soon as the contents exceed the limit.
        const std::size_t wanted = room < sizeof(block) ? room + 1 : sizeof(block);
        const ssize_t count = read(descriptor, block, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Fail(ErrorFromErrno(errno));
        if (count == 0)
            return contents;
        contents.append(block, static_cast<std::size_t>(count));
        if (contents.size() > maxBytes)
            return Fail(ERROR_FILE_TOO_LARGE);
    }
}

BOOL PathFileExistsW(LPCWSTR path)
{
    // A null or empty path leaves the last error as it was.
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
    // For mkdir, ENOENT means that a parent folder is missing, hence a path error and not a file
    // error.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
}
