/*
 * Keeps the list of windows registered for HID notices and delivers each arrival or removal to
 * them. The exported functions check the caller's arguments and set the last error, then hand over
 * to the single DeviceNotifier. The first successful registration starts the hidraw monitor, whose
 * callback enters the same Broadcast that simulated devices use. One mutex guards the list, the id
 * counter and the started flag, and it is not held while messages are sent.
 */
#include "platform/shell/DeviceNotifier.h"

#include "platform/base/WinError.h"
#include "platform/shell/HidrawMonitor.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {

DeviceNotifier& DeviceNotifier::Get()
{
    // Never destroyed: the device monitor thread may still deliver while the process exits.
    static DeviceNotifier* notifier = new DeviceNotifier;
    return *notifier;
}

HDEVNOTIFY DeviceNotifier::Register(HWND window)
{
    std::lock_guard guard(m_mutex);
    if (!m_monitorStarted) {
        // The callback locks m_mutex in Broadcast, so a notice must not be delivered on this
        // thread from within Start. On failure the flag stays false and the next registration
        // tries again.
        if (!HidrawMonitor::Start(
                [this](WPARAM event, const HidInterface& hidInterface) { Broadcast(event, hidInterface); })) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return nullptr;
        }
        m_monitorStarted = true;
    }
    // Ids count up from 1, so the first handle differs from the null that reports failure. A
    // window registered twice gets two handles, each removing its own entry.
    UINT_PTR id = m_nextId++;
    m_registrations.push_back(Registration { id, window });
    return reinterpret_cast<HDEVNOTIFY>(id);
}

bool DeviceNotifier::Unregister(HDEVNOTIFY handle)
{
    std::lock_guard guard(m_mutex);
    auto id = reinterpret_cast<UINT_PTR>(handle);
    return std::erase_if(m_registrations, [id](const Registration& entry) { return entry.id == id; }) > 0;
}

void DeviceNotifier::Broadcast(WPARAM event, const HidInterface& hidInterface)
{
    // The windows are copied so that the lock is free during SendMessageW, where a handler may
    // register or unregister. A window with several registrations is listed once and gets one
    // notice.
    std::vector<HWND> windows;
    {
        std::lock_guard guard(m_mutex);
        for (const Registration& entry : m_registrations) {
            if (std::find(windows.begin(), windows.end(), entry.window) == windows.end())
                windows.push_back(entry.window);
        }
    }
    if (windows.empty())
        return;
    std::wstring name = DeviceInterfaceName(hidInterface);
    // The size counts the header up to the name, the name and its terminator, but is at least the
    // full structure, because the whole of it is constructed in the storage.
    std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(WCHAR);
    size = std::max(size, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W));
    // Allocating in max_align_t units gives suitable alignment, with the count rounded up. With
    // units of 32 bytes, a size of 100 takes (100 + 31) / 32 = 4 units.
    auto storage
        = std::make_unique<std::max_align_t[]>((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    auto* broadcast = new (storage.get()) DEV_BROADCAST_DEVICEINTERFACE_W {};
    broadcast->dbcc_size = static_cast<DWORD>(size);
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    broadcast->dbcc_classguid = GUID_DEVINTERFACE_HID;
    std::memcpy(broadcast->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    for (HWND window : windows) {
        // A window may have been destroyed since it registered, and its entry stays until it is
        // unregistered.
        if (IsWindow(window))
            SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(broadcast));
    }
}

void BroadcastDeviceInterfaceChange(WPARAM event, const HidInterface& hidInterface)
{
    DeviceNotifier::Get().Broadcast(event, hidInterface);
}

}

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags)
{
    auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    // The size has to reach as far as dbcc_name, so that the class GUID read below lies inside the
    // caller's block. The name itself is not needed.
    if (flags != DEVICE_NOTIFY_WINDOW_HANDLE || !header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE
        || header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the HID interface class has a source of notices here.
    auto* deviceFilter = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter);
    if (!(deviceFilter->dbcc_classguid == GUID_DEVINTERFACE_HID)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HWND window = static_cast<HWND>(recipient);
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return platform::DeviceNotifier::Get().Register(window);
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    if (!platform::DeviceNotifier::Get().Unregister(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
