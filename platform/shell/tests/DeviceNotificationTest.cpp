/*
 * Checks the path of a HID device change from udev's description to the window that hears of it.
 * DescribeNode turns udev's strings into a HidInterface, DeviceInterfaceName turns that into a
 * Windows-style interface name, and BroadcastDeviceInterfaceChange delivers the name to each
 * window registered with a filter. The tests pin down the text of the names, the filters refused
 * with their error codes, the thread that handles a notice, and the end of delivery once a
 * registration is removed.
 */
#include "WindowThread.h"

#include "platform/base/WinError.h"
#include "platform/shell/Dbt.h"
#include "platform/shell/HidrawMonitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using testing_support::WindowThread;

namespace {

// Builds the filter that registration accepts. The remaining fields stay zero, and a test that
// needs a refused filter changes a single field of a fresh copy.
DEV_BROADCAST_DEVICEINTERFACE_W HidFilter()
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
    return filter;
}

// Each name is built and then parsed back to its device node. Ids are written as four upper-case
// hex digits, so 0x0ABC becomes PID_0ABC, and interface 2 becomes MI_02. An interface number of -1
// means unknown and leaves the MI part out altogether, whereas 0 is a real number and gives MI_00.
TEST(DeviceNotificationTest, InterfaceNamesCarryTheIdsTheProgramLooksForAndTheDeviceNode)
{
    const struct {
        platform::HidInterface hidInterface;
        const wchar_t* name;
    } cases[] = {
        { { 0x3554, 0xF50D, 2, "/dev/hidraw3" },
            L"\\\\?\\HID#VID_3554&PID_F50D&MI_02#/dev/hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}" },
        { { 0x0A5C, 0x0ABC, 0, "/dev/hidraw10" },
            L"\\\\?\\HID#VID_0A5C&PID_0ABC&MI_00#/dev/hidraw10#{4d1e55b2-f16f-11cf-88cb-001111000030}" },
        { { 0x1234, 0x0001, -1, "/dev/hidraw0" },
            L"\\\\?\\HID#VID_1234&PID_0001#/dev/hidraw0#{4d1e55b2-f16f-11cf-88cb-001111000030}" },
    };
    for (const auto& item : cases) {
        std::wstring name = platform::DeviceInterfaceName(item.hidInterface);
        EXPECT_EQ(name, item.name);
        EXPECT_EQ(platform::DeviceNodeOfInterfaceName(name.c_str()), item.hidInterface.deviceNode);
    }
    // A name without the expected prefix, without a device node part or without the closing class
    // id yields an empty string, and so does a null pointer.
    for (const wchar_t* bad :
        { L"", L"/dev/hidraw3", L"\\\\?\\HID#VID_1234&PID_0001", L"\\\\?\\HID#{4d1e55b2-f16f-11cf-88cb-001111000030}" })
        EXPECT_EQ(platform::DeviceNodeOfInterfaceName(bad), "");
    EXPECT_EQ(platform::DeviceNodeOfInterfaceName(nullptr), "");
}

TEST(DeviceNotificationTest, RefusesFiltersItCannotServe)
{
    WindowThread window;
    DEV_BROADCAST_DEVICEINTERFACE_W filter = HidFilter();
    DEV_BROADCAST_DEVICEINTERFACE_W otherClass = HidFilter();
    // One changed field of the GUID is enough to make it another interface class, which must be
    // refused.
    otherClass.dbcc_classguid.Data1 = 0xA5DCBF10;
    DEV_BROADCAST_DEVICEINTERFACE_W otherType = HidFilter();
    otherType.dbcc_devicetype = 2;
    const struct {
        HANDLE recipient;
        void* filter;
        DWORD flags;
        DWORD error;
    } cases[] = {
        { window.Window(), nullptr, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_PARAMETER },
        { window.Window(), &otherClass, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_PARAMETER },
        { window.Window(), &otherType, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_PARAMETER },
        { window.Window(), &filter, 1, ERROR_INVALID_PARAMETER },
        { reinterpret_cast<HANDLE>(0x5151), &filter, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_WINDOW_HANDLE },
    };
    for (const auto& item : cases) {
        // Cleared before each call, so the code read afterwards can only come from this
        // registration and not from the case before it.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(RegisterDeviceNotificationW(item.recipient, item.filter, item.flags), nullptr);
        EXPECT_EQ(GetLastError(), item.error);
    }
    EXPECT_FALSE(UnregisterDeviceNotification(reinterpret_cast<HDEVNOTIFY>(0x7777)));
}

