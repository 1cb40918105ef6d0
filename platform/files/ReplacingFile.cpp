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
constexpr long kUsualNameLimit = 255;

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

// A hidden name beside the file's, within the folder's limit on names: a long name is cut, between characters.
std::string TemporaryName(const std::string& name, int folder)
{
    const std::string suffix = ".tmp-" + UniqueLetters();
    long limit = fpathconf(folder, _PC_NAME_MAX);
    if (limit <= 0)
        limit = kUsualNameLimit;
    size_t kept = name.size();
    const size_t room = static_cast<size_t>(limit) - 1 - suffix.size();
    if (kept > room) {
        kept = room;
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept;
    }
    return "." + name.substr(0, kept) + suffix;
}

// A file system without files that have no name, or a system that predates them.
bool UnnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}

namespace platform {

ReplacingFile::ReplacingFile(SyncCall sync)
    : m_sync(sync ? sync : ::fsync)
{
}

ReplacingFile::~ReplacingFile() { Discard(); }

BOOL ReplacingFile::Open(const std::string& nativePath)
{
    Discard();
    // The one resolution of the path: from here on only the folder it gives is used, by the name it gives.
    std::string path = nativePath;
    char resolved[PATH_MAX];
    const bool exists = realpath(nativePath.c_str(), resolved) != nullptr;
    if (exists)
        path = resolved;
    else if (errno != ENOENT)
        return Refuse(ErrorFromErrno(errno));
    std::string name = NameOf(path);
    if (name.empty() || name == "." || name == "..")
        return Refuse(ERROR_ACCESS_DENIED);
    m_folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return Refuse(ErrorFromErrno(errno));
    m_name = std::move(name);

    struct stat found { };
    if (fstatat(m_folder, m_name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error == ENOENT)
            return OpenTemporary(kNewFileMode, false);
        Discard();
        return Refuse(ErrorFromErrno(error));
    }
    m_replaced = Identity { found.st_dev, found.st_ino };
    // A link that leads nowhere is replaced by the file, as a missing file would be.
    if (S_ISLNK(found.st_mode) && !exists)
        return OpenTemporary(kNewFileMode, false);
    // A FIFO, a device, a folder, or a link put in place of the resolved name since: nothing is opened.
    if (!S_ISREG(found.st_mode)) {
        Discard();
        return Refuse(ERROR_ACCESS_DENIED);
    }
    // Opened only to learn that it may be written; without O_NONBLOCK a FIFO put there since would wait for a reader.
    const int existing = openat(m_folder, m_name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (existing < 0) {
        const int error = errno;
        Discard();
        return Refuse(error == ELOOP || error == ENXIO || error == ENODEV || error == EISDIR ? ERROR_ACCESS_DENIED
                                                                                             : ErrorFromErrno(error));
    }
    struct stat opened { };
    const bool same = fstat(existing, &opened) == 0 && S_ISREG(opened.st_mode)
        && Identity { opened.st_dev, opened.st_ino } == *m_replaced;
    close(existing);
    if (!same) {
        Discard();
        return Refuse(ERROR_ACCESS_DENIED);
    }
    return OpenTemporary(opened.st_mode & 07777, true);
}

BOOL ReplacingFile::OpenTemporary(mode_t mode, bool replaces)
{
    // A file without a name leaves nothing behind when the program is killed before its rename.
    m_descriptor = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (m_descriptor < 0 && !UnnamedFilesUnsupported(errno)) {
        const int error = errno;
        Discard();
        return Refuse(ErrorFromErrno(error));
    }
    for (int attempt = 0; m_descriptor < 0 && attempt < kNameAttempts; ++attempt) {
        std::string temporary = TemporaryName(m_name, m_folder);
        m_descriptor = openat(m_folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (m_descriptor >= 0) {
            m_temporary = std::move(temporary);
        } else if (errno != EEXIST) {
            const int error = errno;
            Discard();
            return Refuse(ErrorFromErrno(error));
        }
    }
    if (m_descriptor < 0) {
        Discard();
        return Refuse(ERROR_ALREADY_EXISTS);
    }
    // The umask applies to a new file, not to the permissions the replaced one had.
    if (replaces && fchmod(m_descriptor, mode) != 0) {
        const int error = errno;
        Discard();
        return Refuse(ErrorFromErrno(error));
    }
    return TRUE;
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
    if (m_sync(m_descriptor) != 0)
        error = errno;
    if (!error)
        error = NameTemporary();
    if (close(std::exchange(m_descriptor, -1)) != 0 && !error)
        error = errno;
    DWORD refusal = error ? ErrorFromErrno(error) : CheckUnchanged();
    if (refusal == ERROR_SUCCESS && renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0)
        refusal = ErrorFromErrno(errno);
    if (refusal != ERROR_SUCCESS) {
        Discard();
        return Refuse(refusal);
    }
    m_temporary.clear();
    fsync(m_folder);
    Discard();
    return TRUE;
}

int ReplacingFile::NameTemporary()
{
    if (!m_temporary.empty())
        return 0;
    // Without the capability that AT_EMPTY_PATH asks for, the descriptor's entry in /proc names the file.
    const std::string entry = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = TemporaryName(m_name, m_folder);
        int linked = linkat(m_descriptor, "", m_folder, temporary.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && (errno == ENOENT || errno == EPERM))
            linked = linkat(AT_FDCWD, entry.c_str(), m_folder, temporary.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) {
            m_temporary = std::move(temporary);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

DWORD ReplacingFile::CheckUnchanged() const
{
    struct stat now { };
    if (fstatat(m_folder, m_name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? ERROR_SUCCESS : ErrorFromErrno(errno);
    return m_replaced == Identity { now.st_dev, now.st_ino } ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

void ReplacingFile::Discard()
{
    if (m_descriptor >= 0)
        close(std::exchange(m_descriptor, -1));
    if (!m_temporary.empty())
        unlinkat(m_folder, m_temporary.c_str(), 0);
    m_temporary.clear();
    if (m_folder >= 0)
        close(std::exchange(m_folder, -1));
    m_name.clear();
    m_replaced.reset();
}

}
