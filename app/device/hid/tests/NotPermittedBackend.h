#pragma once

// The simulated mice as a system without the device rule shows them: every interface is listed, and this user
// may open none of them.
#include "app/device/hid/HidBackend.h"
#include "app/device/sim/SimulatedHidBackend.h"

#include <cerrno>

namespace hidtest {

class NotPermittedBackend final : public HidBackend {
public:
    // Lives as long as the managers that may be left over it.
    static NotPermittedBackend& Instance()
    {
        static NotPermittedBackend backend;
        return backend;
    }

    int Init() override { return Listing().Init(); }
    int Exit() override { return Listing().Exit(); }
    hid_device_info* Enumerate(unsigned short vendorId, unsigned short productId) override
    {
        return Listing().Enumerate(vendorId, productId);
    }
    void FreeEnumeration(hid_device_info* list) override { Listing().FreeEnumeration(list); }
    hid_device* OpenPath(const char*) override
    {
        errno = EACCES;
        return nullptr;
    }
    int Write(hid_device*, const unsigned char*, size_t) override { return -1; }
    int ReadTimeout(hid_device*, unsigned char*, size_t, int) override { return -1; }
    void Close(hid_device*) override { }
    int ReaderTimeoutMs() const override { return -1; }
    bool CancelRead(hid_device*) override { return false; }

private:
    static HidBackend& Listing() { return hidsim::SimulatedHidBackend::Instance(); }
};

}
