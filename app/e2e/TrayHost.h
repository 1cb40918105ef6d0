#pragma once

// The notification area of a test's desktop: an XEmbed system tray (the owner of _NET_SYSTEM_TRAY_S0)
// on a panel at the bottom right of the screen, which docks the icons of the programs in a row, where
// the test's pointer reaches them as a person's does.
#include "app/e2e/Desktop.h"
#include "app/e2e/Waiting.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class TrayHost {
public:
    static constexpr int kIconSize = 24;

    explicit TrayHost(const Desktop& desktop);
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool Ready() const { return m_window != 0; }
    // The docked icons that still exist, after the dock requests that came in; each is mapped in the
    // row when it asks to be docked.
    std::vector<XWindow> Icons();
    // Waits until the number of docked icons is the count given.
    bool WaitForIcons(size_t count, std::chrono::milliseconds limit = kDefaultWait);

private:
    void Serve();
    void Dock(XWindow icon);

    _XDisplay* m_connection = nullptr;
    XWindow m_window = 0;
    unsigned long m_opcode = 0;
    std::vector<XWindow> m_icons;
};

}
