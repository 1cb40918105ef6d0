/*
 * Opens a private session bus connection and, when its owner lets go, closes it before dropping
 * the reference. Without an address or a connection the result is null, for which unique_ptr runs
 * no deleter.
 */
#include "platform/shell/SessionBusConnection.h"

namespace platform {

void SessionBusClose::operator()(GDBusConnection* connection) const
{
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

GDBusConnection* OpenSessionBus()
{
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return nullptr;
    // The message bus flag makes GLib register with the bus, which gives the connection its unique
    // name.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address,
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    g_free(address);
    return connection;
}

}
