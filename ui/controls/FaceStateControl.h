#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// Base of the controls that show a button's four faces (the standard button, the combo box and the
// colour swatches): the face follows the pointer until a press and shows the enabled flag; each
// control decides what a press does.
class VELORA_API FaceStateControl : public MControlFont {
public:
    enum State { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

    int GetState() const;

    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;

protected:
    FaceStateControl(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    // Shows `state`; 1 when the face changed.
    int ChangeState(int state);
    // The face of the enabled flag, repainted with `flag`.
    void EnableFace(int enabled, int flag);
    // The end of a press: the face under the pointer, and `clickCode` reported when a press ends
    // inside; 1 when the face changed.
    int ReleaseFace(CPoint point, UINT clickCode);

    int m_state;
};

}
