#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MText.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/RichEditGallery.h"

namespace {

using controltest::ControlWindowTest;
using DUI::MButton;

// Every control of the library in each of its states, in one window saved as gallery.png.
// Each family of controls has its own band of the window (x 0/400/800, y 0/300/600, 400 x 300 each).
class GalleryTest : public ControlWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 1200, 900); }
    template <typename Button> void ButtonRow(int top, const wchar_t* title, bool icon)
    {
        for (int state = 0; state < 4; ++state) {
            auto* button = Add(new Button(&dialog, 100 + top + state, CRect(0, 0, 70, 28), title, 1, 1));
            button->SetRect(CRect(20 + state * 90, top, 90 + state * 90, top + 28));
            button->SetImage(StripName, 4);
            if (icon)
                button->SetIconImage(IconName, 2);
            Drive(button, state);
        }
    }
    void Drive(MButton* button, int state)
    {
        CPoint centre = button->GetRect().CenterPoint();
        if (state == MButton::StateHover)
            button->OnControlMouseMove(0, centre);
        if (state == MButton::StatePressed)
            button->OnControlLButtonDown(0, centre);
        if (state == MButton::StateDisabled)
            button->SetEnabled(0);
    }
};

TEST_F(GalleryTest, EveryControlInEachState)
{
    Add(new DUI::CArea(&dialog, 1, CRect(20, 20, 80, 70), 1, 1));
    auto* opaque = Add(new DUI::CArea(&dialog, 2, CRect(100, 20, 160, 70), 1, 1));
    opaque->SetTransparent(0, 0, RGB(40, 90, 160));
    auto* framed = Add(new DUI::CArea(&dialog, 3, CRect(180, 20, 240, 70), 1, 1));
    framed->SetFrame(1, Gdiplus::Color(0xFFE0E0E0), 0);
    framed->SetTransparent(0, 0, RGB(40, 90, 160));
    auto* fade = Add(new DUI::CArea(&dialog, 4, CRect(260, 20, 320, 70), 1, 1));
    fade->SetTransparent(0, 100, RGB(230, 120, 20));
    auto* round = Add(new DUI::CRoundArea(&dialog, 5, CRect(340, 20, 390, 70), 1, 1));
    round->SetColor(Gdiplus::Color(0xC8E04060));

    ButtonRow<MButton>(100, L"Apply", false);
    ButtonRow<DUI::CImageButton>(150, L"", true);
    ButtonRow<DUI::LongPressButton>(200, L"", true);
    auto* label = Add(new DUI::MText(&dialog, 6, CRect(20, 74, 390, 96), L"Static text, centred", 1));
    label->SetAlignment(1, 4);
    for (int frame = 0; frame < 8; ++frame) {
        auto* box = Add(new DUI::CCheckButton(&dialog, 200 + frame, CRect(0, 0, 90, 20), L"Check", 1, 1));
        box->SetRect(
            CRect(20 + (frame % 4) * 90, 240 + (frame / 4) * 25, 105 + (frame % 4) * 90, 260 + (frame / 4) * 25));
        box->SetImage(CheckStripName, 8);
        box->SetCheck(frame >= 4);
        CPoint centre = box->GetRect().CenterPoint();
        if (frame % 4 == 1)
            box->OnControlMouseMove(0, centre);
        if (frame % 4 == 2)
            box->OnControlLButtonDown(0, centre);
        if (frame % 4 == 3)
            box->SetEnabled(0);
    }
    richedittest::AddRichEditGallery(dialog, skins);
    Paint();
    SaveWindowPng("gallery.png");

    EXPECT_NE(Pixel(50, 45), Pixel(50, 90)) << "the veil lightens the background";
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(Pixel(22 + state * 90, 102), controltest::FrameColors[state]) << state;
}

}
