/*
 * Plays the file manager on the session bus and keeps a list of the requests it answered. Calls
 * arrive on the service's thread and are read from the test's thread, so the list is guarded by a
 * mutex.
 */
#include "FakeFileManager.h"

namespace testing_support {

namespace {

    constexpr char kFileManagerIntrospection[] = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowFolders">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowItems">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
    <method name="ShowItemProperties">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>)";

}

FakeFileManager::FakeFileManager()
{
    // RunOnThread waits, so m_exported is settled by the time the constructor returns.
    RunOnThread([this] {
        m_exported = Export("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", kFileManagerIntrospection);
    });
}

std::vector<FakeFileManager::Call> FakeFileManager::Calls()
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

void FakeFileManager::OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation)
{
    Call call { method, {} };
    GVariantIter* uris = nullptr;
    g_variant_get(parameters, "(as&s)", &uris, nullptr);
    const gchar* uri = nullptr;
    // The loop lends out each string without copying it, so the URI is copied into the call while
    // the parameters are still alive.
    while (g_variant_iter_loop(uris, "&s", &uri))
        call.uris.emplace_back(uri);
    g_variant_iter_free(uris);
    // Recorded before the reply: the caller sees the call once its answer arrived.
    {
        std::lock_guard guard(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // A null value sends an empty reply, which fits methods declared without output arguments.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

}
