#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"

#include "ui/core/VeloraApi.h"
#include <memory>

namespace DUI {

// One mouse model of the device list; online while connected by cable or through the receiver.
struct VELORA_API DeviceItem {
    CString name;
    int key = 0;
    int usbState = 0;
    int wirelessState = 0;
    int batteryLevel = 0;
    int chargeState = 0;
    int version = 0;
    std::unique_ptr<Gdiplus::Image> picture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    RECT card {};

    bool IsOnline() const;
};

}
