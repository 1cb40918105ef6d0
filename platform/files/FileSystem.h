#pragma once

// File and path functions of KERNEL32 and SHLWAPI. Paths use '/' and are UTF-8 on disk.
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

BOOL PathFileExistsW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);

namespace platform {
// The file-system form of a wide path.
std::string NativePath(LPCWSTR path);
// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& nativePath);
}
