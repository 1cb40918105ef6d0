#include "PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test of this program talks to its own session bus, never to the desktop's.
class SessionBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_bus = std::make_unique<testing_support::PrivateSessionBus>();
        ASSERT_TRUE(m_bus->Running()) << "dbus-daemon did not start";
    }
    void TearDown() override { m_bus.reset(); }

private:
    std::unique_ptr<testing_support::PrivateSessionBus> m_bus;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new SessionBusEnvironment);

}
