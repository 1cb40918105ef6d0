/*
 * Keeps a picture's image alive and draws it by the chosen show mode. Both SetImage forms replace
 * the held image, and the mode setters ask for a content repaint. DrawShownPicture then draws into
 * one cell.
 */
#include "ui/controls/OwnedPicture.h"

#include "ui/controls/OwnedImageStrip.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

OwnedPicture::OwnedPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    m_frameCount = 1;
}

// m_image only borrows what m_imageHeld owns. Members go before the base destructor runs, so the
// pointer is cleared first.
OwnedPicture::~OwnedPicture() { m_image = nullptr; }

int OwnedPicture::SetImage(const wchar_t* fileName, int frameCount)
{
    return OwnedImageStrip::Replace(m_imageHeld, m_image, m_frameWidth, m_frameHeight, m_frameCount,
        OwnedImageStrip::FromSkin(fileName), frameCount);
}

int OwnedPicture::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    return OwnedImageStrip::Replace(m_imageHeld, m_image, m_frameWidth, m_frameHeight, m_frameCount,
        OwnedImageStrip::FromResource(resourceId, resourceType), frameCount);
}

int OwnedPicture::SetShowMode(enumShowMode mode, int corner)
{
    if (!m_showMode.Set(mode, corner))
        return 0;
    UpdateControl(RepaintContent, 0);
    return 1;
}

int OwnedPicture::SetShowModeMID(int left, int top, int right, int bottom)
{
    m_showMode.SetMargins(left, top, right, bottom);
    UpdateControl(RepaintContent, 0);
    return 1;
}

void OwnedPicture::DrawShownPicture(
    Gdiplus::Graphics& graphics, const PictureShowMode::Frame& picture, const CRect& cell)
{
    // The clip comes before the move because GDI+ reads it in the current coordinates: with
    // cell.left at 100, the reverse order would clip from 200. The graphics must therefore arrive
    // without an earlier cell's offset.
    graphics.SetClip(Gdiplus::Rect(cell.left, cell.top, cell.Width(), cell.Height()));
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(cell.left), static_cast<Gdiplus::REAL>(cell.top));
    if (m_showMode.GetMode() != PictureShowMode::SourcePart)
        m_showMode.Draw(graphics, picture, CSize(cell.Width(), cell.Height()), m_alignment, m_vAlignment, nullptr);
}

}
