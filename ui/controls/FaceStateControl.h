#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// Base of the controls that show a button's four faces without being push buttons: the face
// follows the pointer until a press and shows the enabled flag; each control decides what a press
// and a release do.
class VELORA_API FaceStateControl : public MControlFont {
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

    int GetState() const { return m_state; }

    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;

protected:
    FaceStateControl(MObject* parent, UINT id, CRect rect, int visible, int enabled);

    // Shows `state`; 1 when the face changed.
    int ChangeState(int state);
    // The face of the enabled flag, repainted with `flag`.
    void EnableFace(int enabled, int flag);

    int m_state;
};

}
