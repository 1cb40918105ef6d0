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
    std::vector<Call> Calls();
    // Waits until a call came; false after the time-out.
    bool WaitForCall(std::chrono::milliseconds timeout);

private:
    void OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) override;

    std::mutex m_mutex;
    std::condition_variable m_called;
    std::vector<Call> m_calls;
    bool m_exported = false;
};

}
