#pragma once

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/hid/tests/LogCapture.h"
#include "tools/hidsim/Bus.h"
#include "tools/hidsim/SimulatedHidBackend.h"
#include "tools/hidsim/VendorDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hidtest {

constexpr std::uint16_t kVid = 0x1209;
constexpr std::uint16_t kWiredPid = 0x0001;
constexpr std::uint16_t kReceiverPid = 0x0002;
constexpr int kModelType = 7;

inline SupportedDeviceEntry Supported(int pid, int deviceType, int mode, const wchar_t* devId = L"M001", int vid = kVid)
{
    return SupportedDeviceEntry { vid, pid, CString(), deviceType, mode, CString(devId) };
}

// Empties the simulated bus before the manager exists and after it is gone.
struct CleanBus {
    CleanBus()
    {
        hidsim::Bus::Instance().Reset();
        ClearCapturedLog();
    }
    ~CleanBus() { hidsim::Bus::Instance().Reset(); }
};

// A manager over the simulated bus whose pauses run on the bus's virtual clock.
class ManagerTest : public testing::Test {
protected:
    ManagerTest()
    {
        m_manager.SetSleepFunction([this](DWORD milliseconds) {
            m_sleeps.push_back(milliseconds);
            hidsim::Bus::Instance().Advance(milliseconds);
        });
        m_manager.AddSupportedDevice(Supported(kWiredPid, kModelType, kConnectionWired));
        m_manager.AddSupportedDevice(Supported(kReceiverPid, kModelType, kConnectionReceiver));
    }

    std::shared_ptr<hidsim::WiredMouse> PlugWired(hidsim::MouseInfo info = {})
    {
        auto mouse = std::make_shared<hidsim::WiredMouse>(kVid, kWiredPid, info);
        hidsim::Bus::Instance().Plug(mouse);
        return mouse;
    }

    std::shared_ptr<hidsim::Receiver> PlugReceiver(bool linked = true, hidsim::MouseInfo info = {})
    {
        auto receiver = std::make_shared<hidsim::Receiver>(kVid, kReceiverPid, info, linked);
        hidsim::Bus::Instance().Plug(receiver);
        return receiver;
    }

    // The device refresh of the main window.
    void Refresh(int deviceType = kModelType)
    {
        m_manager.ClearCurrentHandle();
        m_manager.CloseAll();
        m_manager.EnumerateDevice();
        m_manager.SetOpenFlag(1);
        m_manager.SetCurrentDeviceType(deviceType);
    }

    static int Reads(const std::string& path) { return hidsim::Bus::Instance().Count(hidsim::Event::Kind::Read, path); }

    CleanBus m_cleanBus;
    HidDeviceManager m_manager { hidsim::SimulatedHidBackend::Instance() };
    std::vector<DWORD> m_sleeps;
};

}
