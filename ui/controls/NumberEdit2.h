#pragma once

#include "ui/controls/NumberEditBase.h"

namespace DUI {

// NumberEdit2: the step buttons stacked at the right end; the value steps between 1 and 20.
class VELORA_API NumberEdit2 : public NumberEditBase {
public:
    NumberEdit2(MObject* parent, UINT id, CRect rect, int visible);

protected:
    const wchar_t* StepUpImage() const override;
    const wchar_t* StepDownImage() const override;
    CRect StepUpRect(CRect rect) const override;
    CRect StepDownRect(CRect rect) const override;
    int MinimumValue() const override;
    CNumberEditWnd* NewEditWindow() override;
};

}
