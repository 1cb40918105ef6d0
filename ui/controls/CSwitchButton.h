#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// An on/off switch drawn from one image strip while on and another while off.
class VELORA_API CSwitchButton : public MControlFont {
public:
    enum State { StateNormal = 0, StateActive = 1, StateDisabled = 3 };
    enum Notification : UINT { NotifyClick = 2 };

    CSwitchButton(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~CSwitchButton() override;

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    using MControlFont::SetImage;
    // Loads both strips from the skin folder; a side whose file fails draws nothing. Always 1.
    int SetImage(const wchar_t* onFile, const wchar_t* offFile, int frameCount);
    int GetCheck() const;
    int SetCheck(int check);
    int GetState() const;

private:
    struct Strip {
        Gdiplus::Image* image = nullptr;
        int frameWidth = 0;
        int height = 0;
    };
    static bool LoadStrip(Strip& strip, const wchar_t* file, int frameCount);

    int m_state = StateNormal;
    Strip m_on;
    Strip m_off;
    int m_check = 0;
    int m_held = 0;
};

}
