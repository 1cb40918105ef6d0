#pragma once

// A session bus connection of the caller's own: the shared one would end the process if the bus went away.
#include <gio/gio.h>

#include <memory>

namespace platform {

struct SessionBusClose {
    void operator()(GDBusConnection* connection) const;
};
using SessionBusConnection = std::unique_ptr<GDBusConnection, SessionBusClose>;

// Null without a session bus.
GDBusConnection* OpenSessionBus();

}
