/*
 * Turns the plugging or unplugging of a device into one broadcast per interface, in list order:
 * three interfaces make three notices that differ in number and path, and an empty list makes
 * none.
 */
#include "app/device/sim/DeviceNotices.h"

#include "platform/shell/Dbt.h"

namespace hidsim {

namespace {

    void Announce(WPARAM event, std::uint16_t vendorId, std::uint16_t productId, const InterfacePaths& interfaces)
    {
        for (const auto& [number, path] : interfaces)
            platform::BroadcastDeviceInterfaceChange(event, { vendorId, productId, number, path });
    }

}

void AnnouncePlugged(std::uint16_t vendorId, std::uint16_t productId, const InterfacePaths& interfaces)
{
    Announce(DBT_DEVICEARRIVAL, vendorId, productId, interfaces);
}

void AnnounceUnplugged(std::uint16_t vendorId, std::uint16_t productId, const InterfacePaths& interfaces)
{
    Announce(DBT_DEVICEREMOVECOMPLETE, vendorId, productId, interfaces);
}

}
