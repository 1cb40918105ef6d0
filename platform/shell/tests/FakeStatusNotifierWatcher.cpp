/*
 * Acts as the desktop's tray watcher on the bus. Items register through OnMethodCall, which
 * appends their service names to a list. Items() hands the test a copy of that list, and
 * OnGetProperty serves it to bus clients, all under one mutex. ItemProperty and CallItem go the
 * other way: over the same connection they call a registered item as a panel would.
 */
#include "FakeStatusNotifierWatcher.h"

namespace testing_support {

namespace {

    constexpr char kWatcherIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)xml";

}

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(bool hostRegistered)
    : m_hostRegistered(hostRegistered)
{
    RunOnThread([this] {
        m_exported = Export("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kWatcherIntrospection);
    });
}

std::vector<std::string> FakeStatusNotifierWatcher::Items()
{
    std::lock_guard guard(m_mutex);
    return m_items;
}

void FakeStatusNotifierWatcher::OnMethodCall(
    const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
{
    if (method == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        // "&s" only borrows the string from the parameters; push_back copies it, so the record
        // outlives the message and nothing needs freeing.
        g_variant_get(parameters, "(&s)", &service);
        std::lock_guard guard(m_mutex);
        m_items.push_back(service);
    }
    // Both methods have no output arguments, so a null value, the empty tuple, is the right reply.
    // It is sent after the name is recorded, so a caller that has its reply is already in Items().
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* FakeStatusNotifierWatcher::OnGetProperty(const std::string& property)
{
    if (property == "IsStatusNotifierHostRegistered")
        return g_variant_new_boolean(m_hostRegistered);
    if (property == "ProtocolVersion")
        return g_variant_new_int32(0);
    if (property == "RegisteredStatusNotifierItems") {
        std::lock_guard guard(m_mutex);
        GVariantBuilder items;
        g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
        for (const std::string& item : m_items)
            g_variant_builder_add(&items, "s", item.c_str());
        return g_variant_builder_end(&items);
    }
    return nullptr;
}

GVariant* FakeStatusNotifierWatcher::ItemProperty(const std::string& item, const std::string& property)
{
    // The "(v)" reply type turns any other reply into an error, so the unpacking below can rely on
    // it. An error or five seconds without an answer gives null.
    GVariant* reply = g_dbus_connection_call_sync(Connection(), item.c_str(), "/StatusNotifierItem",
        "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", property.c_str()),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // "v" yields a new reference to the inner value, which outlives the reply and which the caller
    // must unref.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

bool FakeStatusNotifierWatcher::CallItem(const std::string& item, const std::string& method, GVariant* parameters)
{
    GVariant* reply
        = g_dbus_connection_call_sync(Connection(), item.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem",
            method.c_str(), parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

}
