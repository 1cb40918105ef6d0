#pragma once

#include "platform/shell/Dbt.h"

#include <mutex>
#include <vector>

namespace platform {

// The windows registered for HID interface notices, and the delivery of one notice to all of them.
class DeviceNotifier {
public:
    static DeviceNotifier& Get();

    HDEVNOTIFY Register(HWND window);
    bool Unregister(HDEVNOTIFY handle);
    // Sends WM_DEVICECHANGE to each registered window on its own thread, with a broadcast block
    // that lives until every window has handled it.
    void Broadcast(WPARAM event, const HidInterface& hidInterface);

private:
    struct Registration {
        UINT_PTR id;
        HWND window;
    };

    DeviceNotifier() = default;

    std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    UINT_PTR m_nextId = 1;
    bool m_monitorStarted = false;
};

}
