#pragma once

// A single-line rich edit whose text runs in a 16-pixel band centred vertically in the control.
#include "ui/controls/MRichEdit.h"

namespace DUI {

class VELORA_API MEditEx : public MRichEdit {
public:
    MEditEx(MObject* parent, UINT id, CRect rect, const wchar_t* text, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlRect(CRect rect) override;
};

}
