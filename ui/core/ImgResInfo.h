#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

#include <memory>

namespace DUI {

// One cached skin image, shared by every control of the window that shows it.
struct VELORA_API ImgResInfo {
    // Drawn from; the image itself lives while `held` or another holder keeps it.
    Gdiplus::Image* image = nullptr;
    std::shared_ptr<Gdiplus::Image> held;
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
