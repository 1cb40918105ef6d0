#pragma once

// The text form of a registry tree on disk: a header line, one line per key followed by one line
// per value of it, and a closing line with the CRC-32 of everything before it, so that a
// truncated or damaged file is recognised as a whole.
#include "platform/registry/RegistryTree.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::registry {

std::string SerializeTree(const RegistryTree& tree);
// Null when the text is not a complete, intact store.
std::optional<RegistryTree> ParseTree(std::string_view text);

}
