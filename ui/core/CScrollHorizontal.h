/*
 * Declares the horizontal scroll bar, which adds only construction and drawing to what
 * OrientedScroll provides.
 */
#pragma once

#include "ui/core/OrientedScroll.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CScrollHorizontal : public OrientedScroll {
public:
    CScrollHorizontal(MObject* parent, UINT id, CRect rect, int visible);

    void DrawControl(HDC& dc, CRect update) override;
};

}
