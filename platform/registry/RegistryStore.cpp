#include "platform/registry/RegistryStore.h"

#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/KnownFolders.h"
#include "platform/registry/AtomicFile.h"
#include "platform/registry/AutostartEntry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/StoreLock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace platform::registry {

namespace {

    // The options of a program take a few kilobytes; a file far larger was not written by the store.
    constexpr size_t MaxStoreBytes = 16u << 20;

}

bool RegistryStore::FileIdentity::operator==(const FileIdentity& other) const
{
    return path == other.path && exists == other.exists && device == other.device && inode == other.inode
        && size == other.size && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore store;
    return store;
}

std::string RegistryStore::FilePath()
{
    std::string configHome = ConfigHome();
    return configHome.empty() ? std::string() : configHome + "/vextor-mouse/registry";
}

RegistryStore::FileIdentity RegistryStore::Identify(const std::string& path)
{
    FileIdentity identity;
    identity.path = path;
    struct stat info { };
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim;
    return identity;
}

// The keys that always exist for the current user.
void RegistryStore::AddDefaultKeys(RegistryTree& tree)
{
    bool created = false;
    tree.Create(AutostartKeyPath, created);
}

void RegistryStore::Load(const std::string& path)
{
    m_tree = RegistryTree();
    // Taken before reading: a store replaced meanwhile then differs and is read again.
    m_loaded = Identify(path);
    // A FIFO or a device at the store's place gives the defaults, and the next change replaces it.
    const auto contents = ReadRegularFile(path, MaxStoreBytes);
    const bool tooLarge = !contents && GetLastError() == ERROR_FILE_TOO_LARGE;
    std::optional<RegistryTree> tree = contents ? ParseTree(*contents) : std::nullopt;
    if (tree) {
        m_tree = std::move(*tree);
    } else if (contents || tooLarge) {
        // Kept for inspection; the defaults take over.
        std::string aside = path + ".corrupt-" + std::to_string(std::time(nullptr));
        for (int attempt = 1; Identify(aside).exists; ++attempt)
            aside = path + ".corrupt-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(attempt);
        const FileIdentity damaged = m_loaded;
        if (std::rename(path.c_str(), aside.c_str()) == 0) {
            m_damaged.push_back({ path, aside, ERROR_SUCCESS });
        } else if (!(damaged == m_damagedLeft)) {
            // Noted once: every change reads the file again until one replaces it.
            m_damaged.push_back({ path, {}, ErrorFromErrno(errno) });
            m_damagedLeft = damaged;
        }
        m_loaded = Identify(path);
    }
    AddDefaultKeys(m_tree);
    m_initialised = true;
}

std::vector<DamagedStore> RegistryStore::TakeDamaged()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_damaged, {});
}

std::vector<DamagedStore> TakeDamagedStores() { return RegistryStore::Instance().TakeDamaged(); }

bool RegistryStore::IsOpen(const std::string& path) const { return m_initialised && m_loaded.path == path; }

// The first use of a store, under its exclusive lock: no writer is at work, so temporary files
// beside it are left from writers that died.
void RegistryStore::Open(const std::string& path, const StoreLock& exclusive)
{
    if (exclusive.Held())
        RemoveStaleTemporaries(path);
    Load(path);
}

void RegistryStore::Read(const std::function<void(const RegistryTree&)>& reader)
{
    std::lock_guard lock(m_lock);
    std::string path = FilePath();
    if (IsOpen(path)) {
        StoreLock shared(path, StoreLock::Mode::Shared);
        if (!(Identify(path) == m_loaded))
            Load(path);
    } else {
        Open(path, StoreLock(path, StoreLock::Mode::Exclusive));
    }
    reader(m_tree);
}

DWORD RegistryStore::Modify(const std::function<DWORD(RegistryTree&)>& change)
{
    std::lock_guard lock(m_lock);
    std::string path = FilePath();
    DWORD folderError
        = path.empty() ? ERROR_CANTWRITE : CreatePrivateFolder(std::filesystem::path(path).parent_path().string());
    StoreLock exclusive(path, StoreLock::Mode::Exclusive);
    // Read again whatever was loaded before: the change applies to the store as it is now.
    if (IsOpen(path))
        Load(path);
    else
        Open(path, exclusive);
    RegistryTree changed = m_tree;
    if (DWORD error = change(changed); error != ERROR_SUCCESS)
        return error;
    if (changed == m_tree)
        return ERROR_SUCCESS;
    if (folderError != ERROR_SUCCESS)
        return folderError;
    if (!exclusive.Held())
        return exclusive.Error();
    if (DWORD error = WriteFileAtomically(path, SerializeTree(changed)); error != ERROR_SUCCESS)
        return error;
    m_tree = std::move(changed);
    m_loaded = Identify(path);
    return ERROR_SUCCESS;
}

}
