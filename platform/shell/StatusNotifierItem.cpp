/*
 * Exports a tray icon as a D-Bus object and keeps the desktop's watcher informed of it. Create
 * sets up a Connection on the bus thread, in the order object, name, watcher subscription, and
 * then registers the name from the calling thread. From then on the desktop reads properties and
 * calls click methods on the bus thread, and each callback works on a snapshot of the locked
 * state. Update replaces that state first and emits change signals afterwards. Destruction returns
 * to the bus thread, where the callbacks run.
 */
#include "platform/shell/StatusNotifierItem.h"

#include "platform/base/Thread.h"
#include "platform/shell/SessionBusConnection.h"
#include "platform/shell/ShellBusThread.h"
#include "platform/window/Messages.h"

#include <gio/gio.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace platform {

namespace {

    constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
    constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
    constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
    constexpr char kItemPath[] = "/StatusNotifierItem";
    constexpr int kCallTimeoutMs = 5000;
    // RequestName's reply when the caller has become the name's primary owner; Create gives up on
    // any other.
    constexpr guint32 kNameOwned = 1;
    // RequestName flag: fail at once instead of waiting in line for a name that another connection
    // holds.
    constexpr guint32 kDoNotQueue = 4;

    // GDBus checks incoming calls and property reads against this description before they reach
    // the handlers, so a new property or method needs an entry here as well as a branch there,
    // with the same type.
    constexpr char kIntrospection[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
  </interface>
</node>)xml";

    // Parsed once and kept, as registrations refer to its first interface.
    GDBusNodeInfo* ItemDescription()
    {
        static GDBusNodeInfo* description = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        return description;
    }

