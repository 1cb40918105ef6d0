#include "ui/controls/CRadioButton.h"

#include "ui/controls/ButtonGroup.h"

namespace DUI {

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MChoiceButton(parent, id, rect, title, visible, enabled, Choice::Exclusive, 8)
{
    SetTextColor(Gdiplus::Color(0xFFC8C8C8));
}

const wchar_t* CRadioButton::GetClassNameW() { return L"RadioButton"; }

int CRadioButton::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    return SetCachedImage(resourceId, resourceType, frameCount);
}

int CRadioButton::SetImage(const wchar_t* fileName, int frameCount) { return SetCachedImage(fileName, frameCount); }

void CRadioButton::SetControlCheck(int check)
{
    m_check = check;
    // A disabled button keeps showing a disabled frame.
    m_frame = FrameOf(check, MouseStateOfEnabled());
    UpdateControl(RepaintState, 0);
}

int CRadioButton::ResetGroupCheck()
{
    return ButtonGroup::ResetOthers<CRadioButton>(*this, ButtonGroup::Members::All, ButtonGroup::Lock::Held,
        [](CRadioButton& member) { member.SetControlCheck(0); });
}

void CRadioButton::DrawControl(HDC& dc, CRect)
{
    DrawStrip(dc, 8, [this](Gdiplus::Graphics& graphics) { RenderTitlesBeside(graphics, m_checkedTextColor); });
}

}
