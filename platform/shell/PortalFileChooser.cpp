/*
 * Asks the desktop portal for a file and blocks the calling thread until an answer comes. The
 * method call only starts the dialog; the choice arrives later as a Response signal on a request
 * object. Choose therefore finds the portal's unique name, subscribes to the request path it
 * expects, makes the call and then runs a main loop on a context of its own. The result is nothing
 * when the portal could not be asked, and an empty answer when it was asked but gave no usable
 * file.
 */
#include "platform/shell/PortalFileChooser.h"

#include "platform/shell/SessionBusConnection.h"

#include <gio/gio.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace {

    constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
    constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
    constexpr char kFileChooser[] = "org.freedesktop.portal.FileChooser";
    constexpr char kRequest[] = "org.freedesktop.portal.Request";
    // Bounds each bus call, not the time the user takes: Wait has no timeout.
    constexpr int kCallTimeoutMs = 30000;
    constexpr guint32 kResponseSuccess = 0;

    struct ContextUnref {
        void operator()(GMainContext* context) const { g_main_context_unref(context); }
    };
    struct LoopUnref {
        void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
    };
    struct VariantUnref {
        void operator()(GVariant* variant) const { g_variant_unref(variant); }
    };

    // The Request object the portal will answer on, known before the call so no answer is missed.
    std::string ExpectedRequestPath(GDBusConnection* connection, const std::string& token)
    {
        // A unique name of ":1.42" loses its colon and becomes "1_42", so with token "vextor1" the
        // path ends in "/request/1_42/vextor1".
        std::string sender = g_dbus_connection_get_unique_name(connection) + 1;
        for (char& c : sender) {
            if (c == '.')
                c = '_';
        }
        return std::string(kPortalPath) + "/request/" + sender + "/" + token;
    }

    // Returns a floating reference, which the builder or tuple that receives it takes over. The
    // patterns builder is likewise used up by g_variant_new, so nothing is released here.
    GVariant* FilterVariant(const FileChooserRequest::Filter& filter)
    {
        GVariantBuilder patterns;
        g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
        for (const std::string& pattern : filter.patterns)
            g_variant_builder_add(&patterns, "(us)", 0u, pattern.c_str());
        return g_variant_new("(sa(us))", filter.name.c_str(), &patterns);
    }

    GVariant* Options(const FileChooserRequest& request, const std::string& token)
    {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
        if (!request.filters.empty()) {
            GVariantBuilder filters;
            g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
            for (const auto& filter : request.filters)
                g_variant_builder_add_value(&filters, FilterVariant(filter));
            g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
            // The first filter is the one preselected. It is built afresh because the variant made
            // for the list now belongs to that list.
            g_variant_builder_add(&options, "{sv}", "current_filter", FilterVariant(request.filters.front()));
        }
        // A full path names an existing file to save over; a bare name is only suggested.
        if (request.save && request.initialName.starts_with('/'))
            g_variant_builder_add(
                &options, "{sv}", "current_file", g_variant_new_bytestring(request.initialName.c_str()));
        else if (request.save && !request.initialName.empty())
            g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(request.initialName.c_str()));
        return g_variant_builder_end(&options);
    }

    // Holds the state of one request. Both signal callbacks receive this object's address, so it
    // cannot be copied and its destructor unsubscribes before the loop is released.
    class ResponseWait {
    public:
        explicit ResponseWait(GDBusConnection* connection, GMainContext* context)
            : m_connection(connection)
            , m_loop(g_main_loop_new(context, FALSE))
        {
        }
        ~ResponseWait() { Unsubscribe(); }
        ResponseWait(const ResponseWait&) = delete;
        ResponseWait& operator=(const ResponseWait&) = delete;

        // Only the portal's own connection may answer: the bus vouches for the unique name.
        void Subscribe(const std::string& portalOwner, const std::string& path)
        {
            // Dropping the old subscriptions first lets Choose call this again when the portal
            // returns a different path.
            Unsubscribe();
            // GLib delivers the callbacks in the context that is the thread's default at this
            // moment. A ThreadContext must already be in place, or the signals would go to a
            // context that Wait does not run.
            m_subscription = g_dbus_connection_signal_subscribe(m_connection, portalOwner.c_str(), kRequest, "Response",
                path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &ResponseWait::OnResponse, this, nullptr);
            // Without this second subscription, a portal that exits while its dialog is up would
            // leave Wait blocked for good.
            m_vanishedSubscription = g_dbus_connection_signal_subscribe(m_connection, "org.freedesktop.DBus",
                "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus", kPortalName,
                G_DBUS_SIGNAL_FLAGS_NONE, &ResponseWait::OnOwnerChanged, this, nullptr);
        }

        // Runs the calling thread's context until the portal answers or goes away.
        FileChooserAnswer Wait()
        {
            // Quitting a loop that is not yet running has no effect, so an answer that came
            // earlier has to skip the loop.
            if (!m_answered)
                g_main_loop_run(m_loop.get());
            return m_answer;
        }

    private:
        void Unsubscribe()
        {
            if (m_subscription)
                g_dbus_connection_signal_unsubscribe(m_connection, m_subscription);
            if (m_vanishedSubscription)
                g_dbus_connection_signal_unsubscribe(m_connection, m_vanishedSubscription);
            m_subscription = 0;
            m_vanishedSubscription = 0;
        }

        void Finish(FileChooserAnswer answer)
        {
            m_answer = std::move(answer);
            m_answered = true;
            g_main_loop_quit(m_loop.get());
        }

        static void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
            GVariant* parameters, gpointer data)
        {
            auto* self = static_cast<ResponseWait*>(data);
            // The type is checked first because g_variant_get requires the value to match its
            // format string. A malformed answer ends the wait with an empty result.
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
                return self->Finish({});
            guint32 response = 0;
            GVariant* results = nullptr;
            g_variant_get(parameters, "(u@a{sv})", &response, &results);
            std::unique_ptr<GVariant, VariantUnref> ownedResults(results);
            const gchar** uris = nullptr;
            FileChooserAnswer answer;
            // Only the first URI is used. A response code other than 0, or a missing or empty
            // list, leaves the answer empty.
            if (response == kResponseSuccess && g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
                // A URI that does not name a local file gives null here, which also leaves the
                // answer empty.
                if (gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr)) {
                    answer = { true, path };
                    g_free(path);
                }
            }
            // Frees only the array: its strings are borrowed from the results, which stay alive
            // until this function returns.
            g_free(uris);
            self->Finish(answer);
        }

        static void OnOwnerChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
            GVariant* parameters, gpointer data)
        {
            const gchar* newOwner = nullptr;
            g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &newOwner);
            // The signal carries the name, its old owner and its new owner. An empty new owner
            // means that nobody holds the portal's name any more.
            if (!newOwner || !*newOwner)
                static_cast<ResponseWait*>(data)->Finish({});
        }

        GDBusConnection* m_connection;
        std::unique_ptr<GMainLoop, LoopUnref> m_loop;
        guint m_subscription = 0;
        guint m_vanishedSubscription = 0;
        bool m_answered = false;
        FileChooserAnswer m_answer;
    };

    // Calls the bus daemon itself. The floating parameters are consumed by the call, and an error
    // or a timeout gives null.
    std::unique_ptr<GVariant, VariantUnref> CallBus(
        GDBusConnection* connection, const char* method, GVariant* parameters)
    {
        return std::unique_ptr<GVariant, VariantUnref>(g_dbus_connection_call_sync(connection, "org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
            kCallTimeoutMs, nullptr, nullptr));
    }

    // The unique name of the running portal, started by the bus when it is installed but not running.
    std::optional<std::string> PortalOwner(GDBusConnection* connection)
    {
        auto owner = CallBus(connection, "GetNameOwner", g_variant_new("(s)", kPortalName));
        if (!owner) {
            // The reply is ignored because the second lookup decides whether the portal is
            // running.
            CallBus(connection, "StartServiceByName", g_variant_new("(su)", kPortalName, 0u));
            owner = CallBus(connection, "GetNameOwner", g_variant_new("(s)", kPortalName));
        }
        if (!owner || !g_variant_is_of_type(owner.get(), G_VARIANT_TYPE("(s)")))
            return std::nullopt;
        const gchar* name = nullptr;
        g_variant_get(owner.get(), "(&s)", &name);
        // Copies the name, which is borrowed from the reply and would dangle once the reply is
        // released.
        return std::string(name);
    }

    // The calling thread's own context for the wait, so the portal answer is dispatched here.
    class ThreadContext {
    public:
        ThreadContext()
            : m_context(g_main_context_new())
        {
            g_main_context_push_thread_default(m_context.get());
        }
        // A context must be popped by the thread that pushed it, and in reverse order of pushing,
        // so this object belongs in a local variable.
        ~ThreadContext() { g_main_context_pop_thread_default(m_context.get()); }
        ThreadContext(const ThreadContext&) = delete;
        ThreadContext& operator=(const ThreadContext&) = delete;
        GMainContext* Get() { return m_context.get(); }

    private:
        std::unique_ptr<GMainContext, ContextUnref> m_context;
    };

}

