/*
 * Turns an interface name into a device node path, then asks the device manager; an empty path
 * gives false.
 */
#include "app/window/DesktopHidCollection.h"

#include "app/device/hid/HidDeviceManager.h"
#include "platform/shell/Dbt.h"

bool IsDesktopHidCollection(HidDeviceManager& devices, const wchar_t* interfaceName)
{
    if (!interfaceName)
        return false;
    const std::string node = platform::DeviceNodeOfInterfaceName(interfaceName);
    return !node.empty() && devices.IsCommandInterfacePath(node);
}
