/*
 * Drives the colour pickers in a test window and checks their geometry, their colours and the
 * notifications they send to the dialog. Create builds a picker through the manager's factory,
 * input reaches it through the simulated display or by direct calls to its mouse handlers, and
 * Heard turns what the dialog recorded into one string to compare. Heard also empties that record,
 * so each check covers only what happened since the last one, and a test must call it to drop the
 * noise of its own setup. Colours in notifications are COLORREFs, with blue in the high byte,
 * while the hex field shows red first.
 */
#include "ui/controls/CColorButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MSpinButton.h"
#include "ui/device/CColorPalette.h"
#include "ui/device/CColorSelect.h"
#include "ui/device/CirclePalette.h"
#include "ui/device/ColorConversions.h"
#include "ui/device/MPalette.h"
#include "ui/device/PaletteBar.h"
#include "ui/device/tests/DeviceTestSupport.h"

namespace {

using DUI::CColorPalette;
using DUI::CColorSelect;
using DUI::CirclePalette;
using DUI::PaletteBar;
using namespace devicetest;

// Each notification as "id:code:wParam:lParam", lParam in hexadecimal.
class ColorPickersTest : public DeviceWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 600, 400); }
    template <class Picker> Picker* Create(const wchar_t* name, UINT id, CRect rect)
    {
        // The cast is unchecked, so the name passed in must be the factory name of the Picker
        // type.
        auto* picker = static_cast<Picker*>(dialog.manager.CreateControl(&dialog, name, id, rect, L"", 1, 1));
        // Drops whatever the creation reported, so that a test's first Heard starts from its own
        // actions.
        dialog.notifications.clear();
        return picker;
    }
    std::string Heard()
    {
        std::string heard;
        for (const coretest::Notification& n : dialog.notifications) {
            char entry[48];
            // wParam is printed in decimal and lParam in hexadecimal, so the same colour looks
            // different depending on which of the two carries it.
            std::snprintf(entry, sizeof entry, "%s%u:%u:%lu:%lX", heard.empty() ? "" : ",", n.id, n.code,
                static_cast<unsigned long>(n.wParam), static_cast<unsigned long>(n.lParam));
            heard += entry;
        }
        dialog.notifications.clear();
        return heard;
    }
    void ClickAt(CPoint point)
    {
        display_->Click(platform::MouseButton::Left, Screen(window, point.x, point.y));
        // The click only queues input; pumping here lets a test check the outcome as soon as
        // ClickAt returns.
        Pump(&dialog);
    }
    void Type(const char* keys)
    {
        for (const char* key = keys; *key; ++key) {
            // Letter keys have the codes of their capitals, so 'f' is pressed as 'F'; with no
            // Shift held the edit still receives a lower-case f. The cast to unsigned char keeps
            // toupper defined for negative char values.
            display_->PressKey(static_cast<UINT>(std::toupper(static_cast<unsigned char>(*key))));
            Pump(&dialog);
        }
    }
    std::vector<int> Spins(CColorPalette* picker)
    {
        return { picker->GetSpin(0)->GetCurValue(), picker->GetSpin(1)->GetCurValue(),
            picker->GetSpin(2)->GetCurValue() };
    }
};

TEST_F(ColorPickersTest, FactoriesBuildThePickersByName)
{
    struct Case {
        const wchar_t* name;
        bool atTopLevel;
    };
    // PaletteBar is the one picker here that only a container can create; the manager answers null
    // for it at the top level.
    const Case cases[] = { { L"MPalette", true }, { L"CColorPalette", true }, { L"CColorSelect", true },
        { L"CirclePalette", true }, { L"PaletteBar", false } };
    auto* container = new DUI::MPanel(&dialog, 2, CRect(0, 0, 600, 400), 1);
    Add(container);
    UINT id = 700;
    for (const Case& c : cases) {
        EXPECT_NE(container->CreateControl(c.name, ++id, CRect(10, 10, 300, 200), L"", 1, 1), nullptr)
            << CString(c.name).GetString();
        EXPECT_EQ(dialog.manager.CreateControl(&dialog, c.name, ++id, CRect(10, 10, 300, 200), L"", 1, 1) != nullptr,
            c.atTopLevel)
            << CString(c.name).GetString();
    }
}

