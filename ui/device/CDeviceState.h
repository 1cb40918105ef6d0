#pragma once

#include "ui/core/MControlFont.h"

namespace DUI {

// The connection status text, centred on a stretched background image.
class VELORA_API CDeviceState : public MControlFont {
public:
    CDeviceState(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled);

    void DrawControl(HDC& dc, CRect update) override;

private:
    void Render();
};

}
