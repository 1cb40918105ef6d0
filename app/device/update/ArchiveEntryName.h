#pragma once

// Which archive entry names may be written under a folder: relative names that stay inside it.
#include "platform/base/CString.h"

// At most this many characters; a longer name is refused, never cut into another one.
constexpr int kMaxArchiveNameLength = 259;

// Refused: empty names, absolute names ("/", "\"), drive prefixes ("C:"), "." and ".." segments (both '/'
// and '\' separate segments), empty segments and control characters. A trailing separator marks a folder.
bool IsSafeArchiveName(const CString& name);
// The name with '\' as '/', the separator of the file system.
CString ArchivePathOf(const CString& name);