FileChooserResult PortalFileChooser::Choose(const FileChooserRequest& request)
{
    SessionBusConnection connection(OpenSessionBus());
    if (!connection)
        return std::nullopt;
    auto owner = PortalOwner(connection.get());
    if (!owner)
        return std::nullopt;
    static std::atomic<unsigned> counter { 0 };
    // The atomic counter gives concurrent calls from different threads distinct tokens: "vextor1",
    // "vextor2" and so on.
    std::string token = "vextor" + std::to_string(++counter);
    // Declaration order matters: on return the wait unsubscribes first, then the context is
    // popped, and the connection that both depend on closes last.
    ThreadContext context;
    ResponseWait wait(connection.get(), context.Get());
    std::string expected = ExpectedRequestPath(connection.get(), token);
    wait.Subscribe(*owner, expected);

    GVariant* parameters = g_variant_new("(ss@a{sv})", "", request.title.c_str(), Options(request, token));
    GError* error = nullptr;
    // Requiring the reply type "(o)" turns an answer of another shape into an error, so the
    // unpacking below matches. The call consumes the floating parameters even when it fails.
    std::unique_ptr<GVariant, VariantUnref> reply(g_dbus_connection_call_sync(connection.get(), kPortalName,
        kPortalPath, kFileChooser, request.save ? "SaveFile" : "OpenFile", parameters, G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error));
    if (!reply) {
        g_clear_error(&error);
        return std::nullopt;
    }
    const gchar* handle = nullptr;
    g_variant_get(reply.get(), "(&o)", &handle);
    // Portals older than the handle_token convention answer on a path of their own choosing.
    if (handle && expected != handle)
        wait.Subscribe(*owner, handle);
    return wait.Wait();
}

}