TEST_F(ColorPickersTest, CompositePickerStartsWithItsChildrenInPlace)
{
    auto* picker = Create<CColorPalette>(L"CColorPalette", 40, CRect(10, 10, 340, 190));
    ASSERT_NE(picker->GetPalette(), nullptr);
    EXPECT_EQ(picker->GetPreset(3)->GetRect(), CRect(85, 15, 105, 35));
    // 0x29FF4C is RGB(76, 255, 41) with its bytes in COLORREF order, the same colour the hex field
    // writes as 4CFF29.
    EXPECT_EQ(picker->GetPreset(3)->GetColor(), 0x29FF4Cu);
    EXPECT_EQ(picker->GetPalette()->GetRect(), CRect(10, 37, 243, 186));
    EXPECT_EQ(picker->GetPalette()->GetPalletHeight(), 149 - 2);
    EXPECT_EQ(picker->GetChosenSwatch()->GetRect(), CRect(245, 37, 295, 112));
    EXPECT_EQ(picker->GetChosenSwatch()->GetCheck(), 1);
    // Before the first pick the parts don't agree: this swatch holds RGB(255, 225, 0), the spin
    // fields hold white and the hex field holds the palette's 33FFFE.
    EXPECT_EQ(picker->GetChosenSwatch()->GetColor(), 0x00E1FFu);
    EXPECT_EQ(Spins(picker), (std::vector<int> { 255, 255, 255 }));
    EXPECT_EQ(picker->GetHexEdit()->GetRect(), CRect(270, 146, 330, 170));
    EXPECT_EQ(picker->GetHexEdit()->GetLimitText(), 6);
    EXPECT_EQ(picker->GetHexEdit()->GetTitleEx(), L"33FFFE") << "the palette's colour, six digits";

    // Setting a rectangle lays the parts out anew and does not just shift them. The palette moves
    // by 10 on both axes, but the hex field moves down by 20 and the chosen swatch goes from 50 x
    // 75 to 85 x 52.
    picker->SetRect(CRect(20, 20, 350, 200));
    EXPECT_EQ(picker->GetChosenSwatch()->GetRect(), CRect(255, 25, 340, 77));
    EXPECT_EQ(picker->GetSpin(2)->GetRect(), CRect(280, 138, 340, 162));
    EXPECT_EQ(picker->GetHexEdit()->GetRect(), CRect(280, 166, 340, 190));
    EXPECT_EQ(picker->GetPalette()->GetRect(), CRect(20, 47, 253, 196));
}

TEST_F(ColorPickersTest, APresetSetsEveryPartAndThePressPassesOn)
{
    auto* picker = Create<CColorPalette>(L"CColorPalette", 40, CRect(10, 10, 340, 190));
    Paint();
    ClickAt(picker->GetPreset(3)->GetRect().CenterPoint());
    EXPECT_EQ(Spins(picker), (std::vector<int> { 76, 255, 41 }));
    EXPECT_EQ(picker->GetHexEdit()->GetTitleEx(), L"4CFF29");
    EXPECT_EQ(picker->GetChosenSwatch()->GetColor(), 0x29FF4Cu) << "the checked chosen-colour swatch follows";
    EXPECT_EQ(picker->GetPalette()->GetHue(), 110);
    // The picker's own colour change (27) comes first, followed by the press (1) and release (2)
    // of the swatch, passed on under the swatch's id.
    EXPECT_EQ(Heard(), "40:27:0:29FF4C,634:1:0:0,634:2:0:0");

    ClickAt(picker->GetPreset(0)->GetRect().CenterPoint());
    EXPECT_EQ(picker->GetHexEdit()->GetTitleEx(), L"551B00") << "leading zeros kept";
    Heard();
    // Only a checked chosen-colour swatch follows a pick, so after this it keeps 0x001B55, the
    // colour of preset 0, when preset 5 is pressed.
    picker->GetChosenSwatch()->SetCheck(0);
    ClickAt(picker->GetPreset(5)->GetRect().CenterPoint());
    EXPECT_EQ(picker->GetChosenSwatch()->GetColor(), 0x001B55u) << "an unchecked chosen-colour swatch keeps its colour";
}

