/*
 * Hands the device calls to hidapi and returns its results unchanged. A failed open also leaves a
 * reason in errno, so that a caller can tell a refused node from another failure.
 */
#include "app/device/hid/SystemHidBackend.h"

#include <unistd.h>

#include <cerrno>

SystemHidBackend& SystemHidBackend::Instance()
{
    static SystemHidBackend backend;
    return backend;
}

int SystemHidBackend::Init() { return hid_init(); }

int SystemHidBackend::Exit() { return hid_exit(); }

hid_device_info* SystemHidBackend::Enumerate(unsigned short vendorId, unsigned short productId)
{
    return hid_enumerate(vendorId, productId);
}

void SystemHidBackend::FreeEnumeration(hid_device_info* list) { hid_free_enumeration(list); }

hid_device* SystemHidBackend::OpenPath(const char* path)
{
    hid_device* device = hid_open_path(path);
    if (!device) {
        // hidapi tells its reason as text only: whether this user may open the node is asked of the node.
        const int reason = access(path, R_OK | W_OK) == 0 ? EIO : errno;
        // A node that this user may read and write but that did not open gives EIO; otherwise the
        // reason is the one access set, for example EACCES for a refused node.
        errno = reason;
    }
    return device;
}

int SystemHidBackend::Write(hid_device* device, const unsigned char* data, size_t length)
{
    return hid_write(device, data, length);
}

int SystemHidBackend::ReadTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    return hid_read_timeout(device, data, length, milliseconds);
}

void SystemHidBackend::Close(hid_device* device) { hid_close(device); }

int SystemHidBackend::ReaderTimeoutMs() const { return kReaderTimeoutMs; }

// No read is woken, so a waiting one ends by input, failure or its time-out.
bool SystemHidBackend::CancelRead(hid_device*) { return false; }
