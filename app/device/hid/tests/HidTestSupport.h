#pragma once

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/hid/tests/LogCapture.h"
#include "app/device/sim/Bus.h"
#include "app/device/sim/SimulatedHidBackend.h"
#include "app/device/sim/VendorDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hidtest {

constexpr std::uint16_t kVid = 0x1209;
constexpr std::uint16_t kWiredPid = 0x0001;
constexpr std::uint16_t kReceiverPid = 0x0002;
constexpr int kModelType = 7;
// The reply window of the tests' managers: replies come at once, and an unanswered exchange ends soon.
constexpr std::chrono::milliseconds kTestReplyWindow { 300 };

// Waits until the condition holds; false after 10 s.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts the notifications a manager's readers queue, and waits for them.
class NotificationCounter {
public:
    void Attach(HidDeviceManager& manager)
    {
        manager.SetNotificationListener([this] {
            {
                std::lock_guard guard(m_lock);
                ++m_count;
            }
            m_changed.notify_all();
        });
    }
    // True once that many notifications came since the manager was attached; false after 10 s.
    bool WaitFor(int count)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10), [this, count] { return m_count >= count; });
    }
    int Count()
    {
        std::lock_guard guard(m_lock);
        return m_count;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_count = 0;
};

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
        m_manager.SetReplyWindow(kTestReplyWindow);
        m_notificationsQueued.Attach(m_manager);
    }
    ~ManagerTest() override { m_manager.SetNotificationListener(nullptr); }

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
    NotificationCounter m_notificationsQueued;
    HidDeviceManager m_manager { hidsim::SimulatedHidBackend::Instance() };
    std::vector<DWORD> m_sleeps;
};

}
