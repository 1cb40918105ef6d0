#pragma once

#include "ui/controls/FaceStateControl.h"

namespace DUI {

// A stand-alone colour swatch with a button's four face states and its press and click
// notifications; it owns no items and opens nothing.
class VELORA_API CColorCombo : public FaceStateControl {
public:
    enum Notification : UINT { NotifyPress = 1, NotifyClick = 2 };

    CColorCombo(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlEnabled(int enabled) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

    void SetAreaColor(Gdiplus::Color color);
    Gdiplus::Color GetAreaColor() const;
    // Stored for the owner; the drawing does not depend on it.
    void SetIsOpen(bool open);
    bool IsOpen() const;

private:
    void Notify(UINT code);

    Gdiplus::Color m_areaColor { 0xFEFFFF00 };
    bool m_open = false;
};

}
