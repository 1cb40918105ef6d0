/*
 * Draws a choice button with its title beside the mark, handing the base class the colour for
 * checked titles; the base class also measures the width and handles the choice within the group.
 */
#include "ui/controls/CRadioButton.h"

namespace DUI {

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : GroupChoiceButton(parent, id, rect, title, visible, enabled, 8, ButtonGroup::Members::All)
{
    SetTextColor(Gdiplus::Color(0xFFC8C8C8));
}

const wchar_t* CRadioButton::GetClassNameW() { return L"RadioButton"; }

void CRadioButton::DrawControl(HDC& dc, CRect)
{
    DrawStrip(dc, 8, [this](Gdiplus::Graphics& graphics) { RenderTitlesBeside(graphics, m_checkedTextColor); });
}

int CRadioButton::GetNeededWidth() { return WidthBeside(); }

}
