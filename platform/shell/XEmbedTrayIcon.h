#pragma once

#include "platform/shell/TrayIcon.h"

#include <memory>

namespace platform {

// The icon as an XEmbed system-tray icon on the X display named by $DISPLAY: a small window of its own,
// docked with the tray manager that owns _NET_SYSTEM_TRAY_S<screen>, served by a thread of its own.
class XEmbedTrayIcon final : public TrayIcon {
public:
    // Nothing when there is no X display or no tray manager on it.
    static std::unique_ptr<TrayIcon> Create(const TrayIconState& state);
    ~XEmbedTrayIcon() override;

    void Update(const TrayIconState& state) override;

    struct Native;

private:
    explicit XEmbedTrayIcon(std::unique_ptr<Native> native);

    std::unique_ptr<Native> m_native;
};

}
