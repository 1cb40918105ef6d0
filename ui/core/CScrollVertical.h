/*
 * Declares the vertical scroll bar, which overrides drawing and the range computation that
 * OrientedScroll leaves open.
 */
#pragma once

#include "ui/core/OrientedScroll.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CScrollVertical : public OrientedScroll {
public:
    CScrollVertical(MObject* parent, UINT id, CRect rect, int visible);

    void DrawControl(HDC& dc, CRect update) override;
    int SetRangeEx() override;
};

}
