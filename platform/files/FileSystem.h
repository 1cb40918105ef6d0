#pragma once

// File and path functions of KERNEL32 and SHLWAPI. Paths use '/' and are UTF-8 on disk.
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

BOOL PathFileExistsW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);

namespace platform {
// The file-system form of a wide path.
std::string NativePath(LPCWSTR path);
// The bytes of a regular file of at most maxBytes, read to the end of the file that was opened (the path may name
// another one by then). The open never waits, so a FIFO or a device is refused at once, as is anything else that is
// not a regular file. Nothing when the file cannot be taken; the last error tells why: ERROR_FILE_NOT_FOUND,
// ERROR_DIRECTORY (a file where the path needs a folder), ERROR_ACCESS_DENIED (not a regular file, or no
// permission), ERROR_FILE_TOO_LARGE (also when it grows past the limit while it is read).
std::optional<std::string> ReadRegularFile(const std::string& nativePath, std::size_t maxBytes);
}
