#pragma once

#include "ui/controls/MPushButton.h"

namespace DUI {

// A skinned push button that carries an upgrade status for the application; the status is kept
// and repainted but does not change the look.
class VELORA_API UpgradeButton : public MPushButton {
public:
    UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void SetUpgradeStatus(int status);
    int GetUpgradeStatus() const;

    void DrawControl(HDC& dc, CRect update) override;

private:
    int m_frameSize = 8;
    int m_status = 0;
};

}
