/*
 * Replaces files so that readers see either the old or the new contents. WriteFileAtomically makes
 * sure the folder exists, fills a uniquely named temporary beside the target, flushes it and
 * renames it over the target. A process that dies in between leaves its temporary behind, and
 * RemoveStaleTemporaries recognises such leftovers by their name. Errors are returned as Windows
 * codes translated from errno.
 */
#include "platform/registry/AtomicFile.h"

#include "platform/base/WinError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace platform::registry {

namespace {

    class FileDescriptor {
    public:
        explicit FileDescriptor(int descriptor)
            : m_descriptor(descriptor)
        {
        }
        ~FileDescriptor()
        {
            if (m_descriptor >= 0)
                close(m_descriptor);
        }
        FileDescriptor(const FileDescriptor&) = delete;
        FileDescriptor& operator=(const FileDescriptor&) = delete;

        int Get() const { return m_descriptor; }
        // Gives up ownership, so the destructor does not close the same number again after the
        // caller has closed it.
        int Release() { return std::exchange(m_descriptor, -1); }

    private:
        int m_descriptor;
    };

    // write may accept only part of the data, so the loop drops what was written and goes on; a
    // call interrupted by a signal is repeated.
    bool WriteAll(int descriptor, std::string_view contents)
    {
        while (!contents.empty()) {
            ssize_t written = write(descriptor, contents.data(), contents.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            contents.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }

    // Falls back to ERROR_CANTWRITE when errno is 0, as after a write that returned zero without
    // an error.
    DWORD LastErrno() { return errno ? ErrorFromErrno(errno) : ERROR_CANTWRITE; }

    constexpr std::string_view TemporarySuffix = ".tmp-";
    // mkostemp replaces six X with letters and digits.
    constexpr size_t TemporaryUniqueLength = 6;

    bool IsTemporaryOf(std::string_view name, std::string_view target)
    {
        // The exact length rules out longer names: for the target "a.dat" it is 5 + 5 + 6 = 16, as
        // in "a.dat.tmp-x7Kq2Z".
        if (name.size() != target.size() + TemporarySuffix.size() + TemporaryUniqueLength || !name.starts_with(target))
            return false;
        name.remove_prefix(target.size());
        if (!name.starts_with(TemporarySuffix))
            return false;
        name.remove_prefix(TemporarySuffix.size());
        return std::all_of(name.begin(), name.end(),
            [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); });
    }

}

// An existing folder is accepted as it is; only one created here is restricted to its owner.
DWORD CreatePrivateFolder(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return ERROR_SUCCESS;
    std::filesystem::create_directories(folder, error);
    if (error)
        return ErrorFromErrno(error.value());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return ERROR_SUCCESS;
}

// Call it while no write to the same path is in progress, since a temporary still being filled
// matches too.
void RemoveStaleTemporaries(const std::string& path)
{
    std::filesystem::path target(path);
    std::string targetName = target.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code statusError;
        if (IsTemporaryOf(entry->path().filename().string(), targetName)
            && entry->symlink_status(statusError).type() == std::filesystem::file_type::regular)
            unlink(entry->path().c_str());
    }
}

DWORD WriteFileAtomically(const std::string& path, std::string_view contents)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (DWORD error = CreatePrivateFolder(folder.string()); error != ERROR_SUCCESS)
        return error;

    // Kept in the target's folder because rename cannot move a file between file systems.
    std::string temporary = path + std::string(TemporarySuffix) + std::string(TemporaryUniqueLength, 'X');
    FileDescriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (file.Get() < 0)
        return LastErrno();
    // Clears any older value, so LastErrno reports only what the steps below set.
    errno = 0;
    // The data is flushed before the rename, so that after a crash the new name does not refer to
    // incomplete contents. close is checked as well, because it can report a late write error.
    if (!WriteAll(file.Get(), contents) || fsync(file.Get()) != 0 || close(file.Release()) != 0) {
        // Read before unlink, which may change errno.
        DWORD failure = LastErrno();
        unlink(temporary.c_str());
        return failure;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        DWORD failure = LastErrno();
        unlink(temporary.c_str());
        return failure;
    }
    // Flushing the folder makes the rename itself durable. Its failure is ignored, as the new
    // contents are already in place.
    FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        fsync(directory.Get());
    return ERROR_SUCCESS;
}

}
