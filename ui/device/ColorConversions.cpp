/*
 * Converts colours between COLORREF and hue, saturation and lightness. RgbToHsl works from the
 * largest and smallest channel; HslToRgb turns saturation and lightness into two bounds, asks
 * HueToRgb for each channel with the hue shifted by a third, and packs the results into bytes.
 * Grey is handled apart in both directions, as it has no hue.
 */
#include "ui/device/ColorConversions.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr float OneThird = 1.0f / 3.0f;
    constexpr float TwoThirds = 2.0f / 3.0f;

    // Truncated and masked to a byte; a value no int can hold (NaN among them) gives 0.
    COLORREF Channel(float value, int shift)
    {
        const float scaled = value * 255.0f;
        if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
            return 0;
        return (static_cast<COLORREF>(static_cast<int>(scaled)) & 0xFF) << shift;
    }

}

float HueToRgb(float m1, float m2, float hue)
{
    // For a hue of 0..1, the caller's shift of a third goes at most that far outside the range, so
    // one turn brings it back.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
    // The channel rises from m1 to m2 over the first sixth: with bounds 0 and 1, a hue of 1/12
    // gives 0.5.
    if (6.0f * hue < 1.0f)
        return (m2 - m1) * 6.0f * hue + m1;
    if (2.0f * hue < 1.0f)
        return m2;
    if (3.0f * hue < 2.0f)
        return m1 + (m2 - m1) * (TwoThirds - hue) * 6.0f;
    return m1;
}

void RgbToHsl(COLORREF color, float& hue, float& saturation, float& lightness)
{
    const float red = static_cast<float>(GetRValue(color)) / 255.0f;
    const float green = static_cast<float>(GetGValue(color)) / 255.0f;
    const float blue = static_cast<float>(GetBValue(color)) / 255.0f;
    const float minimum = std::min({ red, green, blue });
    const float maximum = std::max({ red, green, blue });
    const float delta = maximum - minimum;
    lightness = (maximum + minimum) * 0.5f;
    // Equal channels end here, which also keeps the divisions below from dividing by zero, for
    // black and white as well.
    if (delta == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }
    saturation = lightness < 0.5f ? delta / (maximum + minimum) : delta / (2.0f - maximum - minimum);
    const float deltaRed = ((maximum - red) / 6.0f + delta / 2.0f) / delta;
    const float deltaGreen = ((maximum - green) / 6.0f + delta / 2.0f) / delta;
    const float deltaBlue = ((maximum - blue) / 6.0f + delta / 2.0f) / delta;
    // On a tie the first match wins. Yellow (255, 255, 0) takes the red branch: 0.667 - 0.5 gives
    // a hue of about 0.167.
    if (red == maximum)
        hue = deltaBlue - deltaGreen;
    else if (green == maximum)
        hue = (deltaRed + OneThird) - deltaBlue;
    else
        hue = (deltaGreen + TwoThirds) - deltaRed;
    // Magenta (255, 0, 255) gives 0.5 - 0.667 above, and adding a turn makes it about 0.833.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
}

COLORREF HslToRgb(float hue, float saturation, float lightness)
{
    float red = lightness;
    float green = lightness;
    float blue = lightness;
    if (saturation != 0.0f) {
        const float m2
            = lightness < 0.5f ? (1.0f + saturation) * lightness : (saturation + lightness) - saturation * lightness;
        const float m1 = 2.0f * lightness - m2;
        red = HueToRgb(m1, m2, hue + OneThird);
        green = HueToRgb(m1, m2, hue);
        blue = HueToRgb(m1, m2, hue - OneThird);
    }
    return Channel(blue, 16) | Channel(green, 8) | Channel(red, 0);
}

}
