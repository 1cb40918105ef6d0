#pragma once

// The current user's registry tree and its file, shared with other processes through the
// store's lock: a read loads the file again when another process replaced it, a change always
// starts from the file as it is and replaces it before the lock is released.
#include "platform/registry/DamagedStore.h"
#include "platform/registry/RegistryTree.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace platform::registry {

class StoreLock;

class RegistryStore {
public:
    static RegistryStore& Instance();

    // $XDG_CONFIG_HOME/vextor-mouse/registry; empty when there is no home folder.
    static std::string FilePath();

    // Runs the reader on the current tree, under the store's lock.
    void Read(const std::function<void(const RegistryTree&)>& reader);
    // Runs the change on a copy of the tree; when it succeeds and changed something the copy is
    // written to the file and becomes current. Returns the change's error, else the write's.
    DWORD Modify(const std::function<DWORD(RegistryTree&)>& change);
    std::vector<DamagedStore> TakeDamaged();

private:
    struct FileIdentity {
        std::string path;
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {};

        bool operator==(const FileIdentity& other) const;
    };

    static FileIdentity Identify(const std::string& path);
    static void AddDefaultKeys(RegistryTree& tree);
    bool IsOpen(const std::string& path) const;
    void Open(const std::string& path, const StoreLock& exclusive);
    void Load(const std::string& path);

    std::mutex m_lock;
    RegistryTree m_tree;
    FileIdentity m_loaded;
    bool m_initialised = false;
    std::vector<DamagedStore> m_damaged;
    // The damaged store that could not be moved, as last noted.
    FileIdentity m_damagedLeft;
};

}
