#pragma once

#include "app/device/hid/HidBackend.h"

// The system's HID devices through hidapi (hidraw). hidapi cannot wake a read that waits, so a reader reads
// with a bounded time-out.
class SystemHidBackend final : public HidBackend {
public:
    static constexpr int kReaderTimeoutMs = 1000;

    static SystemHidBackend& Instance();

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
