#pragma once

#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/MControl.h"

namespace DUI {

// One ARGB colour over the window's background, blended by its alpha.
class VELORA_API CRoundArea : public MControl {
public:
    CRoundArea(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void SetColor(Gdiplus::Color color);
    void DrawControl(HDC& dc, CRect update) override;

private:
    Gdiplus::Color m_color { 0xC82B2B2B };
};

}
