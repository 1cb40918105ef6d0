#pragma once

// One running program per device name, across processes: the first start holds a lock named after the
// device name, a second start brings the first one's window back and ends.
#include "platform/base/CString.h"

class SingleInstance {
public:
    // Takes the lock of the name; a lock that cannot be made at all (also in a fallback folder that is not the
    // user's alone) counts as no other instance running.
    explicit SingleInstance(const CString& deviceName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool AnotherIsRunning() const { return m_anotherRunning; }

    // Brings back the top-level window that carries the window property named after the device name: one of
    // this process first, else one of another process on the screen. False when none was found.
    static bool BringBackWindow(const CString& deviceName);

private:
    int m_file = -1;
    bool m_anotherRunning = false;
};
