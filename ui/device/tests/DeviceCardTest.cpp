/*
 * These tests send mouse events straight to a CDeviceCtrl and read its state, the codes it sends
 * to its owner and the pixels it paints. The fixture writes a flat 64 x 64 picture to disk and
 * puts one 200 x 150 card into the window. Drawing tests change the card, call Paint and then
 * probe single pixels or the brightness of an area. A card ignores the mouse until
 * SetDeviceStatus(1), so tests that need hover, press or white text call it first.
 */
#include "ui/device/CDeviceCtrl.h"
#include "ui/device/tests/DeviceTestSupport.h"

#include <algorithm>

namespace {

using DUI::CDeviceCtrl;
using namespace devicetest;

class DeviceCardTest : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        WriteSkin(square, testimages::Png(Flat(64, 64, PictureColor)));
        card = Add(new CDeviceCtrl(&dialog, 70, CRect(0, 0, 200, 150), 1, 1));
    }
    CString PicturePath() { return CString((skins / square).wstring().c_str()); }
    // The brightest channel of the text pixels inside a rectangle of the window.
    int Brightest(CRect area)
    {
        // The result is 0 when the area is empty or holds nothing but picture pixels.
        int brightest = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                DWORD pixel = Pixel(x, y);
                // Picture pixels are left out so that a picture inside the area cannot pass for
                // text.
                if (pixel == PictureColor)
                    continue;
                // A pixel counts by its weakest channel, so it is bright only when near white:
                // 0xFF204060 counts as 0x20, 0xFFFFFFFF as 0xFF. A coloured background therefore
                // stays below the text thresholds.
                brightest = std::max(
                    brightest, static_cast<int>(std::min({ (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF })));
            }
        return brightest;
    }
    const std::wstring square = PerProcess(L"card_square");
    // Set in SetUp, which runs anew for every test, so no state carries over from one test to
    // another.
    CDeviceCtrl* card = nullptr;
};

TEST_F(DeviceCardTest, UnavailableDeviceIgnoresTheMouse)
{
    const CPoint inside(100, 75);
    EXPECT_EQ(card->OnControlMouseMove(0, inside), 0);
    EXPECT_EQ(card->OnControlLButtonDown(0, inside), 0);
    EXPECT_EQ(card->OnControlLButtonUp(0, inside), 0);
    EXPECT_EQ(card->GetButtonState(), CDeviceCtrl::StateNormal);
    EXPECT_EQ(Codes(), "");
    // The device is now available but the control is disabled, which shows that either condition
    // alone is enough to ignore the mouse.
    card->SetDeviceStatus(1);
    card->SetEnabled(0);
    EXPECT_EQ(card->OnControlMouseMove(0, inside), 0) << "disabled";
    EXPECT_EQ(Codes(), "");
}

TEST_F(DeviceCardTest, HoverPressAndClickNotifyTheOwner)
{
    card->SetDeviceStatus(1);
    struct Step {
        const char* name;
        // A member pointer lets one loop drive the three mouse handlers through the same checks.
        int (CDeviceCtrl::*handler)(UINT, CPoint);
        CPoint point;
        int state;
        const char* codes;
    };
    // The order matters, because each step starts from the button state the step before it left
    // behind. Here x = 300 is outside the 200 wide card. A press that is released outside stays
    // pressed until a release inside, and that release alone sends code 2.
    const Step steps[] = {
        { "move in", &CDeviceCtrl::OnControlMouseMove, CPoint(100, 75), CDeviceCtrl::StateHover, "" },
        { "move out", &CDeviceCtrl::OnControlMouseMove, CPoint(300, 75), CDeviceCtrl::StateNormal, "" },
        { "press outside", &CDeviceCtrl::OnControlLButtonDown, CPoint(300, 75), CDeviceCtrl::StateNormal, "" },
        { "press inside", &CDeviceCtrl::OnControlLButtonDown, CPoint(100, 75), CDeviceCtrl::StatePressed, "1" },
        { "release outside", &CDeviceCtrl::OnControlLButtonUp, CPoint(300, 75), CDeviceCtrl::StatePressed, "" },
        { "move while pressed", &CDeviceCtrl::OnControlMouseMove, CPoint(300, 75), CDeviceCtrl::StatePressed, "" },
        { "press again", &CDeviceCtrl::OnControlLButtonDown, CPoint(100, 75), CDeviceCtrl::StatePressed, "1" },
        { "release inside", &CDeviceCtrl::OnControlLButtonUp, CPoint(100, 75), CDeviceCtrl::StateNormal, "2" },
    };
    for (const Step& step : steps) {
        // An available card answers 1 even for points outside it, unlike the 0 of an unavailable
        // one.
        EXPECT_EQ((card->*step.handler)(0, step.point), 1) << step.name;
        EXPECT_EQ(card->GetButtonState(), step.state) << step.name;
        // Codes() is expected to give what arrived since its last call: the "1" of a press is gone
        // by the next step.
        EXPECT_EQ(Codes(), step.codes) << step.name;
    }
}

