/*
 * Passes hidapi-style calls on to the one simulated Bus, so that code written against HidBackend
 * runs without hardware. The object holds no state of its own: handles and enumeration lists come
 * from the bus and go back to it through Close and FreeEnumeration.
 */
#include "app/device/sim/SimulatedHidBackend.h"

#include "app/device/sim/Bus.h"

#include <cerrno>

namespace hidsim {

SimulatedHidBackend& SimulatedHidBackend::Instance()
{
    static SimulatedHidBackend backend;
    return backend;
}

int SimulatedHidBackend::Init() { return Bus::Instance().Init(); }

int SimulatedHidBackend::Exit() { return Bus::Instance().Exit(); }

hid_device_info* SimulatedHidBackend::Enumerate(unsigned short vendorId, unsigned short productId)
{
    return Bus::Instance().Enumerate(vendorId, productId);
}

void SimulatedHidBackend::FreeEnumeration(hid_device_info* list) { Bus::Instance().FreeEnumeration(list); }

hid_device* SimulatedHidBackend::OpenPath(const char* path)
{
    hid_device* device = Bus::Instance().Open(path);
    // A failed open leaves a reason beside the null handle: a caller that looks at errno finds
    // ENODEV.
    if (!device)
        errno = ENODEV;
    return device;
}

int SimulatedHidBackend::Write(hid_device* device, const unsigned char* data, size_t length)
{
    return Bus::Instance().Write(device, data, length);
}

int SimulatedHidBackend::ReadTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds)
{
    return Bus::Instance().Read(device, data, length, milliseconds);
}

void SimulatedHidBackend::Close(hid_device* device) { Bus::Instance().Close(device); }

// Without a time-out a waiting reader depends on input or on CancelRead to return.
int SimulatedHidBackend::ReaderTimeoutMs() const { return -1; }

bool SimulatedHidBackend::CancelRead(hid_device* device)
{
    Bus::Instance().CancelRead(device);
    return true;
}

}
