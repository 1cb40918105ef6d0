#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One cached skin image, shared by every control of the window that shows it.
struct VELORA_API ImgResInfo {
    Gdiplus::Image* image = nullptr;
    int frameWidth = 0;
    int height = 0;
    int frameCount = 1;
    CString name;
    UINT resourceId = 0;

    ImgResInfo() = default;
    ImgResInfo(const ImgResInfo&) = delete;
    ImgResInfo& operator=(const ImgResInfo&) = delete;
    ~ImgResInfo();
};

}
