#pragma once

// The simulated devices' stored state as text: one "key=value" line per fact, keys in order, each key a
// dotted path that starts with the device's name ("wired.setting.dpi_stages=0500..."). The control socket's
// dump and the state file that survives a restart are both in this form.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hidsim {

using StateMap = std::map<std::string, std::string>;

std::string FormatState(const StateMap& state);
// False with the line's number and problem when a line is not "key=value" with a key of letters, digits,
// '_', '-' and '.'.
bool ParseState(std::string_view text, StateMap& state, std::string& error);

// Bytes as lower-case hexadecimal digits, two per byte, and back (nothing for odd lengths or other
// characters).
std::string ToHex(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text);

// A decimal value of a key within [low, high]; nothing when the key is missing or holds anything else.
std::optional<int> StateNumber(const StateMap& state, const std::string& key, int low, int high);

}
