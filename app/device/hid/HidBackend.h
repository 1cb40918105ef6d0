#pragma once

// The hidapi calls the device manager makes, behind one interface, so that the program chooses at start
// between the system's HID devices and the simulated mouse.
#include <hidapi.h>

#include <cstddef>

class HidBackend {
public:
    virtual ~HidBackend() = default;

    virtual int Init() = 0;
    virtual int Exit() = 0;
    virtual hid_device_info* Enumerate(unsigned short vendorId, unsigned short productId) = 0;
    virtual void FreeEnumeration(hid_device_info* list) = 0;
    // Null when the interface cannot be opened, with errno telling why (EACCES: this user may not open it).
    virtual hid_device* OpenPath(const char* path) = 0;
    virtual int Write(hid_device* device, const unsigned char* data, size_t length) = 0;
    virtual int ReadTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) = 0;
    virtual void Close(hid_device* device) = 0;

    // How long a device's reader waits in one read before it looks whether it is asked to stop; -1 waits
    // until input comes or CancelRead ends the wait.
    virtual int ReaderTimeoutMs() const = 0;
    // Ends at once (with 0) the read that waits on the device, or else its next read; false when the
    // backend cannot, and the read ends with its time-out.
    virtual bool CancelRead(hid_device* device) = 0;
};
