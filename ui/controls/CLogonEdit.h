#pragma once

// A single-line rich edit drawn as an underlined line with an icon at the left; its placeholder
// shrinks into a small label above the text once there is text.
#include "ui/controls/MRichEdit.h"

namespace DUI {

class VELORA_API CLogonEdit : public MRichEdit {
public:
    CLogonEdit(MObject* parent, UINT id, CRect rect, const wchar_t* text, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
};

}
