#pragma once

#include "ui/controls/MPushButton.h"

namespace DUI {

// A button without an image: only its title, in one of four colours by state.
class VELORA_API CTextButton : public MPushButton {
public:
    CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void SetTextButtonColor(
        Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled);

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    Gdiplus::Color m_hoverColor { 0xFEFEDB00 };
    Gdiplus::Color m_pressedColor { 0xFEA0A0A0 };
    Gdiplus::Color m_disabledColor { 0xFE808080 };
};

}
