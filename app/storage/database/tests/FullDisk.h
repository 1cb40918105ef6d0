#pragma once

// While one lives, every write to the given file fails as on a full disk (ENOSPC): SQLite's file layer is given
// write calls that refuse that file, so a database meets the failure where a full disk meets it, its journal
// taking the changes while the file itself can take none; or, as on a disk full from the start, the journal
// refusing them too, so that the first change of a transaction fails. One at a time.
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

namespace databasetest {

class FullDisk {
public:
    enum class Journal { TakesChanges, Refuses };

    explicit FullDisk(const std::string& file, Journal journal = Journal::TakesChanges)
    {
        s_file = std::filesystem::weakly_canonical(file).string();
        s_journal = journal == Journal::Refuses ? s_file + "-journal" : std::string();
        m_vfs = sqlite3_vfs_find(nullptr);
        Replace("write", s_write, &Write);
        Replace("pwrite", s_pwrite, &PositionedWrite);
        Replace("pwrite64", s_pwrite64, &PositionedWrite64);
    }
    ~FullDisk()
    {
        for (const char* name : { "write", "pwrite", "pwrite64" })
            m_vfs->xSetSystemCall(m_vfs, name, nullptr);
        s_file.clear();
        s_journal.clear();
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    using WriteCall = ssize_t (*)(int, const void*, size_t);
    using PositionedWriteCall = ssize_t (*)(int, const void*, size_t, off_t);

    template <typename Call> void Replace(const char* name, Call& original, Call failing)
    {
        original = reinterpret_cast<Call>(m_vfs->xGetSystemCall(m_vfs, name));
        if (original)
            m_vfs->xSetSystemCall(m_vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(failing));
    }

    static bool Refused(int descriptor)
    {
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = readlink(link.c_str(), target, sizeof(target));
        const std::string written = length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
        if (written.empty() || (written != s_file && written != s_journal))
            return false;
        errno = ENOSPC;
        return true;
    }
    static ssize_t Write(int file, const void* data, size_t size)
    {
        return Refused(file) ? -1 : s_write(file, data, size);
    }
    static ssize_t PositionedWrite(int file, const void* data, size_t size, off_t offset)
    {
        return Refused(file) ? -1 : s_pwrite(file, data, size, offset);
    }
    static ssize_t PositionedWrite64(int file, const void* data, size_t size, off_t offset)
    {
        return Refused(file) ? -1 : s_pwrite64(file, data, size, offset);
    }

    sqlite3_vfs* m_vfs = nullptr;
    static inline std::string s_file;
    static inline std::string s_journal;
    static inline WriteCall s_write = nullptr;
    static inline PositionedWriteCall s_pwrite = nullptr;
    static inline PositionedWriteCall s_pwrite64 = nullptr;
};

}
