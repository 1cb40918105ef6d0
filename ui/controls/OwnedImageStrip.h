#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

#include <memory>

namespace DUI {

// Loading for the pictures that hold their images themselves instead of through the window's cache.
class VELORA_API OwnedImageStrip {
public:
    // Null for a missing name or a file that does not load. A skin file is shared through the image store.
    static std::shared_ptr<Gdiplus::Image> FromSkin(const wchar_t* fileName);
    static std::shared_ptr<Gdiplus::Image> FromResource(UINT resourceId, CString resourceType);
    // Lets go of what the holder held and takes the loaded image, drawn from through slot, cut into
    // frameCount frames (at least one); returns 1 when there was an image to take.
    static int Replace(std::shared_ptr<Gdiplus::Image>& holder, Gdiplus::Image*& slot, int& frameWidth,
        int& frameHeight, int& frameCount, std::shared_ptr<Gdiplus::Image> loaded, int requestedCount);
};

}
