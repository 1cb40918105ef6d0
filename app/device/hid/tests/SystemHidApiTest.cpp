// The manager linked against the system's hidapi, as the program links it. No supported device is
// expected on the machine that runs the tests.
#include "app/device/hid/HidDeviceManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kUnusedVendor = 0xFFFF;

TEST(SystemHidApiTest, EnumerationWithoutSupportedDevicesGivesAnEmptyList)
{
    HidDeviceManager& manager = HidDeviceManager::Instance();
    manager.AddSupportedDevice({ kUnusedVendor, 0xFFFE, CString(), 7, 0, CString() });
    manager.CloseAll();
    manager.EnumerateDevice();
    manager.SetOpenFlag(1);
    manager.SetCurrentDeviceType(7);
    EXPECT_TRUE(manager.GetRecords().empty());
    EXPECT_EQ(manager.GetConnectionType(), -1);
    std::uint8_t command[33] = { 0, 0x10 };
    EXPECT_FALSE(manager.SendCommand(command));
    EXPECT_EQ(manager.OpenBootloaderInterface(kUnusedVendor, 0xFFFE), nullptr);
}

}
