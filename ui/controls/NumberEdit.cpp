#include "ui/controls/NumberEdit.h"

#include "ui/controls/CNumberEditWnd.h"

namespace DUI {

namespace {
    // The buttons' images are 15 pixels square, 7 above the field's middle; each button ends 17 pixels in from its end
    // of the field, where the text begins.
    constexpr int PlusMinusSide = 15;
    constexpr int PlusMinusReach = 17;
    constexpr int PlusMinusAboveMiddle = 7;
}

NumberEdit::NumberEdit(MObject* parent, UINT id, CRect rect, int visible)
    : NumberEditBase(parent, id, rect, visible, 0x604E3A)
{
}

// Each button as large as its image is drawn at the field's scale.
CRect NumberEdit::StepUpRect(CRect rect) const
{
    const int side = DrawScaled(PlusMinusSide);
    const int top = rect.top + rect.Height() / 2 - DrawScaled(PlusMinusAboveMiddle);
    const int right = rect.left + DrawScaled(PlusMinusReach);
    return CRect(right - side, top, right, top + side);
}

CRect NumberEdit::StepDownRect(CRect rect) const
{
    const int side = DrawScaled(PlusMinusSide);
    const int top = rect.top + rect.Height() / 2 - DrawScaled(PlusMinusAboveMiddle);
    const int left = rect.right - DrawScaled(PlusMinusReach);
    return CRect(left, top, left + side, top + side);
}

CNumberEditWnd* NumberEdit::NewEditWindow() { return new CNumberEditWnd(this); }

const wchar_t* NumberEdit::StepUpImage() const { return L"img_btn_addvalue.png"; }

const wchar_t* NumberEdit::StepDownImage() const { return L"img_btn_subtract.png"; }

int NumberEdit::MinimumValue() const { return 0; }

}
