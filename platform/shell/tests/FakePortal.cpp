/*
 * Plays the desktop portal's file chooser. A request is answered in two steps, as portals do: the
 * method reply carries the path of a request object, and a Response signal on that path later
 * brings the outcome. Answer sets that outcome and NeverAnswer holds the signal back, so both have
 * to be called before the request they are meant for.
 */
#include "FakePortal.h"

namespace testing_support {

namespace {

    constexpr char kPortalIntrospection[] = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
  </interface>
</node>)";

}

FakePortal::FakePortal()
{
    RunOnThread([this] {
        m_exported = Export("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kPortalIntrospection);
    });
}

void FakePortal::Answer(unsigned response, const std::string& uri)
{
    std::lock_guard guard(m_mutex);
    m_response = response;
    m_uri = uri;
}

// The method call itself is still replied to and recorded; only the Response signal is left out.
void FakePortal::NeverAnswer()
{
    std::lock_guard guard(m_mutex);
    m_silent = true;
}

std::vector<FakePortal::Call> FakePortal::Calls()
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

void FakePortal::OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
{
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&s&s@a{sv})", nullptr, &title, &options);
    gchar* optionsText = g_variant_print(options, FALSE);
    const gchar* token = nullptr;
    std::string path;
    unsigned response;
    std::string uri;
    bool silent;
    {
        // The outcome is copied in one go under the lock, so a concurrent Answer cannot mix an old
        // response with a new URI.
        std::lock_guard guard(m_mutex);
        response = m_response;
        uri = m_uri;
        silent = m_silent;
        if (g_variant_lookup(options, "handle_token", "&s", &token)) {
            // The path follows the portal convention, which lets a caller subscribe to it before
            // calling. The leading colon of the unique name is skipped and dots become
            // underscores: sender :1.42 with token t gives a path ending in request/1_42/t.
            std::string sender = g_dbus_method_invocation_get_sender(invocation) + 1;
            for (char& c : sender) {
                if (c == '.')
                    c = '_';
            }
            path = std::string("/org/freedesktop/portal/desktop/request/") + sender + "/" + token;
        }
    }
    Call call { method, title, optionsText };
    g_free(optionsText);
    g_variant_unref(options);
    std::string sender = g_dbus_method_invocation_get_sender(invocation);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    // A call is counted once its reply is on the bus: a test may end the portal as soon as it sees it.
    g_dbus_connection_flush_sync(Connection(), nullptr, nullptr);
    {
        std::lock_guard guard(m_mutex);
        m_calls.push_back(std::move(call));
    }
    if (silent)
        return;

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // Only response 0 carries a file; with any other code the results stay empty.
    if (response == 0) {
        const gchar* uris[] = { uri.c_str(), nullptr };
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
    }
    // Addressed to the caller's unique name, so the signal goes to that connection alone and is
    // not broadcast.
    g_dbus_connection_emit_signal(Connection(), sender.c_str(), path.c_str(), "org.freedesktop.portal.Request",
        "Response", g_variant_new("(ua{sv})", response, &results), nullptr);
}

}
