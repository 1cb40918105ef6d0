#pragma once

// A small icon with known pixels, loaded the way the program loads its own (from an .ico file).
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

namespace testing_support {

// 4 x 4 pixels, 0xAARRGGBB straight alpha, rows top-down.
const std::vector<std::uint32_t>& TestIconPixels();
HICON LoadTestIcon();
// Saves 0xRRGGBB pixels, rows top-down, as a PNG file beside the test program in the build folder, to be looked at.
void WritePng(const char* name, const std::vector<std::uint32_t>& pixels, int width, int height);

}
