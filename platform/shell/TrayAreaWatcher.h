#pragma once

// Watches the desktop for a notification area to come after a program found none: a StatusNotifierWatcher
// whose host registers on the session bus, or a system tray that takes the XEmbed manager selection (and says
// so with its MANAGER message). When one comes, every top-level window hears "TaskbarCreated", as the shell
// tells them when its taskbar starts, and may add its icon.
#include <memory>

namespace platform {

class TrayAreaWatcher {
public:
    // Watches the session bus and the X display of the environment; null when it can watch neither.
    static std::unique_ptr<TrayAreaWatcher> Start();
    ~TrayAreaWatcher();
    TrayAreaWatcher(const TrayAreaWatcher&) = delete;
    TrayAreaWatcher& operator=(const TrayAreaWatcher&) = delete;

    struct BusSide;
    struct DisplaySide;

private:
    TrayAreaWatcher(std::unique_ptr<BusSide> bus, std::unique_ptr<DisplaySide> display);

    std::unique_ptr<BusSide> m_bus;
    std::unique_ptr<DisplaySide> m_display;
};

}
