#pragma once

#include "app/device/hid/HidBackend.h"

namespace hidsim {

// The hidapi calls answered by the simulated bus (Bus::Instance()). A reader waits for input without
// time-out: the bus wakes it as soon as input comes.
class SimulatedHidBackend final : public HidBackend {
public:
    static SimulatedHidBackend& Instance();

    int Init() override;
    int Exit() override;
    hid_device_info* Enumerate(unsigned short vendorId, unsigned short productId) override;
    void FreeEnumeration(hid_device_info* list) override;
    hid_device* OpenPath(const char* path) override;
    int Write(hid_device* device, const unsigned char* data, size_t length) override;
    int ReadTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) override;
    void Close(hid_device* device) override;
    int ReaderTimeoutMs() const override;
    bool CancelRead(hid_device* device) override;
};

}
