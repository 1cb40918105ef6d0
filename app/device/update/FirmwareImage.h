#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <optional>
#include <vector>

// The image of a firmware package; nothing when the file is missing, not a plain file, empty, or larger
// than the bootloader's block index can reach.
std::optional<std::vector<std::uint8_t>> ReadFirmwareImage(const CString& path);
