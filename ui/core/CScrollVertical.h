#pragma once

#include "ui/core/MScroll.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CScrollVertical : public MScroll {
public:
    CScrollVertical(MObject* parent, UINT id, CRect rect, int visible);

    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetImage(UINT resourceId, CString resourceType, int frameCount) override;
    int SetImage(const wchar_t* fileName, int frameCount) override;
    int MoveRange(int delta) override;
    int SetRange() override;
    int SetRangeEx() override;

protected:
    Axis AlongAxis() const override;
};

}
