#pragma once

#include "ui/controls/OwnedPicture.h"
#include "ui/controls/PushButtonState.h"

#include <memory>

namespace DUI {

// A frame image with an image strip over it, in three looks (normal, hover, pressed), reporting
// presses and clicks. The control owns both images.
class VELORA_API CPhotoFrame : public OwnedPicture {
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2 };

    CPhotoFrame(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~CPhotoFrame() override;

    int SetPhotoFrame(const wchar_t* fileName, int frameCount);
    int SetPhotoFrame(UINT resourceId, CString resourceType, int frameCount);
    int GetState() const;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    void RenderQuarters(HDC& dc, int width, int height);

    Gdiplus::Image* m_frameImage = nullptr;
    std::shared_ptr<Gdiplus::Image> m_frameImageHeld;
    int m_frameImageWidth = 0;
    int m_frameImageHeight = 0;
    int m_frameImageCount = 1;
    // Starts in the normal look even when disabled: the frame has no disabled look.
    PushButtonState m_face { 1 };
};

}
