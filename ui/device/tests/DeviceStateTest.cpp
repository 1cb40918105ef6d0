/*
 * These tests check how CDeviceState draws its title over a stretched background, and that the
 * manager's factory can build it and BatteryCtrl by name. AddState makes a 200 x 40 control with
 * white text, and Ink then measures that text as a bounding box. Centring is judged by comparing
 * the margins on opposite sides of the box, which avoids relying on exact glyph shapes.
 */
#include "ui/core/PaintManager.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceState.h"
#include "ui/device/tests/DeviceTestSupport.h"

namespace {

using DUI::CDeviceState;
using namespace devicetest;

class DeviceStateTest : public DeviceWindowTest {
protected:
    CDeviceState* AddState(const wchar_t* title)
    {
        auto* state = Add(new CDeviceState(&dialog, 44, CRect(20, 20, 220, 60), title, 1, 1));
        state->SetFont(DUI::Manager::GetFontName(), 16, Gdiplus::FontStyleRegular);
        // Ink finds text by its brightness, so the title has to be white.
        state->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        state->SetImage(background.c_str(), 4);
        return state;
    }
    // The box around the white pixels inside a rectangle of the window.
    CRect Ink(CRect area)
    {
        // The box starts inside out so that the first bright pixel sets all four sides. Without
        // any such pixel, right stays -1, which the test without a title relies on.
        CRect ink(10000, 10000, -1, -1);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                // The mask keeps the green channel alone: white gives 0xFF00 and counts, while
                // green below 0x80 is skipped as background or faint glyph edge.
                if ((Pixel(x, y) & 0xFF00) < 0x8000)
                    continue;
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                // Right and bottom are exclusive, as in CRect: a single pixel at x = 50 gives 50
                // to 51, a width of 1.
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
        return ink;
    }
};

TEST_F(DeviceStateTest, WithoutTitleDrawsOnlyTheStretchedBackground)
{
    AddState(L"");
    Paint();
    // The control ends at 220 and 60, exclusive, so 219 and 59 are its last column and row;
    // reaching them proves the picture is stretched over the full area.
    for (POINT corner : { POINT { 20, 20 }, POINT { 219, 20 }, POINT { 20, 59 }, POINT { 219, 59 }, POINT { 120, 40 } })
        EXPECT_EQ(Pixel(corner.x, corner.y), BackgroundColor) << corner.x << "," << corner.y;
    EXPECT_NE(Pixel(221, 40), BackgroundColor);
    EXPECT_LT(Ink(CRect(20, 20, 220, 60)).right, 0) << "no text";
}

TEST_F(DeviceStateTest, TitleIsCentredOnTheBackgroundAndFollowsSetTitle)
{
    CDeviceState* state = AddState(L"Wired");
    Paint();
    CRect wired = Ink(CRect(20, 20, 220, 60));
    // Without ink the width would be negative and the margins below meaningless, so the test stops
    // here.
    ASSERT_GT(wired.Width(), 10);
    // Left and right margins may differ by 4 pixels, which leaves room for glyph side bearings and
    // rounding.
    EXPECT_NEAR(wired.left - 20, 220 - wired.right, 4);
    EXPECT_NEAR(wired.top - 20, 60 - wired.bottom, 5);
    EXPECT_EQ(Pixel(22, 22), BackgroundColor);
    state->SetTitle(L"No device connected");
    Paint();
    CRect none = Ink(CRect(20, 20, 220, 60));
    EXPECT_GT(none.Width(), wired.Width());
    EXPECT_NEAR(none.left - 20, 220 - none.right, 4);
}

TEST_F(DeviceStateTest, PaintManagerFactoryKnowsBothTitleAreaControls)
{
    DUI::MControl* state
        = dialog.manager.CreateControl(&dialog, L"CDeviceState", 44, CRect(0, 0, 50, 20), L"USB", 1, 1);
    ASSERT_NE(dynamic_cast<CDeviceState*>(state), nullptr);
    EXPECT_EQ(static_cast<CDeviceState*>(state)->GetTitle(), CString(L"USB"));
    DUI::MControl* battery = dialog.manager.CreateControl(&dialog, L"BatteryCtrl", 43, CRect(0, 30, 50, 60), L"", 1, 1);
    ASSERT_NE(dynamic_cast<DUI::BatteryCtrl*>(battery), nullptr);
    // The factory's battery has its timer running straight away, with no further call.
    EXPECT_TRUE(battery->IsRunTimer());
}

}
