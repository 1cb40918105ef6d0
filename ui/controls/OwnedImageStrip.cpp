#include "ui/controls/OwnedImageStrip.h"

#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

Gdiplus::Image* OwnedImageStrip::FromSkin(const wchar_t* fileName)
{
    if (!fileName)
        return nullptr;
    return MRender::LoadImageFromFile(GetSkinDirectory() + fileName);
}

Gdiplus::Image* OwnedImageStrip::FromResource(UINT resourceId, CString resourceType)
{
    return MRender::LoadImageFromIDResource(resourceId, resourceType, Manager::m_hInstance);
}

int OwnedImageStrip::Replace(Gdiplus::Image*& slot, int& frameWidth, int& frameHeight, int& frameCount,
    Gdiplus::Image* loaded, int requestedCount)
{
    delete slot;
    slot = loaded;
    frameWidth = 0;
    frameHeight = 0;
    if (!loaded)
        return 0;
    // A strip cannot hold fewer than one frame.
    frameCount = std::max(requestedCount, 1);
    frameWidth = static_cast<int>(loaded->GetWidth() / static_cast<UINT>(frameCount));
    frameHeight = static_cast<int>(loaded->GetHeight());
    return 1;
}

}
