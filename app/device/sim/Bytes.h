#pragma once

#include <cstdint>
#include <vector>

namespace hidsim {

using Bytes = std::vector<std::uint8_t>;

}
