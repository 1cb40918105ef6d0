#pragma once

// The desktop's StatusNotifierWatcher, recording the items that register with it.
#include "FakeBusService.h"

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class FakeStatusNotifierWatcher : public FakeBusService {
public:
    // hostRegistered: whether a host (a panel that shows items) is said to be running.
    explicit FakeStatusNotifierWatcher(bool hostRegistered);
    bool Exported() const { return m_exported; }
    std::vector<std::string> Items();

    // As a host would: reads a property of a registered item, or calls one of its methods.
    GVariant* ItemProperty(const std::string& item, const std::string& property);
    bool CallItem(const std::string& item, const std::string& method, GVariant* parameters);

private:
    void OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) override;
    GVariant* OnGetProperty(const std::string& property) override;

    std::mutex m_mutex;
    std::vector<std::string> m_items;
    bool m_hostRegistered;
    bool m_exported = false;
};

}
