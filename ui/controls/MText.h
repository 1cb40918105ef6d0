#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// A static label: the title drawn in the control's font, colour and alignment, on one line or wrapped.
class VELORA_API MText : public MControlFont {
public:
    MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible);

    void EnableMultiLine(int multiLine);
    int IsMultiLine() const;
    void DrawControl(HDC& dc, CRect update) override;

private:
    void RenderTitle();

    int m_multiLine = 0;
};

}
