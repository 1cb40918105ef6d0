/*
 * Chooses the process's screen from the environment and installs it: the headless one when asked
 * for, otherwise the X server that DISPLAY names. Open gives back nothing on success and the
 * display name that failed otherwise; NoDisplayText turns that same string into the message, so an
 * empty string must keep its meaning, that no name was given, in both.
 */
#include "app/window/ProgramDisplay.h"

#include "app/storage/settings/LanguageStrings.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/text/CodePage.h"
#include "platform/window/Display.h"
// Last: Xlib's macros (Status, None) would clash with the names above.
#include "platform/display/x11/X11Display.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// %1 the display's name.
constexpr int kNoServerTextId = 810;
constexpr int kNoDisplayNamedTextId = 811;
constexpr const wchar_t* kNoServerText
    = L"No display could be opened: no X server answers at DISPLAY=%1. The program needs an X server, or XWayland in "
      L"a Wayland session.";
constexpr const wchar_t* kNoDisplayNamedText
    = L"No display could be opened: DISPLAY is not set. The program needs an X server, or XWayland in a Wayland "
      L"session.";

}

namespace ProgramDisplay {

std::optional<std::string> Open()
{
    // Only the exact word counts: with "Headless" or "1" the start goes on to DISPLAY.
    if (const char* choice = std::getenv(kChoiceVariable); choice && std::strcmp(choice, kHeadless) == 0) {
        platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>(platform::HeadlessDisplay::Clock::Real));
        return std::nullopt;
    }
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY counts as an unset one, so both end in the text that names no display.
    if (!name || !*name)
        return std::string();
    std::unique_ptr<platform::x11::X11Display> display = platform::x11::X11Display::Open(name);
    if (!display)
        return std::string(name);
    platform::InstallDisplay(std::move(display));
    return std::nullopt;
}

CString NoDisplayText(const std::string& name)
{
    if (name.empty())
        return FilledLanguageText(kNoDisplayNamedTextId, kNoDisplayNamedText, {}, {});
    return FilledLanguageText(kNoServerTextId, kNoServerText, CString(platform::FromUtf8(name).c_str()), {});
}

}
