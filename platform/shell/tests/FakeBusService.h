#pragma once

// A desktop service played by the test on the private session bus: its own connection and a thread
// running its main context, so that it answers while the code under test blocks.
#include <gio/gio.h>

#include <functional>
#include <string>
#include <thread>

namespace testing_support {

class FakeBusService {
public:
    FakeBusService();
    virtual ~FakeBusService();
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;

    GDBusConnection* Connection() const { return m_connection; }
    // Runs a call on the service's thread and waits for it.
    void RunOnThread(std::function<void()> call);

protected:
    // On the service's thread: exports the interface described by the introspection XML at the path,
    // then owns the well-known name (released when the service ends); false when either fails.
    bool Export(const std::string& name, const std::string& path, const std::string& introspection);
    virtual void OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) = 0;
    virtual GVariant* OnGetProperty(const std::string&) { return nullptr; }

private:
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    guint m_registration = 0;
    std::thread m_thread;
};

}