TEST(DeviceNotificationTest, RegisteredWindowsHandleEachNoticeOnTheirOwnThreadWhileTheBlockLives)
{
    WindowThread first;
    WindowThread second;
    // Never registered, so it shows that a broadcast reaches registered windows only and not every
    // window that exists.
    WindowThread unregistered;
    DEV_BROADCAST_DEVICEINTERFACE_W filter = HidFilter();
    HDEVNOTIFY firstHandle = RegisterDeviceNotificationW(first.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    HDEVNOTIFY secondHandle = RegisterDeviceNotificationW(second.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(firstHandle, nullptr);
    ASSERT_NE(secondHandle, nullptr);

    platform::HidInterface mouse { 0x3554, 0x0F51, 2, "/dev/hidraw7" };
    platform::BroadcastDeviceInterfaceChange(DBT_DEVICEARRIVAL, mouse);
    // The broadcast has returned, so both windows have handled it already.
    std::wstring expectedName = platform::DeviceInterfaceName(mouse);
    for (WindowThread* window : { &first, &second }) {
        auto received = window->Received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].message, WM_DEVICECHANGE);
        EXPECT_EQ(received[0].wParam, DBT_DEVICEARRIVAL);
        EXPECT_EQ(received[0].thread, window->ThreadId());
        EXPECT_EQ(received[0].text, expectedName);
        // The structure itself already has room for one character of the name, so its size plus
        // the name's length also covers the terminating null.
        EXPECT_GE(received[0].blockSize, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + expectedName.size() * sizeof(WCHAR));
    }

    // A handle is good for one removal: the second attempt with the same handle has to report
    // failure.
    EXPECT_TRUE(UnregisterDeviceNotification(secondHandle));
    EXPECT_FALSE(UnregisterDeviceNotification(secondHandle));
    platform::BroadcastDeviceInterfaceChange(DBT_DEVICEREMOVECOMPLETE, mouse);
    // The first window now holds the arrival and the removal, two notices in all. The second stays
    // at one, because it was unregistered before the removal was broadcast.
    auto received = first.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].wParam, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(received[1].text, expectedName);
    EXPECT_EQ(second.Received().size(), 1u);
    EXPECT_TRUE(unregistered.Received().empty());
    EXPECT_TRUE(UnregisterDeviceNotification(firstHandle));
}

// A broadcast returns only after the windows have handled it. If it merely queued the notice and
// waited while running on the window's own thread, that thread would wait for itself forever, so
// this case must be delivered without such a wait.
TEST(DeviceNotificationTest, AWindowMayBeSentNoticesFromItsOwnThread)
{
    WindowThread window;
    DEV_BROADCAST_DEVICEINTERFACE_W filter = HidFilter();
    HDEVNOTIFY handle = RegisterDeviceNotificationW(window.Window(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_NE(handle, nullptr);
    window.RunOnThread([] {
        platform::BroadcastDeviceInterfaceChange(DBT_DEVICEARRIVAL, { 0x1111, 0x2222, 1, "/dev/hidraw1" });
    });
    auto received = window.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].thread, window.ThreadId());
    EXPECT_TRUE(UnregisterDeviceNotification(handle));
}

}

namespace {

// The HID id holds bus, vendor and product as hex fields divided by colons, and the interface
// number is hex too, so "0a" becomes 10. A missing or unreadable interface number still describes
// the node, with -1. A missing node, a missing or malformed id, or a vendor that does not fit 16
// bits gives nothing: 00013554 must not be cut down to 0x3554.
TEST(DeviceNotificationTest, HidrawNodesAreDescribedFromWhatUdevSaysOfThem)
{
    const struct {
        const char* node;
        const char* hidId;
        const char* interfaceNumber;
        std::optional<platform::HidInterface> expected;
    } cases[] = {
        { "/dev/hidraw3", "0003:00003554:0000F50D", "02",
            platform::HidInterface { 0x3554, 0xF50D, 2, "/dev/hidraw3" } },
        { "/dev/hidraw0", "0003:0000046D:00000ABC", "0a",
            platform::HidInterface { 0x046D, 0x0ABC, 10, "/dev/hidraw0" } },
        { "/dev/hidraw5", "0005:0000046D:0000B023", nullptr,
            platform::HidInterface { 0x046D, 0xB023, -1, "/dev/hidraw5" } },
        { "/dev/hidraw6", "0003:00003554:0000F50D", "zz",
            platform::HidInterface { 0x3554, 0xF50D, -1, "/dev/hidraw6" } },
        { nullptr, "0003:00003554:0000F50D", "02", std::nullopt },
        { "/dev/hidraw7", nullptr, "02", std::nullopt },
        { "/dev/hidraw7", "garbage", "02", std::nullopt },
        { "/dev/hidraw7", "0003:00013554:0000F50D", "02", std::nullopt },
    };
    for (const auto& item : cases) {
        auto described = platform::HidrawMonitor::DescribeNode(item.node, item.hidId, item.interfaceNumber);
        // Stops the test on a mismatch, because the comparisons below dereference both optionals
        // and need them filled.
        ASSERT_EQ(described.has_value(), item.expected.has_value()) << (item.hidId ? item.hidId : "(null)");
        if (!described)
            continue;
        EXPECT_EQ(described->vendorId, item.expected->vendorId);
        EXPECT_EQ(described->productId, item.expected->productId);
        EXPECT_EQ(described->interfaceNumber, item.expected->interfaceNumber);
        EXPECT_EQ(described->deviceNode, item.expected->deviceNode);
    }
}

}
