#include "platform/files/ReplacingFile.h"

#include "platform/base/WinError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr int kNameAttempts = 100;
// The program's own mark: only hidden files that bear it are taken for what an export of the program left.
constexpr std::string_view kTemporaryMark = ".vextor-tmp-";
constexpr size_t kUniqueLetters = 6;
constexpr long kUsualNameLimit = 255;
constexpr std::string_view kLetters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

BOOL Refuse(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

std::string UniqueLetters()
{
    std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    std::string letters;
    for (size_t i = 0; i < kUniqueLetters; ++i)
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
    const std::string suffix = std::string(kTemporaryMark) + UniqueLetters();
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

bool IsTemporaryName(std::string_view name)
{
    if (name.size() < 1 + kTemporaryMark.size() + kUniqueLetters || name.front() != '.')
        return false;
    const std::string_view letters = name.substr(name.size() - kUniqueLetters);
    return name.substr(name.size() - kUniqueLetters - kTemporaryMark.size()).starts_with(kTemporaryMark)
        && letters.find_first_not_of(kLetters) == std::string_view::npos;
}

// A file system without files that have no name, or a system that predates them.
bool UnnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino
        && (one.st_mode & S_IFMT) == (other.st_mode & S_IFMT);
}

// The lock that tells a hidden file in use: false only when another holds it. Where the file system has no locks the
// file goes unlocked, and no later export removes it.
bool Lock(int descriptor) { return flock(descriptor, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

}

namespace platform {

ReplacingFile::ReplacingFile(Fault fault)
    : m_fault(std::move(fault))
{
}

ReplacingFile::~ReplacingFile() { Discard(); }

template <typename Call> auto ReplacingFile::Run(Step step, Call call) const
{
    if (m_fault) {
        if (const int error = m_fault(step)) {
            errno = error;
            return decltype(call())(-1);
        }
    }
    return call();
}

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
        return Refuse(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    m_name = std::move(name);
    RemoveLeftovers();

    m_checked = openat(m_folder, m_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat found { };
    if (m_checked < 0 || fstat(m_checked, &found) != 0) {
        const int error = errno;
        if (error == ENOENT && m_checked < 0)
            return OpenTemporary(kNewFileMode, false);
        Discard();
        return Refuse(ErrorFromErrno(error));
    }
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
    const bool same = fstat(existing, &opened) == 0 && SameFile(opened, found);
    close(existing);
    if (!same) {
        Discard();
        return Refuse(ERROR_ACCESS_DENIED);
    }
    return OpenTemporary(opened.st_mode & 07777, true);
}

BOOL ReplacingFile::OpenTemporary(mode_t mode, bool replaces)
{
    // A file without a name leaves nothing behind when the program is killed before it is named.
    m_descriptor
        = Run(Step::OpenUnnamed, [&] { return openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
    if (m_descriptor < 0) {
        const int error = UnnamedFilesUnsupported(errno) ? OpenNamedTemporary(mode) : errno;
        if (error) {
            Discard();
            return Refuse(ErrorFromErrno(error));
        }
    }
    // The umask applies to a new file, not to the permissions the replaced one had. The file was made with no more
    // than those: where the file system cannot take them (FAT, exFAT), it keeps the ones that file system gives.
    if (replaces)
        Run(Step::CopyMode, [&] { return fchmod(m_descriptor, mode); });
    return TRUE;
}

int ReplacingFile::OpenNamedTemporary(mode_t mode)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = TemporaryName(m_name, m_folder);
        const int descriptor = Run(Step::OpenNamed, [&] {
            return openat(m_folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        });
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // Another export removing what it took for a leftover may have come between the make and the lock.
        struct stat made { };
        struct stat named { };
        if (Lock(descriptor) && fstat(descriptor, &made) == 0
            && fstatat(m_folder, temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(made, named)) {
            m_descriptor = descriptor;
            m_temporary = std::move(temporary);
            return 0;
        }
        close(descriptor);
    }
    return EEXIST;
}

BOOL ReplacingFile::Write(std::string_view bytes)
{
    if (m_descriptor < 0)
        return Refuse(ERROR_INVALID_HANDLE);
    while (!bytes.empty()) {
        const ssize_t written = Run(Step::Write, [&] { return write(m_descriptor, bytes.data(), bytes.size()); });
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
    if (Run(Step::Sync, [&] { return fsync(m_descriptor); }) != 0)
        error = errno;
    if (!error)
        error = NameTemporary();
    // The lock outlives the descriptor written through, whose close may still tell a failed write.
    if (!error && (m_lockHolder = dup(m_descriptor)) < 0)
        error = errno;
    if (Run(Step::Close, [&] { return close(std::exchange(m_descriptor, -1)); }) != 0 && !error)
        error = errno;
    DWORD refusal = error ? ErrorFromErrno(error) : CheckUnchanged();
    if (refusal == ERROR_SUCCESS
        && Run(Step::Rename, [&] { return renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()); }) != 0)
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
    // Locked before it has a name, so that no other export ever finds it unlocked.
    Lock(m_descriptor);
    // Without the capability that AT_EMPTY_PATH asks for, the descriptor's entry in /proc names the file.
    const std::string entry = "/proc/self/fd/" + std::to_string(m_descriptor);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string temporary = TemporaryName(m_name, m_folder);
        const int linked = Run(Step::Link, [&] {
            int result = linkat(m_descriptor, "", m_folder, temporary.c_str(), AT_EMPTY_PATH);
            if (result != 0 && (errno == ENOENT || errno == EPERM))
                result = linkat(AT_FDCWD, entry.c_str(), m_folder, temporary.c_str(), AT_SYMLINK_FOLLOW);
            return result;
        });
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
    if (m_checked < 0)
        return ERROR_ALREADY_EXISTS;
    // Held open since, the checked file keeps its number; one that lost its last name may have given it to another.
    struct stat held { };
    const bool same = fstat(m_checked, &held) == 0 && held.st_nlink > 0 && SameFile(held, now);
    return same ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

void ReplacingFile::RemoveLeftovers() const
{
    const int listing = openat(m_folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!folder) {
        if (listing >= 0)
            close(listing);
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        struct stat seen { };
        if (!IsTemporaryName(name) || fstatat(m_folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
            || seen.st_uid != geteuid())
            continue;
        const int leftover = openat(m_folder, name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (leftover < 0)
            continue;
        // Unlocked, no export holds it: its own was ended before it could finish or remove it.
        struct stat opened { };
        struct stat named { };
        if (fstat(leftover, &opened) == 0 && SameFile(opened, seen) && flock(leftover, LOCK_EX | LOCK_NB) == 0
            && fstatat(m_folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, named))
            unlinkat(m_folder, name, 0);
        close(leftover);
    }
    closedir(folder);
}

void ReplacingFile::Discard()
{
    // Removed while its lock is still held, so that no other export takes it meanwhile.
    if (!m_temporary.empty())
        unlinkat(m_folder, m_temporary.c_str(), 0);
    m_temporary.clear();
    if (m_descriptor >= 0)
        close(std::exchange(m_descriptor, -1));
    if (m_lockHolder >= 0)
        close(std::exchange(m_lockHolder, -1));
    if (m_checked >= 0)
        close(std::exchange(m_checked, -1));
    if (m_folder >= 0)
        close(std::exchange(m_folder, -1));
    m_name.clear();
}

}
