/*
 * Checks a colour palette made of a hue and lightness field and a saturation bar, by setting
 * colours, pressing and dragging at known points, and reading back values, notifications and
 * pixels. Hue grows across the field up to 360, lightness runs down it from 20 to 200, and
 * saturation runs down the bar from 0 to 200. The expected values repeat the integer arithmetic of
 * these mappings, so results are truncated. Notifications collect in the dialog, and Heard turns
 * them into text and empties the collection, so each check sees only what came since the last one.
 */
#include "ui/device/MPalette.h"
#include "ui/device/tests/DeviceTestSupport.h"

namespace {

using DUI::MPalette;
using namespace devicetest;

using DUI::NotifyActionDone;
using DUI::NotifyColorChanged;

// A palette at (10, 10)-(260, 170): the field (10, 10)-(222, 160), 212 wide and 150 high, and the
// bar (228, 10)-(260, 160) whose strip is its left 16 columns.
class MPaletteTest : public DeviceWindowTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use the pointer
    // unchecked. Notifications raised by the creation are dropped so that they do not count in the
    // first check.
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        palette = static_cast<MPalette*>(
            dialog.manager.CreateControl(&dialog, L"MPalette", 223, CRect(10, 10, 260, 170), L"", 1, 0));
        ASSERT_NE(palette, nullptr);
        dialog.notifications.clear();
    }
    // Code and wParam of each notification.
    std::string Heard()
    {
        std::string heard;
        for (const coretest::Notification& n : dialog.notifications) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "%s%u/%06lX", heard.empty() ? "" : ",", n.code,
                static_cast<unsigned long>(n.wParam));
            heard += entry;
        }
        // Reading empties the collection, so a bare call to Heard discards what a step has
        // reported.
        dialog.notifications.clear();
        return heard;
    }
    // Has to keep the same format as Heard, as the two are compared as strings. A COLORREF has red
    // in its lowest byte, so RGB(51, 255, 254) is written FEFF33.
    static std::string Entry(UINT code, COLORREF color)
    {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%u/%06lX", code, static_cast<unsigned long>(color));
        return entry;
    }
    MPalette* palette = nullptr;
};

TEST_F(MPaletteTest, StartsAtHue180AndPlacesItsParts)
{
    // Hue 180, saturation 200 and lightness 120 give a light cyan; its blue comes out as 254
    // instead of 255.
    EXPECT_EQ(palette->GetSelectColor(), RGB(51, 255, 254));
    EXPECT_EQ(palette->GetPaletteRect(), CRect(10, 10, 222, 160));
    EXPECT_EQ(palette->GetBarRect(), CRect(228, 10, 260, 160));
    // The 100 is lightness 120 less the field's lowest value of 20. The thumb lands at x 10 + 106
    // = 116 and y 10 + 83 = 93.
    EXPECT_EQ(palette->GetThumbPos(), CPoint(10 + 212 * 180 / 360, 10 + 100 * 150 / 180));
    EXPECT_EQ(palette->OnControlScroll(0, 1, CPoint(50, 50)), 1) << "the wheel is swallowed";
    EXPECT_EQ(palette->OnMessage(223, 2, 0, 0), 0);
}

TEST_F(MPaletteTest, SetColourTakesTheTruncatedHslAndMovesTheThumbWithoutNotifying)
{
    struct Case {
        const char* name;
        COLORREF color;
        int hue;
        int saturation;
        int lightness;
        COLORREF shown;
        CPoint thumb;
    };
    // Green's hue of 120 is truncated to 119, so the colour shown has a red of 4. Its lightness of
    // 100 lies 80 above the field's start, which gives y 10 + 66 = 76. Black's lightness of 0 is
    // below that start and is held at the top edge, while white's 200 gives y 160, one past the
    // last row.
    const Case cases[] = {
        { "green", RGB(0, 255, 0), 119, 200, 100, RGB(4, 255, 0), CPoint(10 + 212 * 119 / 360, 10 + 80 * 150 / 180) },
        { "red", RGB(255, 0, 0), 0, 200, 100, RGB(255, 0, 0), CPoint(10, 10 + 80 * 150 / 180) },
        { "black: the thumb stays on the field", RGB(0, 0, 0), 0, 0, 0, RGB(0, 0, 0), CPoint(10, 10) },
        { "white", RGB(255, 255, 255), 0, 0, 200, RGB(255, 255, 255), CPoint(10, 160) },
    };
    for (const Case& c : cases) {
        palette->SetSelectColor(c.color);
        EXPECT_EQ(palette->GetHue(), c.hue) << c.name;
        EXPECT_EQ(palette->GetSaturation(), c.saturation) << c.name;
        EXPECT_EQ(palette->GetLightness(), c.lightness) << c.name;
        EXPECT_EQ(palette->GetSelectColor(), c.shown) << c.name;
        EXPECT_EQ(palette->GetThumbPos(), c.thumb) << c.name;
    }
    EXPECT_EQ(Heard(), "");
}

