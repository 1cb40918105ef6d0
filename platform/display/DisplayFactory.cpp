/*
 * Opens the X display that DISPLAY names, or falls back to a headless one on real time when the
 * variable is unset or empty or opening fails.
 */
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/display/x11/X11Display.h"

#include <cstdlib>

namespace platform {

std::unique_ptr<Display> CreateDefaultDisplay()
{
    if (const char* name = std::getenv("DISPLAY"); name && *name) {
        if (auto display = x11::X11Display::Open(name))
            return display;
    }
    return std::make_unique<HeadlessDisplay>(HeadlessDisplay::Clock::Real);
}

}
