#pragma once

#include "ui/controls/SliderControl.h"

namespace DUI {

// The general slider: a grey track, the part up to the round thumb in the selection colour and an
// optional value text under it.
class VELORA_API MSlider : public SliderControl {
public:
    MSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~MSlider() override;

    const wchar_t* GetClassNameW() override;
    void DrawControl(HDC& dc, CRect update) override;

    void SetShowText(int show);
    int SetThumbImage(const wchar_t* fileName);

protected:
    void PlaceTrack(const CRect& rect) override;
    CSize ThumbFrameSize() const override;
    int ImageFrames() const override;
    // The grey track and whatever marks go with it.
    virtual void DrawTrack(Gdiplus::Graphics& graphics, int width, int height);

    static constexpr Gdiplus::ARGB TrackColor = 0xFF202020;

    int m_showText = 0;
    // Owned by the window's image cache.
    Gdiplus::Image* m_thumbImage = nullptr;
    int m_thumbFrameWidth = 0;
    int m_thumbFrameHeight = 0;
};

}