TEST_F(ColorPickersTest, TypedHexColoursApplyAtSixCharacters)
{
    auto* picker = Create<CColorPalette>(L"CColorPalette", 40, CRect(10, 10, 340, 190));
    picker->GetHexEdit()->SetControlTitle(L"");
    Paint();
    ClickAt(picker->GetHexEdit()->GetRect().CenterPoint());
    // Discards what clearing the field and clicking into it reported, so that the empty result
    // below is about the five keys alone.
    Heard();
    Type("ff800");
    EXPECT_EQ(Heard(), "") << "five characters change nothing and are not passed on";
    EXPECT_EQ(Spins(picker), (std::vector<int> { 255, 255, 255 }));
    Type("0");
    EXPECT_EQ(Spins(picker), (std::vector<int> { 255, 128, 0 }));
    EXPECT_EQ(picker->GetPalette()->GetHue(), 30) << "the palette's thumb moved to the colour";
    // Hue 30 on the 195-pixel-wide field gives 195 * 30 / 360 = 16 in integers, so the thumb
    // stands at x 26.
    EXPECT_EQ(picker->GetPalette()->GetThumbPos().x, 10 + 195 * 30 / 360);
    EXPECT_EQ(picker->GetHexEdit()->GetEditText(), L"ff8000") << "the typed text stays as typed";
    // 80FF is 0x0080FF, orange as a COLORREF without its leading zeros; the edit's own change (26)
    // is passed on after it.
    EXPECT_EQ(Heard(), "40:27:0:80FF,657:26:0:0");

    picker->GetHexEdit()->SetControlTitle(L"");
    Heard();
    Type("zz8000");
    // Each pair is read by itself: zz gives 0 for red, while 80 still gives 128 for green.
    EXPECT_EQ(Spins(picker), (std::vector<int> { 0, 128, 0 })) << "a pair that is no number reads 0";
}

TEST_F(ColorPickersTest, SpinFieldsAndTheFieldKeepTheOthersInStep)
{
    auto* picker = Create<CColorPalette>(L"CColorPalette", 40, CRect(10, 10, 340, 190));
    picker->GetSpin(0)->SetCurValue(10);
    picker->GetSpin(1)->SetCurValue(20);
    picker->GetSpin(2)->SetCurValue(30);
    // One message from the middle field is enough: the picker reads all three fields, which is why
    // red and blue also reach the hex text.
    picker->GetSpin(1)->SendMessageW(DUI::NotifySpinChanged, 0, 0);
    EXPECT_EQ(picker->GetHexEdit()->GetTitleEx(), L"0A141E");
    // The field keeps truncated units, so its colour is a little darker than the 10, 20, 30
    // entered: lightness 40 / 510 * 200 = 15.69 is kept as 15, which brings blue back as 28.
    EXPECT_EQ(picker->GetSelectColor(), RGB(9, 19, 28)) << "the field holds hue 210, saturation 99, lightness 15";
    EXPECT_EQ(Heard(), "40:27:0:1E140A,655:28:0:0");

    DUI::MPalette* field = picker->GetPalette();
    field->OnControlLButtonDown(MK_LBUTTON, CPoint(field->GetPaletteRect().left, field->GetPaletteRect().top));
    const COLORREF picked = field->GetSelectColor();
    field->OnControlLButtonUp(0, CPoint(field->GetPaletteRect().left, field->GetPaletteRect().top));
    char expected[64];
    // The picked colour appears twice, in hexadecimal as the lParam of the picker's 27 and in
    // decimal as the wParam of the field's release.
    std::snprintf(expected, sizeof expected, "40:27:0:%lX,620:2:%lu:0", static_cast<unsigned long>(picked),
        static_cast<unsigned long>(picked));
    EXPECT_EQ(Heard(), expected) << "the field's own 27 is not passed on; its release is";
    EXPECT_EQ(Spins(picker), (std::vector<int> { GetRValue(picked), GetGValue(picked), GetBValue(picked) }));

    picker->SetSelectColor(RGB(1, 2, 3));
    EXPECT_EQ(Spins(picker), (std::vector<int> { GetRValue(picked), GetGValue(picked), GetBValue(picked) }))
        << "setting the colour moves only the field";
    EXPECT_EQ(Heard(), "");

    picker->SetEnabled(0);
    EXPECT_EQ(field->IsEnabled(), 0);
    EXPECT_EQ(picker->GetHexEdit()->IsEnabled(), 0);
    EXPECT_EQ(picker->GetPreset(7)->IsEnabled(), 0);
    EXPECT_EQ(picker->OnControlLButtonDown(0, CPoint(300, 20)), 0);
}

