#pragma once

#include "ui/controls/MPushButton.h"

#include <memory>

namespace DUI {

class ButtonTitle;

// A skinned push button with an icon and a title, each in a rectangle of its own, the title in one
// of four colours by state. The title stays clear of an icon that follows it inside its rectangle.
class VELORA_API CIconButton : public MPushButton {
public:
    CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);
    ~CIconButton() override;

    void SetTextButtonColor(
        Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled);
    int SetIconImage(const wchar_t* fileName, int frameCount);
    // The icon rectangle gives only the icon's left offset in the button.
    void SetTextRect(CRect text, CRect icon);
    void SetFrameSize(int size);
    CSize GetIconSize() const;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;

private:
    void RenderCells(HDC& dc, int width, int height);
    // Where the title is drawn in the button: centred in its rectangle, or, when it would reach an icon that follows
    // it there, in the room before the icon, cut with an ellipsis where it is wider.
    Gdiplus::RectF TitleBox(ButtonTitle& title, Gdiplus::Graphics& graphics) const;

    int m_frameSize = 8;
    Gdiplus::Image* m_icon = nullptr;
    std::shared_ptr<Gdiplus::Image> m_iconHeld;
    int m_iconFrameWidth = 0;
    int m_iconHeight = 0;
    int m_iconFrameCount = 4;
    CRect m_iconRect;
    CRect m_textRect;
    Gdiplus::Color m_hoverColor { 0xFFFFFFFF };
    Gdiplus::Color m_pressedColor { 0xFFFFFFFF };
    Gdiplus::Color m_disabledColor { 0xFF323232 };
};

}
