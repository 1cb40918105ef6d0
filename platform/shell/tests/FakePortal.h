#pragma once

// The desktop portal's FileChooser, answering every request with the response the test set.
#include "FakeBusService.h"

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

class FakePortal : public FakeBusService {
public:
    struct Call {
        std::string method; // "OpenFile" or "SaveFile"
        std::string title;
        std::string options; // the options dictionary in GVariant text form
    };

    FakePortal();
    bool Exported() const { return m_exported; }
    // The next answers: response 0 with the file URI, or another response code without one.
    void Answer(unsigned response, const std::string& uri);
    // Takes the next requests and never answers them, as a portal that hangs or dies would.
    void NeverAnswer();
    std::vector<Call> Calls();

private:
    void OnMethodCall(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation) override;

    std::mutex m_mutex;
    std::vector<Call> m_calls;
    unsigned m_response = 1;
    bool m_silent = false;
    std::string m_uri;
    bool m_exported = false;
};

}
