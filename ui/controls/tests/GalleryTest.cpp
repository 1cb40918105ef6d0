/*
 * Fills one 1200 by 900 window with controls, puts each into a chosen look by setters or by
 * calling its mouse handlers directly, then paints the window and saves it as gallery.png. The
 * test body lays out the first band, SlidersTabsAndSpins adds the band below it, and helpers from
 * the included gallery headers add theirs to the same dialog. The picture is meant for the eye;
 * the few pixel checks at the end cover only an area and the row of MButton states.
 */
#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MSpinButton.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
#include "ui/controls/tests/ChoiceButtonGallery.h"
#include "ui/controls/tests/ChooserGallery.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EditListGallery.h"
#include "ui/controls/tests/MediaGalleryBand.h"
#include "ui/controls/tests/RichEditGallery.h"

namespace {

using controltest::ControlWindowTest;
using DUI::MButton;

// Every control of the library in each of its states, in one window saved as gallery.png.
// Each family of controls has its own band of the window (x 0/400/800, y 0/300/600, 400 x 300 each).
class GalleryTest : public ControlWindowTest {
protected:
    // Three bands of 400 px across and three of 300 px down give 1200 by 900.
    CRect WindowRect() const override { return CRect(0, 0, 1200, 900); }
    // Puts four buttons of one class side by side, one for each state number from 0 to 3. The
    // number also goes to Drive, so the columns follow the values of MButton's state constants.
    template <typename Button> void ButtonRow(int top, const wchar_t* title, bool icon)
    {
        for (int state = 0; state < 4; ++state) {
            auto* button = Add(new Button(&dialog, 100 + top + state, CRect(0, 0, 70, 28), title, 1, 1));
            // Buttons are 70 px wide at a step of 90: state 2 spans x 200 to 270, with 20 px free
            // before the next.
            button->SetRect(CRect(20 + state * 90, top, 90 + state * 90, top + 28));
            button->SetImage(StripName, 4);
            if (icon)
                button->SetIconImage(IconName, 2);
            // Comes after SetRect, because Drive aims at the centre of the button's current
            // rectangle.
            Drive(button, state);
        }
    }
    // Brings a button into a state through its own handlers instead of setting the state. A number
    // that matches none of the three tests leaves the button in its normal look.
    void Drive(MButton* button, int state)
    {
        CPoint centre = button->GetRect().CenterPoint();
        if (state == MButton::StateHover)
            button->OnControlMouseMove(0, centre);
        // The press has no matching release, so the button is still held down when the window is
        // painted.
        if (state == MButton::StatePressed)
            button->OnControlLButtonDown(0, centre);
        if (state == MButton::StateDisabled)
            button->SetEnabled(0);
    }
    // Band (0, 300): the three sliders, a vertical and a horizontal tab strip each showing a page, and
    // spin fields normal, focused and disabled.
    void SlidersTabsAndSpins()
    {
        WriteSpinArrows();
        const DWORD tabColors[3] = { 0xFFE0E0E0, 0xFFFFC040, 0xFF40C0FF };
        // The process id in the file names keeps runs at the same time from writing over each
        // other's images.
        const std::wstring tabIcon = L"gallery_tab_icon_" + std::to_wstring(getpid()) + L".png";
        WriteSkin(tabIcon, testimages::Png(controltest::Strip(tabColors, 3, 20)));
        const DWORD fieldColors[4] = { 0xFF2C3440, 0xFF3A4656, 0xFF4A5A70, 0xFF30302E };
        const std::wstring field = L"gallery_spin_field_" + std::to_wstring(getpid()) + L".png";
        WriteSkin(field, testimages::Png(controltest::Strip(fieldColors, 4, 20)));
        const DWORD trackBack[1] = { 0xFF262C34 };
        const std::wstring dpiBack = L"gallery_dpi_back_" + std::to_wstring(getpid()) + L".png";
        WriteSkin(dpiBack, testimages::Png(controltest::Strip(trackBack, 1, 40)));

        auto* plain = Add(new DUI::MSlider(&dialog, 300, CRect(10, 305, 190, 345), 1, 1));
        plain->SetMaxProgress(100);
        plain->SetShowText(1);
        plain->SetFontWidth(12);
        plain->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        plain->SetProgress(40);
        auto* light = Add(new DUI::LightSlider(&dialog, 301, CRect(200, 305, 390, 355), 1, 1));
        light->SetMaxProgress(4);
        light->SetProgress(3);
        light->SetEnabled(0);
        auto* dpi = Add(new DUI::DPISlider(&dialog, 302, CRect(5, 355, 395, 425), 1, 1));
        dpi->SetBkgImage(dpiBack.c_str());
        dpi->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        dpi->SetImage(IconName, 1);
        dpi->SetFontWidth(11);
        // The press below is worked out from this progress: x = 5 + 80 + 119 * 756 / 519 = 85 +
        // 173 = 258 in whole numbers, y = 410. Another progress value needs another point, or the
        // press misses the thumb.
        dpi->SetProgress(120);
        // The thumb held, as while dragging.
        dpi->OnControlLButtonDown(0, CPoint(5 + 80 + 119 * 756 / 519, 355 + 55));

        auto* vertical = Add(new DUI::MTabCtrl(&dialog, 310, CRect(5, 430, 225, 595), 1, 1));
        vertical->SetTabType(DUI::TabVertical);
        vertical->SetTabCtrlWidth(130);
        vertical->SetTabCtrlHeight(34);
        vertical->SetImage(StripName, 4);
        vertical->SetFontWidth(13);
        // The panel comes back as a base pointer and the cast is unchecked, so the class name
        // passed must be that of the type cast to.
        auto* keys
            = static_cast<DUI::MTabLayout*>(vertical->CreatePanel(L"MTabLayout", 311, CRect(140, 435, 222, 595)));
        auto* spare = vertical->CreatePanel(L"MTabLayout", 312, CRect(140, 435, 222, 595));
        // Only the first page gets controls. The second stays an empty panel, and the third item
        // has no page at all.
        for (auto [text, page] :
            { std::pair { L"Keys", static_cast<DUI::MControl*>(keys) }, { L"Light", spare }, { L"DPI", nullptr } })
            vertical->InsertItem(0, text, tabIcon.c_str(), page, 3, 0);
        vertical->SetItemHeight(34, 34, 1);
        vertical->SetSelectItem(0);
        // y is 430 + 70 + 10 = 510, which at 35 px an item is 10 px into the third tab. The strip
        // then shows a selected, a plain and a hovered tab together.
        vertical->OnControlMouseMove(0, CPoint(50, 430 + 35 * 2 + 10));
        // The fields sit on the page of the tab selected above, 34 px apart, with the values 64,
        // 128 and 192 inside the range 0 to 255. Row 0 keeps its normal look.
        for (int row = 0; row < 3; ++row) {
            auto* spin = static_cast<DUI::MSpinButton*>(keys->CreateControl(
                L"MSpinButton", 320 + row, CRect(142, 440 + row * 34, 220, 468 + row * 34), L"", 1, 1));
            spin->SetImage(field.c_str(), 4);
            spin->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
            spin->SetRange(0, 255);
            spin->SetCurValue(64 * (row + 1));
            spin->SetFontWidth(13);
            if (row == 1)
                spin->SetControlFocus(1);
            if (row == 2)
                spin->SetEnabled(0);
        }

        auto* horizontal = Add(new DUI::MTabCtrl(&dialog, 330, CRect(235, 430, 395, 595), 1, 1));
        horizontal->SetTabCtrlHeight(40);
        horizontal->SetLeftRightPading(5, 5);
        auto* sliders
            = static_cast<DUI::MTabLayout*>(horizontal->CreatePanel(L"MTabLayout", 331, CRect(235, 475, 395, 595)));
        // Only the middle item has a page, and it is the one selected below, so the slider on that
        // page is on show.
        for (DUI::MControl* page : { static_cast<DUI::MControl*>(nullptr), static_cast<DUI::MControl*>(sliders),
                 static_cast<DUI::MControl*>(nullptr) })
            horizontal->InsertItem(0, L"", tabIcon.c_str(), page, 3, 0);
        horizontal->SetItemWidth(50, 0, 1);
        horizontal->SetSelectItem(1);
        // x is 350: 5 px of padding, then 110 px along items 50 px wide, which is over the third
        // item.
        horizontal->OnControlMouseMove(0, CPoint(240 + 110, 440));
        auto* paged
            = static_cast<DUI::MSlider*>(sliders->CreateControl(L"MSlider", 332, CRect(245, 490, 385, 530), L"", 1, 1));
        paged->SetProgress(7);
    }
};

TEST_F(GalleryTest, EveryControlInEachState)
{
    // Left with its defaults. The first check at the end compares a point inside it, (50, 45),
    // with one below it, (50, 90).
    Add(new DUI::CArea(&dialog, 1, CRect(20, 20, 80, 70), 1, 1));
    auto* opaque = Add(new DUI::CArea(&dialog, 2, CRect(100, 20, 160, 70), 1, 1));
    opaque->SetTransparent(0, 0, RGB(40, 90, 160));
    auto* framed = Add(new DUI::CArea(&dialog, 3, CRect(180, 20, 240, 70), 1, 1));
    framed->SetFrame(1, Gdiplus::Color(0xFFE0E0E0), 0);
    framed->SetTransparent(0, 0, RGB(40, 90, 160));
    auto* fade = Add(new DUI::CArea(&dialog, 4, CRect(260, 20, 320, 70), 1, 1));
    fade->SetTransparent(0, 100, RGB(230, 120, 20));
    auto* round = Add(new DUI::CRoundArea(&dialog, 5, CRect(340, 20, 390, 70), 1, 1));
    // The top byte of the colour is its alpha: 0xC8 is 200 of 255, so the colour is partly
    // see-through.
    round->SetColor(Gdiplus::Color(0xC8E04060));

    ButtonRow<MButton>(100, L"Apply", false);
    ButtonRow<DUI::CImageButton>(150, L"", true);
    ButtonRow<DUI::LongPressButton>(200, L"", true);
    auto* label = Add(new DUI::MText(&dialog, 6, CRect(20, 74, 390, 96), L"Static text, centred", 1));
    label->SetAlignment(1, 4);
    // The column, frame % 4, chooses normal, hovered, pressed or disabled; the row, frame / 4,
    // chooses unchecked or checked. Frame 6 is thus a checked box held down, at x 200 to 285 and y
    // 265 to 285.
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
    SlidersTabsAndSpins();
    controltest::ShowChoiceButtons(dialog, StripName, CheckStripName);
    // The band gets Paint as a callback so that it can draw the window while it is being built.
    // Its result is held in a local, which lives past the final paint and the save.
    auto editsAndLists = controltest::AddEditAndListBand(dialog, [this] { Paint(); });
    // WriteSkin belongs to the fixture, so the free function is given it wrapped in a lambda.
    gallery::AddChoosers(
        dialog, [this](const std::wstring& name, const testimages::Bytes& bytes) { WriteSkin(name, bytes); },
        L"gallery_combo_" + std::to_wstring(getpid()) + L".png");
    controltest::AddMediaBand(
        dialog, [this](const std::wstring& name, const testimages::Bytes& bytes) { WriteSkin(name, bytes); }, StripName,
        IconName);
    richedittest::AddRichEditGallery(dialog, skins);
    // Painting comes after the last state change, so the saved picture and the pixels read below
    // show the final looks.
    Paint();
    SaveWindowPng("gallery.png");

    EXPECT_NE(Pixel(50, 45), Pixel(50, 90)) << "the veil lightens the background";
    // The point is 2 px in from the top left corner of each MButton, clear of the centred title,
    // so it shows the bare frame of the strip. State 3 is read at (292, 102).
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(Pixel(22 + state * 90, 102), controltest::FrameColors[state]) << state;
}

}
