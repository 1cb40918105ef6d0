#pragma once

#include "ui/controls/PushButtonState.h"
#include "ui/core/MControlFont.h"

namespace DUI {

// A skinned push button that carries an upgrade status for the application; the status is kept
// and repainted but does not change the look.
class VELORA_API UpgradeButton : public MControlFont {
public:
    UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void SetUpgradeStatus(int status);
    int GetUpgradeStatus() const { return m_status; }
    int GetState() const { return m_state.Get(); }

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

private:
    PushButtonState m_state;
    int m_frameSize = 8;
    int m_status = 0;
};

}
