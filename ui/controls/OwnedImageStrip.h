#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// Loading for the pictures that own their images instead of sharing the window's cache.
class VELORA_API OwnedImageStrip {
public:
    // Null for a missing name or a file that does not load.
    static Gdiplus::Image* FromSkin(const wchar_t* fileName);
    static Gdiplus::Image* FromResource(UINT resourceId, CString resourceType);
    // Deletes what the slot held and takes the loaded image, cut into frameCount frames (at least
    // one); returns 1 when there was an image to take.
    static int Replace(Gdiplus::Image*& slot, int& frameWidth, int& frameHeight, int& frameCount,
        Gdiplus::Image* loaded, int requestedCount);
};

}
