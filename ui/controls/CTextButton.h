#pragma once

#include "ui/controls/PushButtonState.h"
#include "ui/core/MControlFont.h"

namespace DUI {

// A button without an image: only its title, in one of four colours by state.
class VELORA_API CTextButton : public MControlFont {
public:
    CTextButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void SetTextButtonColor(
        Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled);
    int GetState() const { return m_state.Get(); }

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    Gdiplus::Color m_hoverColor { 0xFEFEDB00 };
    Gdiplus::Color m_pressedColor { 0xFEA0A0A0 };
    Gdiplus::Color m_disabledColor { 0xFE808080 };
    PushButtonState m_state;
};

}
