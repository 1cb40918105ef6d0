/*
 * Holds a simulated device's identity, interface paths and faults, and passes its traffic to the
 * bus, which is addressed by the path looked up here. Paths and faults are accessed under the
 * bus's lock.
 */
#include "app/device/sim/Device.h"

#include "app/device/sim/Bus.h"

namespace hidsim {

Device::Device(
    std::uint16_t vendorId, std::uint16_t productId, std::uint16_t release, std::vector<InterfaceLayout> interfaces)
    : m_vendorId(vendorId)
    , m_productId(productId)
    , m_release(release)
    , m_interfaces(std::move(interfaces))
    , m_paths(m_interfaces.size())
{
}

// May be called with the bus's lock already held, as DeviceRegistry::SendReport does through
// SendInput, so that lock has to be re-entrant. An unknown interface number gives an empty path.
std::string Device::Path(int interfaceNumber) const
{
    auto guard = Bus::Instance().Guard();
    for (size_t i = 0; i < m_interfaces.size(); ++i) {
        if (m_interfaces[i].number == interfaceNumber)
            return m_paths[i];
    }
    return {};
}

std::vector<Bytes> Device::Written(int interfaceNumber) const { return Bus::Instance().Written(Path(interfaceNumber)); }

void Device::SetFaults(const Faults& faults)
{
    auto guard = Bus::Instance().Guard();
    m_faults = faults;
}

Faults Device::GetFaults() const
{
    auto guard = Bus::Instance().Guard();
    return m_faults;
}

void Device::SendInput(int interfaceNumber, Bytes report, int delayMs)
{
    Bus::Instance().Deliver(Path(interfaceNumber), std::move(report), delayMs);
}

std::vector<Bytes> Device::Receive(int, std::uint8_t, const Bytes&) { return {}; }

bool Device::RefusesWrite(int) { return false; }

}
