#pragma once

// Device-change notices: WM_DEVICECHANGE for the HID device interfaces, from the desktop's device manager.
#include "platform/base/WinTypes.h"
#include "platform/com/ComBase.h"

#include <string>

constexpr UINT WM_DEVICECHANGE = 0x0219;

constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr DWORD DBT_DEVTYP_DEVICEINTERFACE = 0x00000005;

constexpr DWORD DEVICE_NOTIFY_WINDOW_HANDLE = 0x00000000;

// {4D1E55B2-F16F-11CF-88CB-001111000030}
inline constexpr GUID GUID_DEVINTERFACE_HID
    = { 0x4D1E55B2, 0xF16F, 0x11CF, { 0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30 } };

struct DEV_BROADCAST_HDR {
    DWORD dbch_size;
    DWORD dbch_devicetype;
    DWORD dbch_reserved;
};

// dbcc_name: "\\?\HID#VID_vvvv&PID_pppp[&MI_ii]#<device node>#{4d1e55b2-f16f-11cf-88cb-001111000030}",
// the device node being the hidraw node that hidapi lists as the interface's path.
struct DEV_BROADCAST_DEVICEINTERFACE_W {
    DWORD dbcc_size;
    DWORD dbcc_devicetype;
    DWORD dbcc_reserved;
    GUID dbcc_classguid;
    WCHAR dbcc_name[1];
};

using HDEVNOTIFY = void*;

// Windows of the calling process registered for the HID interface class receive WM_DEVICECHANGE,
// sent on their own thread, when a hidraw node appears or goes away.
HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags);
BOOL UnregisterDeviceNotification(HDEVNOTIFY handle);

namespace platform {

// The HID interface a hidraw node belongs to.
struct HidInterface {
    WORD vendorId = 0;
    WORD productId = 0;
    int interfaceNumber = -1; // the USB interface; -1 when the bus has none
    std::string deviceNode; // "/dev/hidrawN"
};

// The dbcc_name of an interface, and the device node back out of one (empty when it has none).
std::wstring DeviceInterfaceName(const HidInterface& hidInterface);
std::string DeviceNodeOfInterfaceName(const wchar_t* name);

// Tells the registered windows that an interface arrived or went away (DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE); returns when every window has handled it. Also the way simulated
// devices announce themselves.
void BroadcastDeviceInterfaceChange(WPARAM event, const HidInterface& hidInterface);

}
