#include "ui/controls/NumberEdit.h"

#include "ui/controls/CNumberEditWnd.h"

namespace DUI {

NumberEdit::NumberEdit(MObject* parent, UINT id, CRect rect, int visible)
    : NumberEditBase(parent, id, rect, visible, 0x604E3A)
{
}

CRect NumberEdit::StepUpRect(CRect rect) const
{
    int cy = rect.top + rect.Height() / 2;
    return CRect(rect.left + 2, cy - 7, rect.left + 17, cy + 8);
}

CRect NumberEdit::StepDownRect(CRect rect) const
{
    int cy = rect.top + rect.Height() / 2;
    return CRect(rect.right - 17, cy - 7, rect.right - 2, cy + 8);
}

CNumberEditWnd* NumberEdit::NewEditWindow() { return new CNumberEditWnd(this); }

const wchar_t* NumberEdit::StepUpImage() const { return L"img_btn_addvalue.png"; }

const wchar_t* NumberEdit::StepDownImage() const { return L"img_btn_subtract.png"; }

int NumberEdit::MinimumValue() const { return 0; }

}
