#pragma once

// The skin images of the process, decoded once and shared by every control that draws them: a
// file is decoded when the first holder asks for it and freed when the last one lets it go. A file that
// is there but gives no image (a FIFO, a device, a damaged file) is named once on standard error.
#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

#include <memory>

namespace DUI {

class VELORA_API ImageStore {
public:
    // The image decoded from the file, shared with its other holders; null when it does not load.
    // Holders only draw it: an image to draw into is decoded on its own (Decode).
    static std::shared_ptr<Gdiplus::Image> Load(const CString& path);
    // A fresh image of its own from the file; null when it does not load.
    static Gdiplus::Image* Decode(const CString& path);
    // How often the file was decoded in this process.
    static int DecodeCount(const CString& path);
};

}
