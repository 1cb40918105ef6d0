/*
 * Declares a picture control that keeps its image alive itself and leaves the fitting to a
 * separate show mode object.
 */
#pragma once

#include "ui/controls/PictureShowMode.h"
#include "ui/core/MControlFont.h"

#include <memory>

namespace DUI {

// One skin image drawn into the control by a show mode; the control owns its image.
class VELORA_API MPicture : public MControlFont {
public:
    MPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~MPicture() override;

    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;
    int SetShowMode(enumShowMode mode, int corner);
    int SetShowModeMID(int left, int top, int right, int bottom);
    void SetCustomRect(CRect source);
    enumShowMode GetShowMode() const;
    int GetCorner() const;

    void DrawControl(HDC& dc, CRect update) override;

private:
    PictureShowMode m_showMode;
    // Owns the image that the inherited m_image points to, so both must be replaced together.
    std::shared_ptr<Gdiplus::Image> m_imageHeld;
    // Passed to the show mode by address at every drawing.
    CRect m_customRect;
};

}
