#pragma once

// Writing a file that a person chose: only a regular file, or a new one, is taken, and it is replaced whole or not at
// all.
#include "platform/base/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The path is resolved once, when it is opened: its folder is kept open, and what stands at its name there is
// checked and held open until the end, so that nothing put at the name since can pass for it. Open never waits on
// what it finds, so a FIFO or a device is refused at once (ERROR_ACCESS_DENIED), as is anything else that is not a
// regular file; a link is followed, and the file it names is replaced. The bytes go to a file without a name in that
// folder, or, where the file system has no such files, to a hidden one named after the file with the program's mark
// ".vextor-tmp-" and six letters, locked while it is written. Commit flushes it and puts it at the name once it has
// found there what it checked: a failure or a kill part way leaves the old file whole. Each Open removes the hidden
// files of that mark that no export holds locked any more: what a killed export left in the folder goes with the next
// one, and other programs' files are left alone. A replaced file keeps its
// permissions where the file system keeps any; a new one gets 0666 less the umask. Each call gives TRUE, or FALSE with
// the last error set. What was not committed is removed at the end.
class ReplacingFile {
public:
    // The system calls that change something, in their order.
    enum class Step { OpenUnnamed, OpenNamed, CopyMode, Write, Sync, Link, Close, Rename };
    // Asked before each step: 0 lets its call run, an errno fails it as the call would. Tests fail a step with it, or
    // end the process there as a kill would.
    using Fault = std::function<int(Step)>;

    explicit ReplacingFile(Fault fault = {});
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    BOOL Open(const std::string& nativePath);
    BOOL Write(std::string_view bytes);
    BOOL Commit();

private:
    BOOL OpenTemporary(mode_t mode, bool replaces);
    // Opens the hidden file, locked, under a name no other has: 0 or the errno.
    int OpenNamedTemporary(mode_t mode);
    // Gives the file written a hidden name in the folder, unless it has one: 0 or the errno.
    int NameTemporary();
    // ERROR_SUCCESS when the name still holds what was checked, or nothing.
    DWORD CheckUnchanged() const;
    // The hidden files of earlier exports into the folder that nothing holds any more.
    void RemoveLeftovers() const;
    template <typename Call> auto Run(Step step, Call call) const;
    void Discard();

    const Fault m_fault;
    int m_folder = -1;
    std::string m_name;
    // What stood at the name when it was checked, held until the end; none for a new file.
    int m_checked = -1;
    int m_descriptor = -1;
    // Keeps the hidden file's lock once the file written is closed.
    int m_lockHolder = -1;
    // Empty while the file written has no name.
    std::string m_temporary;
};

}
