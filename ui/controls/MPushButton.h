#pragma once

#include "ui/controls/PushButtonState.h"
#include "ui/core/MControlFont.h"

namespace DUI {

// Base of the skinned push buttons that are not MButtons: the four-state frame and the mouse
// handling around it. A press is reported at once, a click when the press ends inside the button.
// A subclass paints the frame of GetState().
class VELORA_API MPushButton : public MControlFont {
public:
    int GetState() const;

    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

protected:
    MPushButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    // Called after the hover frame is shown for a press that ended inside the button.
    virtual void OnClick();
    void NotifyParent(UINT code);

    PushButtonState m_state;
};

}
