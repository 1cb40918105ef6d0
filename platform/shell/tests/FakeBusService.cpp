/*
 * Runs a D-Bus service inside the test process, on a private connection and a thread that loops
 * over its own main context. Export registers the object and claims the name, after which GLib
 * delivers calls and property reads on that thread to the virtual handlers of the derived class.
 * RunOnThread carries work over to the same thread and blocks until it is done, which is how
 * Export must be called.
 */
#include "FakeBusService.h"

#include "platform/base/tests/WaitDeadline.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace testing_support {

FakeBusService::FakeBusService()
    : m_context(g_main_context_new())
    , m_loop(g_main_loop_new(m_context, FALSE))
{
    // Without a session bus address, or when connecting fails, the connection stays null and
    // Export later returns false.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address)
        m_connection = g_dbus_connection_new_for_address_sync(address,
            static_cast<GDBusConnectionFlags>(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    m_thread = std::thread([this] {
        // GLib delivers an object's calls to the thread-default context of the thread that
        // registered it, so this context must be the default before Export runs here.
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        g_main_context_pop_thread_default(m_context);
    });
}

FakeBusService::~FakeBusService()
{
    // Waiting for this job also proves that the loop is running. A quit issued before
    // g_main_loop_run would be lost, and the join below would never end.
    RunOnThread([this] {
        if (m_registration)
            g_dbus_connection_unregister_object(m_connection, m_registration);
    });
    g_main_loop_quit(m_loop);
    const WaitDeadline stuck("the end of the fake service's thread", kStuckLimit);
    m_thread.join();
    if (m_connection) {
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
    if (m_node)
        g_dbus_node_info_unref(m_node);
    g_main_loop_unref(m_loop);
    // With the thread gone, this dispatches what is still pending in the context, without
    // blocking, before the last reference is dropped.
    while (g_main_context_iteration(m_context, FALSE)) { }
    g_main_context_unref(m_context);
}

// The job lives on the caller's stack, which is sound because the caller does not return before
// done is set. On the service's own thread GLib runs the job directly, so done is already true
// when the wait begins.
void FakeBusService::RunOnThread(std::function<void()> call)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    struct Job {
        std::function<void()>* call;
        std::mutex* mutex;
        std::condition_variable* changed;
        bool* done;
    } job { &call, &mutex, &changed, &done };
    g_main_context_invoke(
        m_context,
        [](gpointer data) -> gboolean {
            auto* job = static_cast<Job*>(data);
            (*job->call)();
            // Notifying under the lock keeps the waiter from returning and destroying the mutex
            // and condition while they are still in use here.
            std::lock_guard guard(*job->mutex);
            *job->done = true;
            job->changed->notify_all();
            return G_SOURCE_REMOVE;
        },
        &job);
    const WaitDeadline stuck("a call run on the fake service's thread", kStuckLimit);
    std::unique_lock guard(mutex);
    changed.wait(guard, [&] { return done; });
}

bool FakeBusService::Export(const std::string& name, const std::string& path, const std::string& introspection)
{
    if (!m_connection)
        return false;
    m_node = g_dbus_node_info_new_for_xml(introspection.c_str(), nullptr);
    if (!m_node || !m_node->interfaces || !m_node->interfaces[0])
        return false;
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
            GDBusMethodInvocation* invocation,
            gpointer data) { static_cast<FakeBusService*>(data)->OnMethodCall(method, parameters, invocation); },
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
            gpointer data) -> GVariant* { return static_cast<FakeBusService*>(data)->OnGetProperty(property); },
        nullptr,
        {},
    };
    m_registration = g_dbus_connection_register_object(
        m_connection, path.c_str(), m_node->interfaces[0], &vtable, this, nullptr, nullptr);
    if (!m_registration)
        return false;
    // Owned synchronously so that the code under test finds the name at once.
    GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply)
        return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    // A reply alone is not success: any code but 1 makes Export return false.
    return result == 1;
}

}
