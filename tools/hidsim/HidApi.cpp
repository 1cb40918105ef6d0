// The hidapi functions the program calls, answered by the simulated bus.
#include "tools/hidsim/Bus.h"

#include <hidapi.h>

using hidsim::Bus;

// The signatures are those the hidapi header declares, so callers reach the single Bus instance
// without any change to their source.
int hid_init(void) { return Bus::Instance().Init(); }

int hid_exit(void) { return Bus::Instance().Exit(); }

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    return Bus::Instance().Enumerate(vendor_id, product_id);
}

void hid_free_enumeration(hid_device_info* devs) { Bus::Instance().FreeEnumeration(devs); }

hid_device* hid_open_path(const char* path) { return Bus::Instance().Open(path); }

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    return Bus::Instance().Write(dev, data, length);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    // Outside real-time mode the time-out moves the bus's virtual clock and does not block the
    // caller.
    return Bus::Instance().Read(dev, data, length, milliseconds);
}

void hid_close(hid_device* dev) { Bus::Instance().Close(dev); }
