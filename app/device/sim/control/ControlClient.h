#pragma once

// The client side of the control socket of a program running against the simulated mouse. One request
// per connection: a line of words ("plug wired", "battery receiver 30 1", "dump"), answered with "ok" and
// the reply's lines, or "error" and the problem.
#include "app/device/sim/control/StateText.h"

#include <string>

namespace hidsim {

struct ControlReply {
    bool ok = false;
    // The lines after "ok", or the problem.
    std::string text;
};

class ControlClient {
public:
    // How long the client waits for the program's answer.
    static constexpr int kReplyTimeoutMs = 10000;

    // The socket in the control folder of this user.
    ControlClient();
    explicit ControlClient(std::string socketPath);

    ControlReply Send(const std::string& request) const;
    // The stored state of every simulated device, or of the one named.
    bool Dump(StateMap& state, std::string& error, const std::string& device = {}) const;

private:
    std::string m_socketPath;
    std::string m_folderError;
};

}