TEST_F(ColorPickersTest, SwatchColumnChecksByIndexAndReportsThePressedColour)
{
    auto* column = Create<CColorSelect>(L"CColorSelect", 41, CRect(400, 10, 420, 190));
    EXPECT_EQ(column->GetSwatch(6)->GetRect(), CRect(400, 165, 420, 185));
    column->SetColorIndex(3);
    EXPECT_EQ(column->GetSwatch(3)->GetCheck(), 1);
    column->SetColorIndex(1);
    EXPECT_EQ(column->GetSwatch(3)->GetCheck(), 0) << "one checked in the group";
    // The valid indexes are 0 to 6. An index past the end leaves the check where it was, whereas
    // -1 clears the whole group.
    column->SetColorIndex(7);
    EXPECT_EQ(column->GetSwatch(1)->GetCheck(), 1) << "7 is no swatch";
    column->SetColorIndex(-1);
    for (int k = 0; k < CColorSelect::SwatchCount; ++k)
        EXPECT_EQ(column->GetSwatch(k)->GetCheck(), 0) << k;
    EXPECT_EQ(Heard(), "");

    Paint();
    ClickAt(column->GetSwatch(2)->GetRect().CenterPoint());
    // Here wParam carries the index of the pressed swatch, and FF0000 is blue as a COLORREF.
    EXPECT_EQ(Heard(), "41:27:2:FF0000,633:1:0:0,633:2:0:0");
    EXPECT_EQ(column->GetSelectColor(), 0u);
}

TEST_F(ColorPickersTest, WheelThumbMovesWithinReachAndReadsTheColourUnderIt)
{
    // Left half blue, right half red.
    testimages::Pixels wheel { 20, 20, std::vector<std::uint32_t>(400) };
    // The image pixels are ARGB, so 0xFFFF0000 is red here, yet the same red is reported below as
    // the COLORREF FF.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            wheel.argb[static_cast<size_t>(y * 20 + x)] = x < 10 ? 0xFF0000FF : 0xFFFF0000;
    const std::wstring image = PerProcess(L"wheel");
    WriteSkin(image, testimages::Png(wheel));
    auto* circle = Create<CirclePalette>(L"CirclePalette", 42, CRect());
    circle->SetImage(image.c_str(), 1);
    circle->SetRect(CRect(100, 50, 300, 250));
    EXPECT_EQ(circle->GetThumbRect(), CRect(200, 80, 210, 90));
    Paint();

    // The wheel's centre is (200, 150) and a press counts up to 80 pixels from it, so x 280 is the
    // last column on this row that moves the thumb.
    EXPECT_EQ(circle->GetDistanse(CPoint(281, 150)), 81);
    circle->OnControlLButtonDown(0, CPoint(281, 150));
    EXPECT_EQ(Heard(), "") << "81 pixels from the centre is out of reach";
    EXPECT_EQ(circle->GetThumbRect(), CRect(200, 80, 210, 90));
    circle->OnControlLButtonDown(0, CPoint(280, 150));
    EXPECT_EQ(circle->GetThumbRect(), CRect(275, 145, 285, 155));
    EXPECT_EQ(Heard(), "42:27:0:FF");
    circle->OnControlLButtonUp(0, CPoint(280, 150));
    EXPECT_EQ(circle->GetThumbState(), CirclePalette::ThumbHover);

    Paint();
    // This point is also more than 80 pixels from the centre, but it lies on the thumb at (275,
    // 145) to (285, 155), and a press on the thumb starts a drag at any distance.
    circle->OnControlLButtonDown(0, CPoint(281, 151));
    EXPECT_EQ(circle->GetThumbState(), CirclePalette::ThumbDragging);
    Heard();
    EXPECT_EQ(circle->OnControlMouseMove(MK_LBUTTON, CPoint(277, 147)), 1);
    EXPECT_EQ(Heard(), "") << "within 5 pixels of the last point";
    circle->OnControlMouseMove(MK_LBUTTON, CPoint(150, 150));
    EXPECT_EQ(Heard(), "42:27:0:FF0000") << "the blue half, as COLORREF";
    // A release away from the thumb ends in the normal state; the earlier release over it ended in
    // hover.
    circle->OnControlLButtonUp(0, CPoint(10, 10));
    EXPECT_EQ(circle->GetThumbState(), CirclePalette::ThumbNormal);
    circle->SetEnabled(0);
    circle->OnControlLButtonDown(0, CPoint(200, 150));
    EXPECT_EQ(Heard(), "");
}

