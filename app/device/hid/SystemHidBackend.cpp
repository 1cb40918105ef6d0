#include "app/device/hid/SystemHidBackend.h"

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

hid_device* SystemHidBackend::OpenPath(const char* path) { return hid_open_path(path); }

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

bool SystemHidBackend::CancelRead(hid_device*) { return false; }
