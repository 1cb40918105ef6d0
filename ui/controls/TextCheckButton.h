#pragma once

#include "ui/controls/MChoiceButton.h"

namespace DUI {

// A check button whose title stands centred over its eight-frame image, in a colour per frame.
class VELORA_API TextCheckButton : public MChoiceButton {
public:
    TextCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    void SetTextButtonColor(
        Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled);

private:
    Gdiplus::Color TitleColorOf(int frame) const;
    void RenderTitles(Gdiplus::Graphics& graphics);

    Gdiplus::Color m_hoverColor { 0xFEC95100 };
    Gdiplus::Color m_pressedColor { 0xFEC95100 };
    Gdiplus::Color m_disabledColor { 0xFE808080 };
};

}
