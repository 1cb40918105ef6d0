#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hidsim {

// A simulated device's interfaces, as (interface number, hidraw path).
using InterfacePaths = std::vector<std::pair<int, std::string>>;

// Plugging and unplugging tell the program's windows registered for device notices, as the desktop's
// device manager does for a real mouse. Called without the bus lock: the windows may enumerate at once.
void AnnouncePlugged(std::uint16_t vendorId, std::uint16_t productId, const InterfacePaths& interfaces);
void AnnounceUnplugged(std::uint16_t vendorId, std::uint16_t productId, const InterfacePaths& interfaces);

}
