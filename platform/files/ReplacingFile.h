#pragma once

// Writing a file that a person chose: only a regular file, or a new one, is taken, and it is replaced whole or not at
// all.
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

namespace platform {

// The bytes go to a hidden temporary file beside the target, which Commit flushes and renames over it: a failure or
// a kill part way leaves the old file whole. Open never waits on what it finds at the path, so a FIFO or a device is
// refused at once (ERROR_ACCESS_DENIED), as is anything else that is not a regular file; a link is followed, and the
// file it names is replaced. A replaced file keeps its permissions; a new one gets 0666 less the umask. Each call
// gives TRUE, or FALSE with the last error set. What was not committed is removed at the end.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    BOOL Open(const std::string& nativePath);
    BOOL Write(std::string_view bytes);
    BOOL Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
};

}
