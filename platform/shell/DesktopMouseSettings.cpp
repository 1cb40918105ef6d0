/*
 * Picks a settings program from a fixed table by the desktop names in the environment and starts
 * it detached. The lookup yields a table row or null, and the row becomes the argument vector.
 * Success means that the program was launched; its later exit code is not looked at.
 */
#include "platform/shell/DesktopMouseSettings.h"

#include "platform/shell/ChildProcess.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

    struct DesktopCommand {
        // A name XDG_CURRENT_DESKTOP lists for the desktop, in upper case.
        const char* desktop;
        const char* program;
        // Null for a program that takes none.
        const char* argument;
    };

    constexpr DesktopCommand kCommands[] = {
        { "GNOME", "gnome-control-center", "mouse" },
        { "KDE", "systemsettings", "kcm_mouse" },
        { "XFCE", "xfce4-mouse-settings", nullptr },
    };

    std::string Upper(std::string text)
    {
        // The parameter is unsigned char because toupper is undefined for negative values, which a
        // plain char may hold for bytes above 127.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text;
    }

    // The first of the desktops the variable lists (colon-separated, most specific first) that has a command.
    const DesktopCommand* KnownDesktop()
    {
        const char* current = std::getenv("XDG_CURRENT_DESKTOP");
        if (!current)
            return nullptr;
        std::stringstream names(current);
        // The order of the variable decides, not that of the table. For "ubuntu:GNOME" the first
        // name matches no row and the second selects gnome-control-center. The returned pointer
        // stays valid because the table has static storage.
        for (std::string name; std::getline(names, name, ':');) {
            for (const DesktopCommand& command : kCommands) {
                if (Upper(name) == command.desktop)
                    return &command;
            }
        }
        return nullptr;
    }

}

MouseSettingsResult OpenDesktopMouseSettings()
{
    const DesktopCommand* command = KnownDesktop();
    if (!command)
        return MouseSettingsResult::UnknownDesktop;
    std::vector<std::string> arguments { command->program };
    // A null argument must not reach the vector, as a std::string cannot be built from a null
    // pointer.
    if (command->argument)
        arguments.emplace_back(command->argument);
    return ChildProcess::StartDetached(arguments) ? MouseSettingsResult::Started : MouseSettingsResult::NotStarted;
}

}
