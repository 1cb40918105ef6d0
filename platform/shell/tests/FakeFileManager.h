#pragma once

// The desktop's file manager service (org.freedesktop.FileManager1), recording what it was asked to show.
#include "FakeBusService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class FakeFileManager : public FakeBusService {
public:
    struct Call {
        std::string method; // "ShowItems" or "ShowFolders"
        std::vector<std::string> uris;
    };

    FakeFileManager();
    bool Exported() const { return m_exported; }
    // The calls answered so far.
    std::vector<Call> Calls();

private:
    void OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) override;

    std::mutex m_mutex;
    std::vector<Call> m_calls;
    bool m_exported = false;
};

}