TEST_F(ColorPickersTest, HueBarThumbKeepsToItsTrack)
{
    auto* container = new DUI::MPanel(&dialog, 2, CRect(0, 0, 600, 400), 1);
    Add(container);
    auto* bar
        = static_cast<PaletteBar*>(container->CreateControl(L"PaletteBar", 43, CRect(10, 300, 380, 316), L"", 1, 1));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetThumbPos(), 180);
    struct Case {
        int x;
        int thumb;
    };
    // The last press lands on the thumb the one before placed.
    for (Case c : { Case { 10 + 3, 0 }, Case { 10 + 369, 360 }, Case { 10 + 100, 95 }, Case { 10 + 100, 95 } }) {
        bar->OnControlLButtonDown(0, CPoint(c.x, 308));
        EXPECT_EQ(bar->GetThumbPos(), c.thumb) << c.x;
    }
    // Forgets the four presses; the single entry expected after the drag then shows that moving
    // the thumb reports nothing and only the release does.
    dialog.notifications.clear();
    bar->OnControlMouseMove(MK_LBUTTON, CPoint(200, 308));
    EXPECT_EQ(bar->GetThumbPos(), 185) << "a press on the thumb dragged it";
    bar->OnControlLButtonUp(0, CPoint(200, 308));
    EXPECT_EQ(Heard(), "43:2:0:0");
    bar->OnControlMouseMove(MK_LBUTTON, CPoint(100, 308));
    EXPECT_EQ(bar->GetThumbPos(), 185) << "the release ended the drag";
    // This scroll step takes the thumb back by 2, from 185 to 183.
    EXPECT_EQ(bar->OnControlScroll(0, 1, CPoint(200, 308)), 1);
    EXPECT_EQ(bar->GetThumbPos(), 183);
    // The expected hue comes from the thumb at 183 and not from the argument 200; the high byte is
    // set on top of the COLORREF.
    EXPECT_EQ(bar->PaletteHSLToRGB(200), DUI::HslToRgb((183 * 360 / 360) / 360.0f, 1.0f, 0.5f) | 0xFF000000u);
    Paint();
    EXPECT_EQ(bar->GetSelectColor(), bar->PaletteHSLToRGB(200)) << "the colour follows the thumb when drawn";
    EXPECT_EQ(Pixel(15, 306), 0xFFFF0000u) << "the strip starts at red";

    // The track is the bar's width less 10, so these widths leave 0, -6 and -10 pixels; the thumb
    // must stay at 0 with no division by the track.
    for (int width : { 10, 4, 0 }) {
        bar->SetRect(CRect(10, 300, 10 + width, 316));
        bar->OnControlLButtonDown(0, CPoint(11, 308));
        bar->OnControlScroll(0, 0, CPoint(11, 308));
        EXPECT_EQ(bar->GetThumbPos(), 0) << width;
        // This is red in COLORREF order with the high byte set, whereas the red read by Pixel
        // above is ARGB, 0xFFFF0000.
        EXPECT_EQ(bar->PaletteHSLToRGB(200), 0xFF0000FFu) << "hue 0 for a bar too narrow to divide";
        Paint();
    }
}

}
