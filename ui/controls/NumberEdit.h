#pragma once

#include "ui/controls/NumberEditBase.h"

namespace DUI {

// NumberEdit: the step buttons at either end of the field; the value steps between 0 and 20.
class VELORA_API NumberEdit : public NumberEditBase {
public:
    NumberEdit(MObject* parent, UINT id, CRect rect, int visible);

protected:
    const wchar_t* StepUpImage() const override;
    const wchar_t* StepDownImage() const override;
    CRect StepUpRect(CRect rect) const override;
    CRect StepDownRect(CRect rect) const override;
    int MinimumValue() const override;
    CNumberEditWnd* NewEditWindow() override;
};

}
