/*
 * Draws the track line with a mark for each value and gives the base class one zone more than the
 * range, since a range of 4 has five values.
 */
#include "ui/controls/LightSlider.h"

namespace DUI {

namespace {

    constexpr int TickLength = 25;
    constexpr int TickGap = 5;

}

LightSlider::LightSlider(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MSlider(parent, id, rect, visible, enabled)
{
}

LightSlider::~LightSlider() = default;

const wchar_t* LightSlider::GetClassNameW() { return L"LightSlider"; }

void LightSlider::DrawTrack(Gdiplus::Graphics& graphics, int width, int height)
{
    Gdiplus::Pen pen(Gdiplus::Color(TrackColor), 2);
    graphics.DrawLine(&pen, m_thumbWidth / 2, height / 2, width - m_thumbWidth / 2 - 3, height / 2);
    int range = Range();
    // An empty range leaves just the line, and the division below never meets a zero.
    if (range <= 0)
        return;
    int step = TrackWidth() / range;
    for (int tick = 0; tick <= range; ++tick) {
        // The marks after the first are moved right by the scaled gap: with a step of 50 and a gap
        // of 5, mark 2 stands 105 pixels after mark 0.
        int x = m_thumbWidth / 2 + tick * step + (tick ? DrawScaled(TickGap) : 0);
        graphics.DrawLine(&pen, x, height / 2, x, height / 2 + DrawScaled(TickLength));
    }
}

int LightSlider::Zones() const { return Range() + 1; }

}
