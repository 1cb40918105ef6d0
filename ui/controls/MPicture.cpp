/*
 * Shows one image through a PictureShowMode, which decides how it is fitted. Loading goes through
 * OwnedImageStrip, which updates the owning pointer, the raw pointer and the frame sizes in one
 * call; drawing then reads only the raw pointer and the sizes.
 */
#include "ui/controls/MPicture.h"

#include "ui/controls/OwnedImageStrip.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

MPicture::MPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    m_frameCount = 1;
}

// m_imageHeld is destroyed before the base class destructor runs, so the raw pointer is cleared
// first and the base never sees a dangling image.
MPicture::~MPicture() { m_image = nullptr; }

int MPicture::SetImage(const wchar_t* fileName, int frameCount)
{
    int loaded = OwnedImageStrip::Replace(m_imageHeld, m_image, m_frameWidth, m_frameHeight, m_frameCount,
        OwnedImageStrip::FromSkin(fileName), frameCount);
    // Even a failed load repaints: the old image is gone.
    UpdateControl(RepaintContent, 0);
    return loaded;
}

int MPicture::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    int loaded = OwnedImageStrip::Replace(m_imageHeld, m_image, m_frameWidth, m_frameHeight, m_frameCount,
        OwnedImageStrip::FromResource(resourceId, resourceType), frameCount);
    if (loaded)
        UpdateControl(RepaintContent, 0);
    return loaded;
}

int MPicture::SetShowMode(enumShowMode mode, int corner)
{
    // A mode that is refused returns 0 and causes no repaint.
    if (!m_showMode.Set(mode, corner))
        return 0;
    UpdateControl(RepaintContent, 0);
    return 1;
}

int MPicture::SetShowModeMID(int left, int top, int right, int bottom)
{
    m_showMode.SetMargins(left, top, right, bottom);
    UpdateControl(RepaintContent, 0);
    return 1;
}

void MPicture::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        m_showMode.Draw(graphics, { m_image, m_frameWidth, m_frameHeight }, CSize(width, height), m_alignment,
            m_vAlignment, &m_customRect);
    });
}

// Only stores the rectangle; it shows at the next drawing, as no repaint is requested here.
void MPicture::SetCustomRect(CRect source) { m_customRect = source; }

enumShowMode MPicture::GetShowMode() const { return m_showMode.GetMode(); }

int MPicture::GetCorner() const { return m_showMode.GetCorner(); }

}
