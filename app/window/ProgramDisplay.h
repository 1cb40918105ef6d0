#pragma once

#include "platform/base/CString.h"

#include <optional>
#include <string>

// The screen the program shows its windows on: the X server that $DISPLAY names (XWayland in a Wayland session),
// or the headless screen when $VEXTOR_DISPLAY is "headless", which only tests choose. Without either nothing can
// be shown: the start ends, saying why, before it takes the single-instance lock or makes anything.
namespace ProgramDisplay {

inline constexpr const char* kChoiceVariable = "VEXTOR_DISPLAY";
inline constexpr const char* kHeadless = "headless";

// Installs the screen; when there is none, the display it could not open ("" when DISPLAY is not set).
std::optional<std::string> Open();
// What a start without a display says, in the current language.
CString NoDisplayText(const std::string& name);

}
