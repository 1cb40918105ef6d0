#pragma once

#include "ui/core/MPanel.h"

namespace DUI {

// The page a tab control shows and hides: a panel that draws nothing of its own and answers the
// mouse only over its children, so the window beneath stays reachable between them.
class VELORA_API MTabLayout : public MPanel {
public:
    MTabLayout(MObject* parent, UINT id, CRect rect, int visible);

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;
    int OnCheckMouseResponse(UINT flags, CPoint point) override;
    // Stores the rectangle only: a page neither moves its scroll bars nor measures its content.
    void SetControlRect(CRect rect) override;
};

}
