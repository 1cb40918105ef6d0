/*
 * Sets up two simulated mice, one wired and one behind a receiver, and puts them under the
 * process-wide device manager. Session builds each device with its model's defaults and adds it to
 * the registry, then takes up the saved state, opens the control socket and plugs the devices
 * last. The bus is switched to real time before the session is made, and the manager gets the
 * backend only after it.
 */
#include "app/window/SimulatedMouse.h"

#include "app/config/ModelDefinition.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/sim/Bus.h"
#include "app/device/sim/ControlServer.h"
#include "app/device/sim/DeviceRegistry.h"
#include "app/device/sim/SimulatedHidBackend.h"
#include "app/device/sim/VendorDevice.h"
#include "app/device/sim/control/ControlFolder.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/SimulatedFactorySettings.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The ids of the models in the configuration file beside the program.
constexpr std::uint16_t kVendorId = 0x1209;
constexpr std::uint16_t kWiredProductId = 0x0001;
constexpr std::uint16_t kReceiverProductId = 0x0002;
constexpr std::uint8_t kWiredSensor = 49;
constexpr std::uint8_t kWirelessSensor = 53;
constexpr std::uint8_t kRates8000Hz = 0x40;
constexpr const wchar_t* kWiredModel = L"VX1";
constexpr const wchar_t* kWirelessModel = L"VX2";

// The mouse comes with its model's defaults; without a readable model file, with the simulator's own.
void GiveModelDefaults(hidsim::Mouse& mouse, const wchar_t* model)
{
    ModelDefaults defaults;
    // The defaults are encoded for the sensor the mouse reports, so its MouseInfo must be filled
    // in before this call.
    if (ModelDefinition::ReadDefaults(ModelDefinition::PathFor(GetConfigFolder(), model), defaults).Ok())
        mouse.SetFactorySettings(ModelFactorySettings(defaults, mouse.Info().sensorId));
}

// The simulated devices with the state they keep between runs, and the control socket that drives them.
class Session {
public:
    Session()
    {
        hidsim::MouseInfo wired;
        wired.deviceId = "M001";
        wired.sensorId = kWiredSensor;
        wired.rateCapability = kRates8000Hz;
        auto wiredMouse = std::make_shared<hidsim::WiredMouse>(kVendorId, kWiredProductId, wired);
        GiveModelDefaults(wiredMouse->GetMouse(), kWiredModel);
        m_devices.Add("wired", wiredMouse);
        hidsim::MouseInfo wireless;
        wireless.deviceId = "M002";
        wireless.sensorId = kWirelessSensor;
        wireless.battery = 80;
        auto receiver = std::make_shared<hidsim::Receiver>(kVendorId, kReceiverProductId, wireless, true);
        GiveModelDefaults(receiver->GetMouse(), kWirelessModel);
        m_devices.Add("receiver", receiver);

        std::string folder;
        std::string error;
        // Failures here are told on standard error and the program goes on. Without the folder
        // neither the state file nor the socket is tried; a state file that fails does not keep
        // the socket from starting.
        if (!hidsim::ControlFolder(folder, error)) {
            std::fprintf(stderr, "The simulated mouse keeps no state and has no control socket: %s\n", error.c_str());
        } else {
            if (!m_devices.UseStateFile(folder + "/" + hidsim::kStateFileName, error))
                std::fprintf(stderr, "%s\n", error.c_str());
            if (!m_control.Start(folder + "/" + hidsim::kControlSocketName, error))
                std::fprintf(stderr, "The simulated mouse has no control socket: %s\n", error.c_str());
        }
        // Comes after the state file, since the devices are plugged as the last run left them, and
        // runs as well when the folder or the file failed.
        m_devices.PlugAsLeft();
    }

private:
    hidsim::DeviceRegistry m_devices;
    // Declared after the registry it is built on, so it is made second and destroyed first.
    hidsim::ControlServer m_control { m_devices };
};

}

void UseSimulatedMouse()
{
    hidsim::SimulatedHidBackend& backend = hidsim::SimulatedHidBackend::Instance();
    hidsim::Bus& bus = hidsim::Bus::Instance();
    bus.SetRealTime(true);
    bus.SetHistoryKept(false);
    // Made before the manager, so that all of them are destroyed after it.
    static Session session;
    HidDeviceManager::Instance().SetBackend(backend);
}
