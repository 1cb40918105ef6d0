/*
 * Checks by reading pixels back how CArea and CRoundArea fill, fade, frame and blend. The tests
 * add controls to the fixture's dialog, set their colours, paint, and compare single pixels with
 * computed values, with a tolerance where blending rounds.
 */
#include "ui/controls/CArea.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/tests/ControlTestSupport.h"

#include <cstdlib>

namespace {

using controltest::ControlWindowTest;
using DUI::CArea;
using DUI::CRoundArea;

// Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF0A78E6 gives 10,
// 120 and 230.
int Channel(DWORD pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Colour channels within one step of the expected red, green and blue.
::testing::AssertionResult Near(DWORD pixel, int red, int green, int blue)
{
    if (std::abs(Channel(pixel, 16) - red) <= 1 && std::abs(Channel(pixel, 8) - green) <= 1
        && std::abs(Channel(pixel, 0) - blue) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "pixel 0x" << pixel;
}

class AreaTest : public ControlWindowTest {
protected:
    CArea* AddArea(CRect rect) { return Add(new CArea(&dialog, 10, rect, 1, 1)); }
    // The window's own back colour under the controls.
    DWORD Background() { return Pixel(300, 250); }
};

TEST_F(AreaTest, OpaqueFillIgnoresTheHighByteAndDrawsTheFrameOnlyWithoutFades)
{
    CArea* plain = AddArea(CRect(10, 10, 60, 40));
    CArea* high = AddArea(CRect(70, 10, 120, 40));
    CArea* framed = AddArea(CRect(130, 10, 180, 40));
    CArea* fadedWithFrame = AddArea(CRect(190, 10, 240, 40));
    plain->SetTransparent(0, 0, RGB(10, 120, 230));
    high->SetTransparent(0, 0, 0xAB000000 | RGB(10, 120, 230));
    framed->SetFrame(1, Gdiplus::Color(0xFF00FF00), 0);
    framed->SetTransparent(0, 0, RGB(10, 120, 230));
    fadedWithFrame->SetFrame(1, Gdiplus::Color(0xFF00FF00), 0);
    fadedWithFrame->SetTransparent(0, 100, RGB(10, 120, 230));
    Paint();

    EXPECT_TRUE(Near(Pixel(30, 20), 10, 120, 230));
    EXPECT_EQ(Pixel(90, 20), Pixel(30, 20)) << "the high byte of the colour is not used";
    EXPECT_EQ(Pixel(130, 10) & 0xFFFFFF, 0x00FF00u) << "frame";
    // The right and bottom edges, 180 and 40, lie outside the rectangle, so (179, 39) is its last
    // pixel and proves the frame's far corner.
    EXPECT_EQ(Pixel(179, 39) & 0xFFFFFF, 0x00FF00u);
    EXPECT_TRUE(Near(Pixel(131, 11), 10, 120, 230)) << "fill inside the frame";
    EXPECT_NE(Pixel(190, 10) & 0xFFFFFF, 0x00FF00u) << "no frame while a fade is set";
}

TEST_F(AreaTest, FadesFromTheStartPercentageToTheEndPercentage)
{
    AddArea(CRect(10, 10, 60, 60));
    CArea* fade = AddArea(CRect(70, 10, 120, 60));
    fade->SetTransparent(0, 100, RGB(250, 250, 250));
    Paint();
    DWORD back = Background();
    // White at 20 percent moves a channel a fifth of the way to 255: a back value of 100 gives 100
    // + 155 * 20 / 100 = 131.
    int expected = Channel(back, 16) + (255 - Channel(back, 16)) * 20 / 100;
    EXPECT_NEAR(Channel(Pixel(30, 10), 16), expected, 2) << "the default veil: white at 20 percent";
    EXPECT_EQ(Pixel(30, 10), Pixel(30, 59)) << "every line alike";
    EXPECT_NEAR(Channel(Pixel(90, 10), 16), 250, 2) << "opaque at the first line";
    // Over 50 lines the last one can still hold about a fiftieth of the colour, 5 steps of 250,
    // hence the wider tolerance.
    EXPECT_NEAR(Channel(Pixel(90, 59), 16), Channel(back, 16), 6) << "nearly invisible at the last";
    EXPECT_GT(Channel(Pixel(90, 30), 16), Channel(Pixel(90, 50), 16));
}

TEST_F(AreaTest, HiddenSurfacesStoreWithoutRepaintAndUseTheValuesOnceShown)
{
    CArea* area = AddArea(CRect(10, 10, 60, 60));
    auto* round = Add(new CRoundArea(&dialog, 11, CRect(70, 10, 120, 60), 0, 1));
    area->SetVisible(0, 0);
    Paint();
    // Hiding the area may ask for a repaint itself, so the log is emptied here and counts only the
    // setters below.
    dialog.updates.clear();
    area->SetTransparent(0, 0, RGB(0, 0, 255));
    area->SetFrame(1, Gdiplus::Color(0xFFFF0000), 0);
    round->SetColor(Gdiplus::Color(0xFF00FF00));
    EXPECT_TRUE(dialog.updates.empty());
    area->SetVisible(1);
    round->SetVisible(1);
    Paint();
    EXPECT_EQ(Pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(Near(Pixel(30, 30), 0, 0, 255));
    EXPECT_EQ(Pixel(90, 30) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(AreaTest, RoundAreaBlendsItsColourByItsAlpha)
{
    auto* round = Add(new CRoundArea(&dialog, 11, CRect(10, 10, 60, 60), 1, 1));
    round->SetColor(Gdiplus::Color(128, 255, 0, 0));
    Paint();
    DWORD back = Background();
    // Alpha 128 leaves the back a share of 127 / 255: a back channel of 51 gives red 128 + 25 =
    // 153 and blue 25.
    EXPECT_NEAR(Channel(Pixel(30, 30), 16), 128 + Channel(back, 16) * 127 / 255, 2);
    EXPECT_NEAR(Channel(Pixel(30, 30), 0), Channel(back, 0) * 127 / 255, 2);
}

TEST_F(AreaTest, FrameOnATinyAreaShowsOnlyTheFrameColour)
{
    CArea* area = AddArea(CRect(10, 10, 12, 30));
    area->SetFrame(1, Gdiplus::Color(0xFFFF0000), 0);
    area->SetTransparent(0, 0, RGB(0, 0, 255));
    Paint();
    // The area is two pixels wide, so the left and right frame lines take columns 10 and 11 and
    // leave none for the blue fill.
    EXPECT_EQ(Pixel(10, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel(11, 20) & 0xFFFFFF, 0xFF0000u);
}

}
