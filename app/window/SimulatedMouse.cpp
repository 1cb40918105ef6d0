#include "app/window/SimulatedMouse.h"

#include "app/device/hid/HidDeviceManager.h"
#include "tools/hidsim/Bus.h"
#include "tools/hidsim/SimulatedHidBackend.h"
#include "tools/hidsim/VendorDevice.h"

#include <memory>

namespace {

// The ids of the models in the configuration file beside the program.
constexpr std::uint16_t kVendorId = 0x1209;
constexpr std::uint16_t kWiredProductId = 0x0001;
constexpr std::uint16_t kReceiverProductId = 0x0002;
constexpr std::uint8_t kWiredSensor = 49;
constexpr std::uint8_t kWirelessSensor = 53;
constexpr std::uint8_t kRates8000Hz = 0x40;

}

void UseSimulatedMouse()
{
    // Made before the manager, so that both are destroyed after it.
    hidsim::SimulatedHidBackend& backend = hidsim::SimulatedHidBackend::Instance();
    hidsim::Bus& bus = hidsim::Bus::Instance();
    bus.SetRealTime(true);
    hidsim::MouseInfo wired;
    wired.deviceId = "M001";
    wired.sensorId = kWiredSensor;
    wired.rateCapability = kRates8000Hz;
    bus.Plug(std::make_shared<hidsim::WiredMouse>(kVendorId, kWiredProductId, wired));
    hidsim::MouseInfo wireless;
    wireless.deviceId = "M002";
    wireless.sensorId = kWirelessSensor;
    wireless.battery = 80;
    bus.Plug(std::make_shared<hidsim::Receiver>(kVendorId, kReceiverProductId, wireless, true));
    HidDeviceManager::Instance().SetBackend(backend);
}