TEST_F(MPaletteTest, PointsMapToHueLightnessAndSaturationWithinTheirRanges)
{
    struct Case {
        const char* name;
        CPoint press;
        CPoint drag;
        int hue;
        int lightness;
        int saturation;
    };
    // The far edges stop short of the full range because the last pixel is used: row 149 gives 149
    // * 180 / 150 + 20 = 198 and column 211 gives hue 358. A drag that leaves the field is ignored
    // and keeps the pressed values, here hue 180 and lightness 110, but a bar drag is followed
    // outside and clamped to 0 or 200.
    const Case cases[] = {
        { "field's top-left corner", CPoint(10, 10), CPoint(10, 10), 0, 20, 200 },
        { "field's last row", CPoint(10, 159), CPoint(10, 159), 0, 149 * 180 / 150 + 20, 200 },
        { "field's last column", CPoint(221, 10), CPoint(221, 10), 211 * 360 / 212, 20, 200 },
        { "a drag off the field changes nothing", CPoint(116, 85), CPoint(240, 300), 180, 75 * 180 / 150 + 20, 200 },
        { "bar's top", CPoint(230, 10), CPoint(230, 10), 180, 120, 0 },
        { "bar's last row", CPoint(230, 159), CPoint(230, 159), 180, 120, 149 * 200 / 150 },
        { "a bar drag below it holds at 200", CPoint(230, 100), CPoint(230, 400), 180, 120, 200 },
        { "a bar drag above it holds at 0", CPoint(230, 100), CPoint(230, -50), 180, 120, 0 },
    };
    for (const Case& c : cases) {
        // Each case on a new palette: hue 180, saturation 200, lightness 120.
        auto* fresh = static_cast<MPalette*>(
            dialog.manager.CreateControl(&dialog, L"MPalette", 224, CRect(10, 10, 260, 170), L"", 1, 0));
        fresh->OnControlLButtonDown(MK_LBUTTON, c.press);
        fresh->OnControlMouseMove(MK_LBUTTON, c.drag);
        fresh->OnControlLButtonUp(0, c.drag);
        EXPECT_EQ(fresh->GetHue(), c.hue) << c.name;
        EXPECT_EQ(fresh->GetLightness(), c.lightness) << c.name;
        EXPECT_EQ(fresh->GetSaturation(), c.saturation) << c.name;
        // Taken out so that the next case can create its palette under the same id.
        dialog.manager.RemoveControl(fresh);
    }
}

TEST_F(MPaletteTest, ReportsNewColoursOnPressBarStepsAndEveryRelease)
{
    // This point gives hue 50 * 360 / 212 = 84 and lightness 30 * 180 / 150 + 20 = 56, a colour
    // other than the starting one, so the press has a change to report.
    const CPoint onField(60, 40);
    EXPECT_EQ(palette->OnControlLButtonDown(MK_LBUTTON, onField), 1);
    const COLORREF picked = palette->GetSelectColor();
    EXPECT_EQ(Heard(), Entry(NotifyColorChanged, picked));
    palette->OnControlMouseMove(MK_LBUTTON, CPoint(90, 70));
    // No button is held in this move, so the hue stays at the 135 that x 90 gave.
    palette->OnControlMouseMove(0, CPoint(120, 90));
    EXPECT_EQ(Heard(), "") << "the field reports nothing while dragged";
    EXPECT_EQ(palette->GetHue(), (90 - 10) * 360 / 212) << "only moves with the button down follow";
    palette->OnControlLButtonUp(0, CPoint(120, 90));
    EXPECT_EQ(Heard(), Entry(NotifyActionDone, palette->GetSelectColor()));

    // The drag already ended at this point, so the press picks the colour that is selected.
    palette->OnControlLButtonDown(MK_LBUTTON, CPoint(90, 70));
    EXPECT_EQ(Heard(), "") << "the same colour again is no change";
    palette->OnControlLButtonUp(0, CPoint(90, 70));
    Heard();

    // In the bar y 100 gives saturation 90 * 200 / 150 = 120. The press reports the new colour,
    // while the moves after it report 0, so a listener has to ask the palette for the colour.
    palette->OnControlLButtonDown(MK_LBUTTON, CPoint(235, 100));
    EXPECT_EQ(Heard(), Entry(NotifyColorChanged, palette->GetSelectColor()));
    palette->OnControlMouseMove(MK_LBUTTON, CPoint(235, 60));
    palette->OnControlMouseMove(MK_LBUTTON, CPoint(235, 50));
    EXPECT_EQ(Heard(), Entry(NotifyColorChanged, 0) + "," + Entry(NotifyColorChanged, 0))
        << "each bar step, without a colour";
    palette->OnControlLButtonUp(0, CPoint(235, 50));
    Heard();

    palette->OnControlLButtonUp(0, CPoint(0, 0));
    EXPECT_EQ(Heard(), Entry(NotifyActionDone, palette->GetSelectColor())) << "a release without a press";
    // The press outside both parts still answers 1, so that answer does not mean a drag has begun.
    EXPECT_EQ(palette->OnControlLButtonDown(MK_LBUTTON, CPoint(300, 300)), 1);
    palette->OnControlMouseMove(MK_LBUTTON, CPoint(60, 40));
    EXPECT_EQ(Heard(), "") << "a press outside starts no drag";

    palette->SetEnabled(0);
    EXPECT_EQ(palette->OnControlLButtonDown(MK_LBUTTON, onField), 0);
    EXPECT_EQ(palette->OnControlMouseMove(MK_LBUTTON, onField), 0);
    EXPECT_EQ(palette->OnControlLButtonUp(0, onField), 0);
    EXPECT_EQ(Heard(), "");
}

