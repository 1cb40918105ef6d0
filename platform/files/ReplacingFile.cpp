#include "platform/files/ReplacingFile.h"

#include "platform/base/WinError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr int kNameAttempts = 100;
constexpr int kUniqueLetters = 6;

BOOL Refuse(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::string UniqueLetters()
{
    static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string letters;
    for (int i = 0; i < kUniqueLetters; ++i)
        letters += kLetters[pick(source)];
    return letters;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}

namespace platform {

ReplacingFile::~ReplacingFile() { Discard(); }

BOOL ReplacingFile::Open(const std::string& nativePath)
{
    Discard();
    std::string target = nativePath;
    mode_t mode = kNewFileMode;
    bool replaces = false;
    // Without O_NONBLOCK opening a FIFO waits for a reader; the type is checked on what was opened.
    const int existing = open(nativePath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (existing >= 0) {
        struct stat status { };
        const bool regular = fstat(existing, &status) == 0 && S_ISREG(status.st_mode);
        close(existing);
        if (!regular)
            return Refuse(ERROR_ACCESS_DENIED);
        char resolved[PATH_MAX];
        if (!realpath(nativePath.c_str(), resolved))
            return Refuse(ErrorFromErrno(errno));
        target = resolved;
        mode = status.st_mode & 07777;
        replaces = true;
    } else if (errno == ENXIO || errno == EISDIR || errno == ENODEV) {
        // A FIFO that nobody reads, a device without its unit, a folder.
        return Refuse(ERROR_ACCESS_DENIED);
    } else if (errno != ENOENT) {
        return Refuse(ErrorFromErrno(errno));
    }

    const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".tmp-";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = stem + UniqueLetters();
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return Refuse(ErrorFromErrno(errno));
        m_descriptor = descriptor;
        m_temporary = std::move(temporary);
        m_target = std::move(target);
        // The umask applies to a new file, not to the permissions the replaced one had.
        if (replaces && fchmod(m_descriptor, mode) != 0) {
            const int error = errno;
            Discard();
            return Refuse(ErrorFromErrno(error));
        }
        return TRUE;
    }
    return Refuse(ERROR_ALREADY_EXISTS);
}

BOOL ReplacingFile::Write(std::string_view bytes)
{
    if (m_descriptor < 0)
        return Refuse(ERROR_INVALID_HANDLE);
    while (!bytes.empty()) {
        const ssize_t written = write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return Refuse(ErrorFromErrno(errno));
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return TRUE;
}

BOOL ReplacingFile::Commit()
{
    if (m_descriptor < 0)
        return Refuse(ERROR_INVALID_HANDLE);
    int error = 0;
    if (fsync(m_descriptor) != 0)
        error = errno;
    if (close(std::exchange(m_descriptor, -1)) != 0 && !error)
        error = errno;
    if (!error && rename(m_temporary.c_str(), m_target.c_str()) != 0)
        error = errno;
    if (error) {
        Discard();
        return Refuse(ErrorFromErrno(error));
    }
    m_temporary.clear();
    const int folder = open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return TRUE;
}

void ReplacingFile::Discard()
{
    if (m_descriptor >= 0)
        close(std::exchange(m_descriptor, -1));
    if (!m_temporary.empty())
        unlink(m_temporary.c_str());
    m_temporary.clear();
}

}
