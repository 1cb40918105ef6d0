#include "app/device/update/OutputFile.h"

#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr mode_t kWritableMode = 0644;
constexpr mode_t kReadOnlyMode = 0444;

}

OutputFile::OutputFile(const CString& path, bool readOnly)
{
    // A file or link of that name goes first: what is written lands in a new file at exactly this path.
    const std::string native = platform::NativePath(path);
    unlink(native.c_str());
    m_descriptor = open(
        native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, readOnly ? kReadOnlyMode : kWritableMode);
    if (m_descriptor < 0)
        Failed(errno);
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::WriteAll(const void* data, size_t length)
{
    if (m_descriptor < 0)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = write(m_descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that takes nothing without an error has found the disk full.
            Failed(written < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool RemoveFile(const CString& path) { return unlink(platform::NativePath(path).c_str()) == 0 || errno == ENOENT; }

bool OutputFile::Close()
{
    if (m_descriptor < 0)
        return true;
    const int result = close(m_descriptor);
    m_descriptor = -1;
    if (result != 0)
        Failed(errno);
    return result == 0;
}

void OutputFile::Failed(int error) { m_error = ErrorFromErrno(error); }
