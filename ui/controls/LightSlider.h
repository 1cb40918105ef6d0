#pragma once

#include "ui/controls/MSlider.h"

namespace DUI {

// The lighting page's slider: the general slider's look with a tick mark per value under the
// track, and a track cut into equal zones, one a value.
class VELORA_API LightSlider : public MSlider {
public:
    LightSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~LightSlider() override;

    const wchar_t* GetClassNameW() override;

protected:
    // One zone a value, the last one included.
    int Zones() const override;
    void DrawTrack(Gdiplus::Graphics& graphics, int width, int height) override;
};

}
