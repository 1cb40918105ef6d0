/*
 * Reports hidraw nodes that appear or disappear, with their vendor, product and interface numbers,
 * to one listener. Start subscribes to udev, records the nodes already there without reporting
 * them, then hands the monitor to a detached thread that blocks in poll. Arrivals and removals go
 * through a map keyed by sysfs path, so a removal can be reported with the identity recorded
 * earlier. The map is filled before the thread starts and used only by that thread afterwards, so
 * it has no lock.
 */
#include "platform/shell/HidrawMonitor.h"

#include <libudev.h>
#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

namespace platform {

namespace {

    std::optional<HidInterface> Describe(udev_device* device)
    {
        // Both parents belong to the child device object, so they are not unreferenced here.
        // Either may be null: without the hid parent the node is not described, without the USB
        // one it only lacks an interface number.
        udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
        udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
        return HidrawMonitor::DescribeNode(udev_device_get_devnode(device),
            hid ? udev_device_get_property_value(hid, "HID_ID") : nullptr,
            usbInterface ? udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber") : nullptr);
    }

    class Monitor {
    public:
        Monitor(udev* context, udev_monitor* monitor, HidrawMonitor::Listener listener)
            : m_udev(context)
            , m_monitor(monitor)
            , m_listener(std::move(listener))
        {
        }

        // A removed node's parents are gone from sysfs, so its identity is remembered from its arrival.
        void RememberPresent()
        {
            udev_enumerate* enumeration = udev_enumerate_new(m_udev);
            if (!enumeration)
                return;
            udev_enumerate_add_match_subsystem(enumeration, "hidraw");
            udev_enumerate_scan_devices(enumeration);
            udev_list_entry* entry;
            udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumeration))
            {
                udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
                if (!device)
                    continue;
                if (auto described = Describe(device))
                    m_present[udev_device_get_syspath(device)] = *described;
                udev_device_unref(device);
            }
            udev_enumerate_unref(enumeration);
        }

        void Run()
        {
            pollfd watched { udev_monitor_get_fd(m_monitor), POLLIN, 0 };
            for (;;) {
                // A signal merely interrupts the wait, which has no timeout. Another poll error
                // ends the loop and with it the thread, after which no events are reported.
                if (poll(&watched, 1, -1) < 0) {
                    if (errno == EINTR)
                        continue;
                    return;
                }
                if (udev_device* device = udev_monitor_receive_device(m_monitor)) {
                    Handle(device);
                    udev_device_unref(device);
                }
            }
        }

    private:
        void Handle(udev_device* device)
        {
            const char* action = udev_device_get_action(device);
            const char* syspath = udev_device_get_syspath(device);
            if (!action || !syspath)
                return;
            if (std::strcmp(action, "add") == 0) {
                auto described = Describe(device);
                if (!described)
                    return;
                m_present[syspath] = *described;
                m_listener(DBT_DEVICEARRIVAL, *described);
            } else if (std::strcmp(action, "remove") == 0) {
                auto found = m_present.find(syspath);
                // A node that was never recorded, because its description was incomplete, also
                // leaves without a report.
                if (found == m_present.end())
                    return;
                // Copied out first, because erase destroys the map's entry before the listener is
                // called.
                HidInterface removed = found->second;
                m_present.erase(found);
                m_listener(DBT_DEVICEREMOVECOMPLETE, removed);
            }
        }

        udev* m_udev;
        udev_monitor* m_monitor;
        HidrawMonitor::Listener m_listener;
        std::map<std::string, HidInterface> m_present;
    };

}

std::optional<HidInterface> HidrawMonitor::DescribeNode(
    const char* deviceNode, const char* hidId, const char* interfaceNumber)
{
    unsigned bus = 0, vendor = 0, product = 0;
    // A HID_ID of "0003:00001234:0000ABCD" gives vendor 0x1234 and product 0xABCD. Both are held
    // to 0xFFFF because the casts to WORD below would silently drop higher bits.
    if (!deviceNode || !*deviceNode || !hidId || std::sscanf(hidId, "%x:%x:%x", &bus, &vendor, &product) != 3
        || vendor > 0xFFFF || product > 0xFFFF)
        return std::nullopt;
    HidInterface result;
    result.vendorId = static_cast<WORD>(vendor);
    result.productId = static_cast<WORD>(product);
    result.deviceNode = deviceNode;
    if (interfaceNumber) {
        char* end = nullptr;
        long number = std::strtol(interfaceNumber, &end, 16);
        // The text is hexadecimal, so "0a" gives 10. Text without a hex digit, or a value outside
        // 0 to 0xFF, leaves the field as HidInterface initialises it, and the node is still
        // described.
        if (end != interfaceNumber && number >= 0 && number <= 0xFF)
            result.interfaceNumber = static_cast<int>(number);
    }
    return result;
}

bool HidrawMonitor::Start(Listener listener)
{
    udev* context = udev_new();
    if (!context)
        return false;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor)
            udev_monitor_unref(monitor);
        udev_unref(context);
        return false;
    }
    auto watcher = std::make_unique<Monitor>(context, monitor, std::move(listener));
    // Receiving is already enabled, so a node that arrives during this scan waits in the monitor's
    // socket for the thread. Scanning first would lose a node that appeared between the scan and
    // the subscription.
    watcher->RememberPresent();
    // The thread and its udev handles stay for the life of the process.
    std::thread([watcher = std::move(watcher)] { watcher->Run(); }).detach();
    return true;
}

}
