/*
 * Loads an image from the skin directory or a resource and hands it to a picture as a strip of
 * equal frames. Replace keeps the owning holder and the raw drawing pointer on the same image.
 */
#include "ui/controls/OwnedImageStrip.h"

#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

std::shared_ptr<Gdiplus::Image> OwnedImageStrip::FromSkin(const wchar_t* fileName)
{
    if (!fileName)
        return nullptr;
    return ImageStore::Load(GetSkinDirectory() + fileName);
}

std::shared_ptr<Gdiplus::Image> OwnedImageStrip::FromResource(UINT resourceId, CString resourceType)
{
    return std::shared_ptr<Gdiplus::Image>(
        MRender::LoadImageFromIDResource(resourceId, resourceType, Manager::m_hInstance));
}

int OwnedImageStrip::Replace(std::shared_ptr<Gdiplus::Image>& holder, Gdiplus::Image*& slot, int& frameWidth,
    int& frameHeight, int& frameCount, std::shared_ptr<Gdiplus::Image> loaded, int requestedCount)
{
    // The old image may be freed here, so slot is re-pointed at once. When nothing loaded, the old
    // picture is still gone, both sizes are 0 and frameCount keeps its value.
    holder = std::move(loaded);
    slot = holder.get();
    Gdiplus::Image* taken = slot;
    frameWidth = 0;
    frameHeight = 0;
    if (!taken)
        return 0;
    // A strip cannot hold fewer than one frame.
    frameCount = std::max(requestedCount, 1);
    // Whole pixels only: 100 pixels in 3 frames gives 33 each.
    frameWidth = static_cast<int>(taken->GetWidth() / static_cast<UINT>(frameCount));
    frameHeight = static_cast<int>(taken->GetHeight());
    return 1;
}

}
