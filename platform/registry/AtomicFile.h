#pragma once

// Replacing a whole file so that a crash leaves either the old or the new contents.
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>

namespace platform::registry {

// Writes a uniquely named temporary file (mode 0600) beside the target, flushes it to disk, renames it over the target
// and flushes the folder, creating the folder (mode 0700) when missing. ERROR_SUCCESS or the error.
DWORD WriteFileAtomically(const std::string& path, std::string_view contents);

// Creates the folder (mode 0700) and its missing parents. ERROR_SUCCESS when it exists afterwards.
DWORD CreatePrivateFolder(const std::string& folder);

// Removes the temporary files that writers of path killed mid-write left beside it. Only safe
// while no writer of path is at work.
void RemoveStaleTemporaries(const std::string& path);

}
