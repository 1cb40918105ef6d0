#pragma once

// Serves the control socket of a program that runs against simulated devices: one request per connection,
// from processes of the same user only. The socket exists while the server runs; its thread sleeps in poll()
// until a connection or the stop comes.
#include "app/device/sim/DeviceRegistry.h"

#include <memory>
#include <string>

namespace hidsim {

class ControlServer {
public:
    // How long a client may take to send its request, and the program to send the answer.
    static constexpr int kClientTimeoutMs = 2000;
    // How long a stop waits for a request in progress (one may wait on the program's window, which is gone
    // when the process ends).
    static constexpr int kStopWaitMs = 2000;

    explicit ControlServer(DeviceRegistry& registry);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // False with the problem when the socket cannot be made, or another program serves it already.
    bool Start(const std::string& socketPath, std::string& error);
    void Stop();

private:
    struct Shared;
    DeviceRegistry& m_registry;
    std::shared_ptr<Shared> m_shared;
};

}
