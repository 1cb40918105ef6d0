#pragma once

// Writing a file that a person chose: only a regular file, or a new one, is taken, and it is replaced whole or not at
// all.
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The path is resolved once, when it is opened: its folder is kept open, and what stands at its name there is
// checked. Open never waits on what it finds, so a FIFO or a device is refused at once (ERROR_ACCESS_DENIED), as is
// anything else that is not a regular file; a link is followed, and the file it names is replaced. The bytes go to a
// file without a name in that folder (a hidden temporary one where the file system has no such files), which Commit
// flushes and renames onto the checked name, once it has found there what it checked: a failure or a kill part way
// leaves the old file whole. A replaced file keeps its permissions; a new one gets 0666 less the umask. Each call gives
// TRUE, or FALSE with the last error set. What was not committed is removed at the end.
class ReplacingFile {
public:
    // The call that puts the file's bytes on its disk; tests give one that fails as a failing disk does.
    using SyncCall = int (*)(int descriptor);

    explicit ReplacingFile(SyncCall sync = nullptr);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    BOOL Open(const std::string& nativePath);
    BOOL Write(std::string_view bytes);
    BOOL Commit();

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };

    BOOL OpenTemporary(mode_t mode, bool replaces);
    // Gives the file written a temporary name in the folder, unless it has one: 0 or the errno.
    int NameTemporary();
    // ERROR_SUCCESS when the name still holds what was checked, or nothing.
    DWORD CheckUnchanged() const;
    void Discard();

    const SyncCall m_sync;
    int m_folder = -1;
    std::string m_name;
    // What stood at the name when it was checked; nothing for a new file.
    std::optional<Identity> m_replaced;
    int m_descriptor = -1;
    // Empty while the file written has no name.
    std::string m_temporary;
};

}
