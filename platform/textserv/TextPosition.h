#pragma once

#include "platform/base/WinTypes.h"

#include <algorithm>
#include <cstddef>

namespace platform::textserv {

// A character position of a message: a negative one means the end of the text.
inline std::size_t ClampedPosition(LONG value, std::size_t length)
{
    return value < 0 ? length : std::min(static_cast<std::size_t>(value), length);
}

}
