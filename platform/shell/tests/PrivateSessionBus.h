#pragma once

// A session bus of the test's own: dbus-daemon on a temporary configuration, its address in
// DBUS_SESSION_BUS_ADDRESS for the life of the object, so that fake desktop services can be run on it.
#include <sys/types.h>

#include <string>

namespace testing_support {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool Running() const { return !m_address.empty(); }
    const std::string& Address() const { return m_address; }
    // Where its configuration and socket are.
    const std::string& Folder() const { return m_folder; }

private:
    pid_t m_pid = -1;
    std::string m_folder;
    std::string m_address;
};

}