    // a(iiay): the icon at one size, ARGB32 in network byte order.
    GVariant* PixmapArray(const TrayIconState& state)
    {
        GVariantBuilder pixmaps;
        g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
        // Without pixels the array stays empty but keeps its type, so the property can still be
        // answered.
        if (!state.iconPixels.empty()) {
            std::vector<guint8> bytes;
            bytes.reserve(state.iconPixels.size() * 4);
            // Shifting the high byte out first gives network order whatever the host's own order
            // is: 0x80FF2010 becomes 80 FF 20 10.
            for (std::uint32_t pixel : state.iconPixels) {
                bytes.push_back(static_cast<guint8>(pixel >> 24));
                bytes.push_back(static_cast<guint8>(pixel >> 16));
                bytes.push_back(static_cast<guint8>(pixel >> 8));
                bytes.push_back(static_cast<guint8>(pixel));
            }
            // The @ takes the byte array as a finished GVariant, whose floating reference the
            // builder takes over. The array holds its own copy of the bytes, so the vector may go.
            g_variant_builder_add(&pixmaps, "(ii@ay)", state.iconWidth, state.iconHeight,
                g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1));
        }
        return g_variant_builder_end(&pixmaps);
    }

    // A watcher can run without any panel that shows its items, so its property is asked for and
    // not just its presence. No reply, or a value that is not a boolean, counts as no host, and
    // the call does not start a watcher by itself.
    bool HostIsRegistered(GDBusConnection* connection)
    {
        GVariant* reply
            = g_dbus_connection_call_sync(connection, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                "Get", g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
        if (!reply)
            return false;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        bool registered = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        return registered;
    }

    // Blocks for up to kCallTimeoutMs and takes over floating parameters. On success a reply that
    // was asked for belongs to the caller, who must unref it; on failure *reply is left as it was.
    bool Call(GDBusConnection* connection, const char* destination, const char* path, const char* interface,
        const char* method, GVariant* parameters, const GVariantType* replyType, GVariant** reply = nullptr)
    {
        GVariant* result = g_dbus_connection_call_sync(connection, destination, path, interface, method, parameters,
            replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
        if (!result)
            return false;
        if (reply)
            *reply = result;
        else
            g_variant_unref(result);
        return true;
    }

}

// The item's bus side; its members are used on the bus thread, the state also by callers under the lock.
struct StatusNotifierItem::Connection {
    GDBusConnection* bus = nullptr;
    // 0 means not made yet, here and for the subscription; the destructor tests both, so a
    // Connection abandoned halfway through Create can be destroyed.
    guint registration = 0;
    guint watcherSubscription = 0;
    // Set before the watcher subscription is made and not changed afterwards, which is why it is
    // read without the lock.
    std::string name;
    // Guards state, which Update writes from the caller's thread.
    std::mutex mutex;
    TrayIconState state;

    ~Connection()
    {
        // The callbacks hold this object as a bare pointer, so subscription and object must go
        // before its memory does. Doing this on the bus thread means that no callback is running
        // meanwhile.
        if (watcherSubscription)
            g_dbus_connection_signal_unsubscribe(bus, watcherSubscription);
        if (registration)
            g_dbus_connection_unregister_object(bus, registration);
        // Closing releases the name, which is how the watcher learns that the item is gone.
        if (bus)
            SessionBusClose()(bus);
    }

    // Hands out a copy, so that the lock is not held while a callback posts messages or builds its
    // answer.
    TrayIconState Snapshot()
    {
        std::lock_guard guard(mutex);
        return state;
    }

    // One call stands for a whole click, which the window hears as press and release: ContextMenu
    // for an icon with id 7 posts the callback message twice with wParam 7, first with lParam
    // WM_RBUTTONDOWN, then WM_RBUTTONUP. The coordinates are not passed on.
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
        GDBusMethodInvocation* invocation, gpointer data)
    {
        TrayIconState current = static_cast<Connection*>(data)->Snapshot();
        std::string_view called(method);
        if (called == "Activate") {
            ReportTrayClick(current, WM_LBUTTONDOWN);
            ReportTrayClick(current, WM_LBUTTONUP);
        } else if (called == "SecondaryActivate") {
            ReportTrayClick(current, WM_MBUTTONDOWN);
            ReportTrayClick(current, WM_MBUTTONUP);
        } else if (called == "ContextMenu") {
            ReportTrayClick(current, WM_RBUTTONDOWN);
            ReportTrayClick(current, WM_RBUTTONUP);
        }
        // Each invocation has to be completed once, also for Scroll, which posts nothing; null is
        // the empty result that the described methods have.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    // Returns floating values, which GDBus takes over. Their types must match those in
    // kIntrospection.
    static GVariant* OnGetProperty(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**, gpointer data)
    {
        TrayIconState current = static_cast<Connection*>(data)->Snapshot();
        std::string_view name(property);
        if (name == "Category")
            return g_variant_new_string("ApplicationStatus");
        if (name == "Id")
            return g_variant_new_string(program_invocation_short_name);
        if (name == "Title")
            return g_variant_new_string(current.tip.c_str());
        if (name == "Status")
            return g_variant_new_string("Active");
        if (name == "WindowId")
            return g_variant_new_int32(0);
        if (name == "IconName")
            return g_variant_new_string("");
        if (name == "IconPixmap")
            return PixmapArray(current);
        if (name == "ToolTip") {
            GVariantBuilder noIcon;
            g_variant_builder_init(&noIcon, G_VARIANT_TYPE("a(iiay)"));
            // g_variant_new ends and consumes the open builder, so no g_variant_builder_end is
            // needed; the tooltip gets an empty picture list.
            return g_variant_new("(sa(iiay)ss)", "", &noIcon, current.tip.c_str(), "");
        }
        if (name == "ItemIsMenu")
            return g_variant_new_boolean(FALSE);
        return nullptr;
    }

    // A panel that restarts brings a new watcher, which learns about the item only when told again.
    static void OnWatcherOwnerChanged(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer data)
    {
        const gchar* newOwner = nullptr;
        // The arguments are the name, its old owner and its new one; & borrows the strings from
        // parameters. An empty new owner means that the watcher has left, and there is nobody to
        // tell.
        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &newOwner);
        auto* self = static_cast<Connection*>(data);
        // Sent without waiting: blocking here would hold up the bus thread, which has to answer
        // when the new watcher or its host reads the item.
        if (newOwner && *newOwner)
            g_dbus_connection_call(self->bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                g_variant_new("(s)", self->name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs,
                nullptr, nullptr, nullptr);
    }

    // The signals carry no values; a host reads the properties again, so the new state must be
    // stored before this is called.
    void Emit(const char* signal)
    {
        g_dbus_connection_emit_signal(bus, nullptr, kItemPath, kItemInterface, signal, nullptr, nullptr);
    }
};

std::unique_ptr<TrayIcon> StatusNotifierItem::Create(const TrayIconState& state)
{
    std::unique_ptr<Connection> connection;
    // An early return destroys item right here, on the bus thread as its destructor needs, and
    // leaves connection null.
    ShellBusThread::Get().Run([&] {
        GDBusConnection* bus = OpenSessionBus();
        if (!bus)
            return;
        auto item = std::make_unique<Connection>();
        item->state = state;
        item->bus = bus;
        if (!HostIsRegistered(item->bus))
            return;
        static const GDBusInterfaceVTable vtable
            = { &Connection::OnMethodCall, &Connection::OnGetProperty, nullptr, {} };
        // The object comes before the name, so that whoever sees the name appear finds something
        // to talk to at the path.
        item->registration = g_dbus_connection_register_object(
            item->bus, kItemPath, ItemDescription()->interfaces[0], &vtable, item.get(), nullptr, nullptr);
        if (!item->registration)
            return;
        // The counter keeps several icons of one process apart: with process id 4321 the second
        // one asks for org.kde.StatusNotifierItem-4321-2. A number used by a failed attempt is not
        // used again.
        static std::atomic<unsigned> counter { 0 };
        item->name
            = "org.kde.StatusNotifierItem-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
        GVariant* owned = nullptr;
        if (!Call(item->bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", item->name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"), &owned))
            return;
        guint32 result = 0;
        g_variant_get(owned, "(u)", &result);
        g_variant_unref(owned);
        if (result != kNameOwned)
            return;
        // The watcher's name serves as filter on the signal's first argument, so changes of other
        // names do not reach the callback.
        item->watcherSubscription = g_dbus_connection_signal_subscribe(item->bus, "org.freedesktop.DBus",
            "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus", kWatcherName, G_DBUS_SIGNAL_FLAGS_NONE,
            &Connection::OnWatcherOwnerChanged, item.get(), nullptr);
        connection = std::move(item);
    });
    if (!connection)
        return nullptr;
    // From here the item owns the connection, so a failed registration below still tears it down
    // on the bus thread.
    auto created = std::unique_ptr<TrayIcon>(new StatusNotifierItem(std::move(connection)));
    // Called from here, so that the bus thread stays free to answer a watcher that asks the item first.
    auto* item = static_cast<StatusNotifierItem*>(created.get());
    if (!Call(item->m_connection->bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
            g_variant_new("(s)", item->m_connection->name.c_str()), nullptr))
        return nullptr;
    return created;
}

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Run waits for the reset, so this object outlives the call that uses it.
    ShellBusThread::Get().Run([this] { m_connection.reset(); });
}

void StatusNotifierItem::Update(const TrayIconState& state)
{
    TrayIconState previous;
    {
        std::lock_guard guard(m_connection->mutex);
        previous = m_connection->state;
        m_connection->state = state;
    }
    // The lock is released by now and has to be: a callback already running on the bus thread may
    // want it in Snapshot, and waiting for that thread while holding it would deadlock. Only
    // differences are signalled; a new window, id or callback message simply applies from the next
    // click.
    ShellBusThread::Get().Run([&] {
        if (previous.iconPixels != state.iconPixels)
            m_connection->Emit("NewIcon");
        if (previous.tip != state.tip) {
            m_connection->Emit("NewTitle");
            m_connection->Emit("NewToolTip");
        }
    });
}

}
