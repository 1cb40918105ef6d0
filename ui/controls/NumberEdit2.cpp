#include "ui/controls/NumberEdit2.h"

#include "ui/controls/CNumberEditWnd2.h"

namespace DUI {

NumberEdit2::NumberEdit2(MObject* parent, UINT id, CRect rect, int visible)
    : NumberEditBase(parent, id, rect, visible, 0x535837)
{
}

CRect NumberEdit2::StepUpRect(CRect rect) const
{
    int cy = rect.top + rect.Height() / 2;
    return CRect(rect.right - 13, cy - 10, rect.right - 3, cy);
}

CRect NumberEdit2::StepDownRect(CRect rect) const
{
    int cy = rect.top + rect.Height() / 2;
    return CRect(rect.right - 13, cy, rect.right - 3, cy + 10);
}

CNumberEditWnd* NumberEdit2::NewEditWindow() { return new CNumberEditWnd2(this); }

const wchar_t* NumberEdit2::StepUpImage() const { return L"img_btn_value_up.png"; }

const wchar_t* NumberEdit2::StepDownImage() const { return L"img_btn_value_down.png"; }

int NumberEdit2::MinimumValue() const { return 1; }

}
