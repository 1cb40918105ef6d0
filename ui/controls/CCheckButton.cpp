/*
 * Draws a toggle with its title beside the image, while the shared choice-button base caches the
 * image, draws the strip and measures the width.
 */
#include "ui/controls/CCheckButton.h"

namespace DUI {

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MChoiceButton(parent, id, rect, title, visible, enabled, Choice::Toggle, 8)
{
    SetTextColor(Gdiplus::Color(0xFFC8C8C8));
}

int CCheckButton::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    return SetCachedImage(resourceId, resourceType, frameCount);
}

int CCheckButton::SetImage(const wchar_t* fileName, int frameCount) { return SetCachedImage(fileName, frameCount); }

void CCheckButton::DrawControl(HDC& dc, CRect)
{
    // The strip uses the same eight frames that the constructor gives the base, so both numbers
    // change together.
    DrawStrip(dc, 8, [this](Gdiplus::Graphics& graphics) { RenderTitlesBeside(graphics, m_checkedTextColor); });
}

int CCheckButton::GetNeededWidth() { return WidthBeside(); }

}
