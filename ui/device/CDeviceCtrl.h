#pragma once

#include "ui/core/MControlFont.h"

#include <memory>

namespace DUI {

// A clickable device tile: a picture with the device's title under it, or in the other show mode a
// small picture at the left on a coloured background with the title beside it; grey and deaf while
// the device is not available.
class VELORA_API CDeviceCtrl : public MControlFont {
public:
    enum ButtonState { StateNormal = 0, StateHover = 1, StatePressed = 2 };

    CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~CDeviceCtrl() override;

    void DrawControl(HDC& dc, CRect update) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    using MControlFont::SetImage;
    // Loads the picture from the path exactly as passed; the card owns it.
    int SetImage(const wchar_t* fileName, int frameCount) override;

    void SetBackColor(Gdiplus::Color color);
    void SetDeviceStatus(int status);
    void SetShowMode(int mode);
    int GetButtonState() const;
    int GetDeviceStatus() const;
    int GetShowMode() const;

private:
    void Render(HDC& dc);
    void RenderCopy(Gdiplus::Graphics& graphics, int left, int shift);
    bool Responds() const;
    void SetButtonState(int state);

    int m_buttonState = StateNormal;
    Gdiplus::Color m_backColor { 0x3CFFFFFF };
    int m_deviceStatus = 0;
    int m_showMode = 0;
    std::unique_ptr<Gdiplus::Image> m_picture;
};

}
