/*
 * Turns fractional text measurements into whole pixels, rounding up and padding the heights.
 */
#pragma once

// How measured text sizes become whole pixels.
#include <cmath>

namespace DUI {

inline bool HasFraction(double value) { return value != std::trunc(value); }

inline int RoundUpWidth(double width) { return static_cast<int>(width) + (HasFraction(width) ? 1 : 0); }

inline int OneLineTextHeight(double lineHeight)
{
    return HasFraction(lineHeight) ? static_cast<int>(lineHeight) + 4 : static_cast<int>(lineHeight) + 1;
}

inline int WrappedTextHeight(double lineHeight, double boundsHeight)
{
    // Line height 15.2 gives 17 and bounds 30.5 give 32, so the result is 37; bounds of 15.2 tie
    // at 17 and give 18.
    const int line = static_cast<int>(lineHeight + (HasFraction(lineHeight) ? 2 : 1));
    const int path = static_cast<int>(boundsHeight + (HasFraction(boundsHeight) ? 2 : 1));
    return path > line ? path + 5 : line + 1;
}

}
