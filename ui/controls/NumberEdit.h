#pragma once

#include "ui/controls/NumberEditBase.h"

namespace DUI {

// NumberEdit: the step buttons at either end of the field; the value steps between 0 and 20.
class VELORA_API NumberEdit : public NumberEditBase {
public:
    NumberEdit(MObject* parent, UINT id, CRect rect, int visible);

protected:
    const wchar_t* StepUpImage() const override { return L"img_btn_addvalue.png"; }
    const wchar_t* StepDownImage() const override { return L"img_btn_subtract.png"; }
    CRect StepUpRect(CRect rect) const override;
    CRect StepDownRect(CRect rect) const override;
    int MinimumValue() const override { return 0; }
    CNumberEditWnd* NewEditWindow() override;
};

}
