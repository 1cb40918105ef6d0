/*
 * Checks the conversions between COLORREF and fractions of hue, saturation and lightness against
 * fixed tables. ToPicker scales the fractions to whole picker units and FromPicker scales them
 * back, so a round trip runs RgbToHsl, truncation and then HslToRgb. The other tests call HueToRgb
 * and HslToRgb directly, with hues that need wrapping and lightness outside 0 to 1.
 */
#include "ui/device/ColorConversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using DUI::HslToRgb;
using DUI::HueToRgb;
using DUI::RgbToHsl;

// A colour as the pickers hold it: hue 0..360, saturation and lightness 0..200, each truncated.
struct PickerHsl {
    int hue;
    int saturation;
    int lightness;
};

PickerHsl ToPicker(COLORREF color)
{
    // An output that RgbToHsl left unset would scale to -360 or -200, which no table row expects.
    float hue = -1.0f;
    float saturation = -1.0f;
    float lightness = -1.0f;
    RgbToHsl(color, hue, saturation, lightness);
    return { static_cast<int>(hue * 360.0f), static_cast<int>(saturation * 200.0f),
        static_cast<int>(lightness * 200.0f) };
}

COLORREF FromPicker(const PickerHsl& hsl)
{
    // The casts must come before the divisions: in integers 119 / 360 would be 0.
    return HslToRgb(static_cast<float>(hsl.hue) / 360.0f, static_cast<float>(hsl.saturation) / 200.0f,
        static_cast<float>(hsl.lightness) / 200.0f);
}

// Every conversion truncates in 32-bit floats: the round trips below lose what the pickers lose.
TEST(ColorConversionsTest, RoundTripsThroughTheTruncatedPickerValues)
{
    struct Case {
        const char* name;
        COLORREF color;
        PickerHsl hsl;
        COLORREF back;
    };
    // Pure green's hue of 1/3 lands just under 120 and truncates to 119; on the way back the lost
    // degree leaves red at 6 / 360 * 255 = 4.25, hence 4. Grey 128 has lightness 100.39, kept as
    // 100, and half of 255 truncates to 127.
    const Case cases[] = {
        { "pure green loses a hue degree", RGB(0, 255, 0), { 119, 200, 100 }, RGB(4, 255, 0) },
        { "pure red", RGB(255, 0, 0), { 0, 200, 100 }, RGB(255, 0, 0) },
        { "pure blue", RGB(0, 0, 255), { 240, 200, 100 }, RGB(0, 0, 255) },
        { "magenta", RGB(255, 0, 255), { 300, 200, 100 }, RGB(254, 0, 255) },
        { "grey 128 comes back darker", RGB(128, 128, 128), { 0, 0, 100 }, RGB(127, 127, 127) },
        { "black", RGB(0, 0, 0), { 0, 0, 0 }, RGB(0, 0, 0) },
        { "white", RGB(255, 255, 255), { 0, 0, 200 }, RGB(255, 255, 255) },
        { "orange", RGB(255, 128, 0), { 30, 200, 100 }, RGB(255, 127, 0) },
        { "a preset green", RGB(76, 255, 41), { 110, 200, 116 }, RGB(76, 254, 40) },
        { "the palette's first colour", RGB(51, 255, 254), { 179, 200, 120 }, RGB(51, 255, 251) },
        { "nearly black", RGB(1, 2, 3), { 210, 99, 1 }, RGB(0, 1, 1) },
        { "dark orange", RGB(85, 27, 0), { 19, 200, 33 }, RGB(84, 26, 0) },
    };
    for (const Case& c : cases) {
        PickerHsl hsl = ToPicker(c.color);
        EXPECT_EQ(hsl.hue, c.hsl.hue) << c.name;
        EXPECT_EQ(hsl.saturation, c.hsl.saturation) << c.name;
        EXPECT_EQ(hsl.lightness, c.hsl.lightness) << c.name;
        EXPECT_EQ(FromPicker(hsl), c.back) << c.name;
    }
    // One degree above the 179 that ToPicker yields for this colour brings blue back as 254, not
    // 251.
    EXPECT_EQ(FromPicker({ 180, 200, 120 }), RGB(51, 255, 254)) << "a new palette's colour";
}

TEST(ColorConversionsTest, HueToRgbTakesTheSegmentOfTheWrappedHue)
{
    struct Case {
        float hue;
        float channel;
    };
    // m1 0.2, m2 0.8: rising over the first sixth, m2 to a half, falling to two thirds, then m1.
    const Case cases[] = {
        { 0.0f, 0.2f },
        { 0.1f, 0.56f },
        { 0.25f, 0.8f },
        { 0.55f, 0.62f },
        { 0.6f, 0.44f },
        { 0.9f, 0.2f },
        { -0.9f, 0.56f },
        { 1.25f, 0.8f },
    };
    // -0.9 and 1.25 wrap to 0.1 and 0.25 and so share those results; at 0.1 the rise gives 0.2 +
    // 0.6 * 0.6 = 0.56.
    for (const Case& c : cases)
        EXPECT_NEAR(HueToRgb(0.2f, 0.8f, c.hue), c.channel, 1e-5f) << c.hue;
}

TEST(ColorConversionsTest, ValuesNoChannelCanHoldGiveZeroInsteadOfOverflowing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    // With saturation 0 the three channels are all lightness * 255, so the lightness alone decides
    // the result here.
    EXPECT_EQ(HslToRgb(0.0f, 0.0f, nan), 0u);
    EXPECT_EQ(HslToRgb(0.0f, 0.0f, huge), 0u);
    EXPECT_EQ(HslToRgb(0.0f, 0.0f, 2.0f), RGB(254, 254, 254)) << "510 masked to its low byte";
    EXPECT_EQ(HslToRgb(0.0f, 0.0f, -1.0f), RGB(1, 1, 1)) << "-255 masked to its low byte";
}

}
