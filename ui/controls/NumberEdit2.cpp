#include "ui/controls/NumberEdit2.h"

#include "ui/controls/CNumberEditWnd2.h"

namespace DUI {

namespace {
    // The buttons' images are 10 pixels square, one above the other at the middle, 3 pixels in from the right end.
    constexpr int ArrowSide = 10;
    constexpr int ArrowInset = 3;
}

NumberEdit2::NumberEdit2(MObject* parent, UINT id, CRect rect, int visible)
    : NumberEditBase(parent, id, rect, visible, 0x535837)
{
}

// Each button as large as its image is drawn at the field's scale.
CRect NumberEdit2::StepUpRect(CRect rect) const
{
    const int middle = rect.top + rect.Height() / 2;
    const int side = DrawScaled(ArrowSide);
    const int right = rect.right - DrawScaled(ArrowInset);
    return CRect(right - side, middle - side, right, middle);
}

CRect NumberEdit2::StepDownRect(CRect rect) const
{
    const int middle = rect.top + rect.Height() / 2;
    const int side = DrawScaled(ArrowSide);
    const int right = rect.right - DrawScaled(ArrowInset);
    return CRect(right - side, middle, right, middle + side);
}

CNumberEditWnd* NumberEdit2::NewEditWindow() { return new CNumberEditWnd2(this); }

const wchar_t* NumberEdit2::StepUpImage() const { return L"img_btn_value_up.png"; }

const wchar_t* NumberEdit2::StepDownImage() const { return L"img_btn_value_down.png"; }

int NumberEdit2::MinimumValue() const { return 1; }

}
