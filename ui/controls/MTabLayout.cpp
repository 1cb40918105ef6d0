/*
 * Builds the page with one frame and timer steps turned on, and finds mouse hits by asking each
 * child in turn until one contains the point.
 */
#include "ui/controls/MTabLayout.h"

namespace DUI {

MTabLayout::MTabLayout(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
{
    m_frameCount = 1;
    // Timer steps reach the page's children.
    SetRunTimer(1);
}

const wchar_t* MTabLayout::GetClassNameW() { return L"MTabLayout"; }

void MTabLayout::DrawControl(HDC&, CRect) { }

int MTabLayout::OnCheckMouseResponse(UINT, CPoint point)
{
    // Held until return, so it covers the whole walk over the children.
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        if (child->PtInRect(point))
            return 1;
    }
    return 0;
}

void MTabLayout::SetControlRect(CRect rect) { m_rect = rect; }

}