TEST_F(DeviceCardTest, PictureAboveTheTitleAndShiftedByOneWhenHovered)
{
    ASSERT_EQ(card->SetImage(PicturePath(), 1), 1);
    card->SetTitle(L"Wired mouse");
    Paint();
    // A 64 x 64 picture in a 200 x 150 card: top-left (68, 28), the title box from y 115.
    EXPECT_EQ(Pixel(68, 28), PictureColor);
    // The neighbours to the left and above pin the picture's corner exactly; x = 68 comes from
    // (200 - 64) / 2.
    EXPECT_NE(Pixel(67, 28), PictureColor);
    EXPECT_NE(Pixel(68, 27), PictureColor);
    EXPECT_LT(Brightest(CRect(0, 100, 200, 114)), 0x40) << "nothing between picture and title";
    EXPECT_LE(Brightest(CRect(0, 115, 200, 145)), 0x80) << "grey while unavailable";
    EXPECT_GT(Brightest(CRect(0, 115, 200, 145)), 0x40) << "the title is drawn";
    card->SetDeviceStatus(1);
    Paint();
    EXPECT_GT(Brightest(CRect(0, 115, 200, 145)), 0xC0) << "white while available";
    card->OnControlMouseMove(0, CPoint(100, 75));
    Paint();
    EXPECT_NE(Pixel(68, 28), PictureColor) << "the hovered copy lies one pixel further";
    EXPECT_EQ(Pixel(69, 29), PictureColor);
    SaveWindowPng("device-card.png");
}

TEST_F(DeviceCardTest, SideModeFillsTheBackgroundAndCentresAPictureWithoutTitle)
{
    card->SetImage(PicturePath(), 1);
    card->SetRect(CRect(0, 0, 400, 150));
    card->SetBackColor(Gdiplus::Color(0xFF204060));
    card->SetShowMode(1);
    card->SetTitle(L"Receiver");
    card->SetDeviceStatus(1);
    Paint();
    EXPECT_EQ(Pixel(5, 0), PictureColor) << "picture at the left";
    EXPECT_EQ(Pixel(300, 140), 0xFF204060u) << "the background colour";
    EXPECT_GT(Brightest(CRect(238, 60, 400, 90)), 0xC0) << "the title beside the picture";
    card->SetShowMode(0);
    card->SetTitle(L"");
    Paint();
    // The centre is now that of the whole 400 x 150 card: (400 - 64) / 2 = 168 and (150 - 64) / 2
    // = 43.
    EXPECT_EQ(Pixel(168, 43), PictureColor) << "without a title the picture is centred";
    EXPECT_NE(Pixel(167, 43), PictureColor);

    // A failed load returns 0 and also drops the earlier picture, so nothing may be painted at
    // (200, 75), which lay inside it.
    EXPECT_EQ(card->SetImage(L"/no/such/picture.png", 1), 0);
    EXPECT_EQ(card->GetImage(), nullptr);
    Paint();
    EXPECT_NE(Pixel(200, 75), PictureColor) << "no picture left";
}

}