TEST_F(MPaletteTest, DrawsTheFieldTheBarTheRingAndTheThumb)
{
    // The thumb image is a flat colour 10 pixels high. Centred on a bar position, its top row lies
    // 5 above it, which is where the pixel checks look.
    const std::wstring thumb = PerProcess(L"palette_thumb");
    WriteSkin(thumb, testimages::Png(Flat(40, 10, 0xFF00C8C8)));
    EXPECT_EQ(palette->SetThumbImage(thumb.c_str()), 0) << "answers 0 even when loaded";
    palette->SetSelectColor(RGB(0, 0, 0));
    Paint();
    // The selected saturation is 0 here, yet the field shows a pure red shade, so it is painted at
    // full saturation whatever is selected.
    EXPECT_EQ(Pixel(10, 10), 0xFF330000u) << "hue 0 at lightness 20: (51, 0, 0)";
    // The last row stands for lightness 198, not 200, so only the high four bits of each channel
    // are compared.
    EXPECT_GE(Pixel(100, 159) & 0xF0F0F0u, 0xF0F0F0u) << "lightness 200 at the foot is white";
    EXPECT_EQ(Pixel(232, 80), 0xFF010000u) << "black in the bar is kept as red 1";
    EXPECT_EQ(Pixel(228 + 16 + 5, 10 - 5), 0xFF00C8C8u) << "the thumb at saturation 0, centred on the top";

    palette->SetSelectColor(RGB(255, 0, 0));
    Paint();
    // The bar's last row stops just short of the end of its range, which is why red is 254 and not
    // 255.
    EXPECT_EQ(Pixel(232, 159), 0xFFFE0000u) << "full saturation at the bar's foot";
    EXPECT_EQ(Pixel(228 + 16 + 5, 160 - 5), 0xFF00C8C8u) << "the thumb follows the saturation";

    // The ring's light outline crosses the column of the thumb 4 pixels above it.
    palette->SetSelectColor(RGB(0, 255, 0));
    Paint();
    const CPoint ring = palette->GetThumbPos();
    bool light = false;
    // Three rows are searched and only the top two bits of each channel are tested, which leaves
    // room for a smoothed outline.
    for (int y = ring.y - 5; y <= ring.y - 3; ++y)
        light = light || (Pixel(ring.x, y) & 0xC0C0C0u) == 0xC0C0C0u;
    EXPECT_TRUE(light);
    EXPECT_EQ(Pixel(ring.x, ring.y + 20) & 0xC00000u, 0u) << "the green field has no red below the ring";
}

TEST_F(MPaletteTest, AFieldWithoutHeightOrWidthTakesNoPoint)
{
    // SetControlRect lays the parts out again, so it follows the new height even though the
    // rectangle is the same. Without height there are no rows to divide by when a point is mapped,
    // and presses at the top edge must leave the values as they were.
    palette->SetPalletHeight(0);
    palette->SetControlRect(palette->GetRect());
    for (CPoint point : { CPoint(20, 10), CPoint(230, 10) }) {
        palette->OnControlLButtonDown(MK_LBUTTON, point);
        palette->OnControlMouseMove(MK_LBUTTON, point);
        palette->OnControlLButtonUp(0, point);
    }
    EXPECT_EQ(palette->GetHue(), 180);
    EXPECT_EQ(palette->GetSaturation(), 200);
    palette->SetPalletHeight(150);
    // A control 30 wide is narrower than the bar's 32 and the gap of 6, so the field's width drops
    // to zero or less. The height is restored first, so that only the width is being tested.
    palette->SetControlRect(CRect(10, 10, 40, 170));
    EXPECT_LE(palette->GetPaletteRect().Width(), 0);
    palette->OnControlLButtonDown(MK_LBUTTON, CPoint(12, 20));
    palette->OnControlLButtonUp(0, CPoint(12, 20));
    EXPECT_EQ(palette->GetHue(), 180);
    // Nothing is compared after this paint; the check is that drawing gets through with such a
    // field.
    Paint();
}

}
