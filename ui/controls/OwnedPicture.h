#pragma once

#include "ui/controls/PictureShowMode.h"
#include "ui/core/MControlFont.h"

#include <memory>

namespace DUI {

// Base of the pictures that own their image strip and lay a picture out in one of the show modes.
class VELORA_API OwnedPicture : public MControlFont {
public:
    ~OwnedPicture() override;

    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;
    int SetShowMode(enumShowMode mode, int corner);
    int SetShowModeMID(int left, int top, int right, int bottom);

protected:
    OwnedPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    // Lays `picture` out over one cell of the cached strip; the part show mode draws nothing here.
    // Leaves the graphics clipped to the cell, with the cell's top-left corner as origin.
    void DrawShownPicture(Gdiplus::Graphics& graphics, const PictureShowMode::Frame& picture, const CRect& cell);

    PictureShowMode m_showMode;
    std::shared_ptr<Gdiplus::Image> m_imageHeld;
};

}
