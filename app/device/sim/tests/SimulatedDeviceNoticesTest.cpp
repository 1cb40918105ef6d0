/*
 * Plugs a simulated mouse into the bus and unplugs it again, then checks that a window registered
 * for HID interface notices got one arrival and one removal per interface, in interface order.
 * Registration has to come before Plug, or the arrivals would be missed.
 */
#include "platform/shell/tests/WindowThread.h"

#include "app/device/sim/Bus.h"
#include "platform/shell/Dbt.h"

#include <gtest/gtest.h>

using testing_support::WindowThread;

namespace {

TEST(SimulatedDeviceNoticesTest, PluggingAndUnpluggingTheSimulatedMouseReachRegisteredWindows)
{
    hidsim::Bus::Instance().Reset();
    WindowThread window;
    DEV_BROADCAST_DEVICEINTERFACE_W filter {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
    HDEVNOTIFY handle = RegisterDeviceNotificationW(window.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(handle, nullptr);

    auto mouse = std::make_shared<hidsim::Device>(0x3554, 0x0F5D, 0x0100,
        std::vector<hidsim::InterfaceLayout> { { 0, { { 1, 2 } }, 0 }, { 2, { { 0xFF02, 1 } }, 8 } });
    hidsim::Bus::Instance().Plug(mouse);
    hidsim::Bus::Instance().Unplug(*mouse);

    // Two interfaces times two events make four messages.
    auto received = window.Received();
    ASSERT_EQ(received.size(), 4u);
    const struct {
        WPARAM event;
        int interfaceNumber;
    } expected[] = { { DBT_DEVICEARRIVAL, 0 }, { DBT_DEVICEARRIVAL, 2 }, { DBT_DEVICEREMOVECOMPLETE, 0 },
        { DBT_DEVICEREMOVECOMPLETE, 2 } };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(received[i].message, WM_DEVICECHANGE);
        EXPECT_EQ(received[i].wParam, expected[i].event);
        // The shared pointer keeps the device alive after Unplug, so its paths can still be asked
        // for.
        std::string path = mouse->Path(expected[i].interfaceNumber);
        EXPECT_EQ(
            received[i].text, platform::DeviceInterfaceName({ 0x3554, 0x0F5D, expected[i].interfaceNumber, path }));
        EXPECT_EQ(platform::DeviceNodeOfInterfaceName(received[i].text.c_str()), path);
    }
    // The name carries the ids as four uppercase hex digits and the interface as two.
    EXPECT_NE(received[3].text.find(L"VID_3554&PID_0F5D&MI_02"), std::wstring::npos);
    EXPECT_TRUE(UnregisterDeviceNotification(handle));
    hidsim::Bus::Instance().Reset();
}

}
