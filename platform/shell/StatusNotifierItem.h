#pragma once

#include "platform/shell/TrayIcon.h"

#include <memory>

namespace platform {

// The icon as a StatusNotifierItem: its own connection to the session bus with a name of its own,
// registered with the desktop's StatusNotifierWatcher.
class StatusNotifierItem final : public TrayIcon {
public:
    // Nothing when no watcher with a registered host runs on the session bus.
    static std::unique_ptr<TrayIcon> Create(const TrayIconState& state);
    ~StatusNotifierItem() override;

    void Update(const TrayIconState& state) override;

    struct Connection;

private:
    explicit StatusNotifierItem(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> m_connection;
};

}
