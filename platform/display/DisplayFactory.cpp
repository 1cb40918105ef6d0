#include "platform/display/headless/HeadlessDisplay.h"

namespace platform {

// Only the headless display is built so far; the X11 display takes over here when $DISPLAY is set.
std::unique_ptr<Display> CreateDefaultDisplay() { return std::make_unique<HeadlessDisplay>(); }

}
