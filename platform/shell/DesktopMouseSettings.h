#pragma once

// The desktop's own mouse settings, opened by a fixed command for each desktop the layer knows: GNOME, KDE
// Plasma and Xfce, as XDG_CURRENT_DESKTOP names them. A desktop that is not one of these has no command.
namespace platform {

enum class MouseSettingsResult {
    Started,
    // XDG_CURRENT_DESKTOP names no desktop that the layer knows.
    UnknownDesktop,
    // The desktop's settings program could not be started.
    NotStarted,
};

MouseSettingsResult OpenDesktopMouseSettings();

}
