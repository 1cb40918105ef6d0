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
#include "ui/core/CEditWindow.h"
#include "ui/core/CScrollHorizontal.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/MPanel.h"
#include "ui/device/tests/DeviceGalleryBand.h"
#include "ui/device/tests/DpiLightGalleryBand.h"
#include "ui/device/tests/KeyMacroGalleryBand.h"

// After the window core's names: the X headers' macros clash with them.
#include "ui/controls/tests/XvfbControlSupport.h"

#include <X11/extensions/XTest.h>

#include <atomic>
#include <thread>

namespace {

using controltest::ControlWindowTest;
using DUI::MButton;

// What the gallery's bands draw into: the dialog and the skin strips written for the test.
struct GalleryCanvas {
    coretest::TestDialog& dialog;
    const wchar_t* strip;
    const wchar_t* checkStrip;
    const wchar_t* icon;
    std::function<void(const std::wstring&, const testimages::Bytes&)> writeSkin;
    std::function<void()> writeSpinArrows;
    std::filesystem::path skins;
    std::function<void()> paint;
    controltest::EditListBand editsAndLists;

    template <typename Control> Control* Add(Control* control)
    {
        dialog.manager.AddControl(1, control);
        return control;
    }
};

void DriveButton(MButton* button, int state)
{
    CPoint centre = button->GetRect().CenterPoint();
    if (state == MButton::StateHover)
        button->OnControlMouseMove(0, centre);
    if (state == MButton::StatePressed)
        button->OnControlLButtonDown(0, centre);
    if (state == MButton::StateDisabled)
        button->SetEnabled(0);
}

template <typename Button> void ButtonRow(GalleryCanvas& canvas, int top, const wchar_t* title, bool icon)
{
    for (int state = 0; state < 4; ++state) {
        auto* button = canvas.Add(new Button(&canvas.dialog, 100 + top + state, CRect(0, 0, 70, 28), title, 1, 1));
        button->SetRect(CRect(20 + state * 90, top, 90 + state * 90, top + 28));
        button->SetImage(canvas.strip, 4);
        if (icon)
            button->SetIconImage(canvas.icon, 2);
        DriveButton(button, state);
    }
}

// Band x 0, y 0: areas and the static text.
void AreaBand(GalleryCanvas& canvas)
{
    canvas.Add(new DUI::CArea(&canvas.dialog, 1, CRect(20, 20, 80, 70), 1, 1));
    auto* opaque = canvas.Add(new DUI::CArea(&canvas.dialog, 2, CRect(100, 20, 160, 70), 1, 1));
    opaque->SetTransparent(0, 0, RGB(40, 90, 160));
    auto* framed = canvas.Add(new DUI::CArea(&canvas.dialog, 3, CRect(180, 20, 240, 70), 1, 1));
    framed->SetFrame(1, Gdiplus::Color(0xFFE0E0E0), 0);
    framed->SetTransparent(0, 0, RGB(40, 90, 160));
    auto* fade = canvas.Add(new DUI::CArea(&canvas.dialog, 4, CRect(260, 20, 320, 70), 1, 1));
    fade->SetTransparent(0, 100, RGB(230, 120, 20));
    auto* round = canvas.Add(new DUI::CRoundArea(&canvas.dialog, 5, CRect(340, 20, 390, 70), 1, 1));
    round->SetColor(Gdiplus::Color(0xC8E04060));
    auto* label = canvas.Add(new DUI::MText(&canvas.dialog, 6, CRect(20, 74, 390, 96), L"Static text, centred", 1));
    label->SetAlignment(1, 4);
}

// Band x 0, y 0 (below the areas): push buttons, image buttons and long-press buttons; at the
// right of the image-only rows, one of each without a strip, showing its icon alone.
void ButtonBand(GalleryCanvas& canvas)
{
    ButtonRow<MButton>(canvas, 100, L"Apply", false);
    ButtonRow<DUI::CImageButton>(canvas, 150, L"", true);
    ButtonRow<DUI::LongPressButton>(canvas, 200, L"", true);
    canvas.Add(new DUI::CImageButton(&canvas.dialog, 190, CRect(366, 150, 394, 178), L"", 1, 1))
        ->SetIconImage(canvas.icon, 2);
    canvas.Add(new DUI::LongPressButton(&canvas.dialog, 191, CRect(366, 200, 394, 228), L"", 1, 1))
        ->SetIconImage(canvas.icon, 2);
}

// Band x 0, y 0 (bottom): check buttons, unchecked and checked, in each state.
void CheckBand(GalleryCanvas& canvas)
{
    for (int frame = 0; frame < 8; ++frame) {
        auto* box = canvas.Add(new DUI::CCheckButton(&canvas.dialog, 200 + frame, CRect(0, 0, 90, 20), L"Check", 1, 1));
        box->SetRect(
            CRect(20 + (frame % 4) * 90, 240 + (frame / 4) * 25, 105 + (frame % 4) * 90, 260 + (frame / 4) * 25));
        box->SetImage(canvas.checkStrip, 8);
        box->SetCheck(frame >= 4);
        CPoint centre = box->GetRect().CenterPoint();
        if (frame % 4 == 1)
            box->OnControlMouseMove(0, centre);
        if (frame % 4 == 2)
            box->OnControlLButtonDown(0, centre);
        if (frame % 4 == 3)
            box->SetEnabled(0);
    }
}

// Band x 400, y 600: scroll bars at rest, hovered, dragged and not needed, and a small panel.
void ScrollBand(GalleryCanvas& canvas)
{
    canvas.dialog.manager.SetScrollResID(102, 101);
    auto* title = canvas.Add(new DUI::MText(&canvas.dialog, 600, CRect(420, 606, 780, 626), L"Scroll bars", 1));
    title->SetAlignment(0, 4);
    const int positions[4] = { 0, 500, 1000, 0 };
    const int ranges[4] = { 1000, 1000, 1000, 0 };
    for (int state = 0; state < 4; ++state) {
        auto* bar = canvas.Add(new DUI::CScrollVertical(
            &canvas.dialog, 610 + state, CRect(430 + state * 30, 640, 438 + state * 30, 880), 1));
        bar->SetScrollInfo(ranges[state], positions[state], 0, 10);
        auto* line = canvas.Add(new DUI::CScrollHorizontal(
            &canvas.dialog, 620 + state, CRect(560, 640 + state * 24, 780, 652 + state * 24), 1));
        line->SetScrollInfo(ranges[state], positions[state], 0, 10);
        for (DUI::MScroll* each : { static_cast<DUI::MScroll*>(bar), static_cast<DUI::MScroll*>(line) }) {
            CPoint thumb = each->GetThumbRect().CenterPoint();
            if (state == 1)
                each->OnControlMouseMove(0, thumb);
            if (state == 2)
                each->OnControlLButtonDown(0, thumb);
        }
    }
    auto* panel = canvas.Add(new DUI::MPanel(&canvas.dialog, 630, CRect(560, 746, 780, 880), 1));
    for (int row = 0; row < 6; ++row) {
        DUI::MControl* button = panel->CreateControl(
            L"MButton", 640 + row, CRect(570, 752 + row * 36, 760, 780 + row * 36), L"Panel row", 1, 1);
        static_cast<MButton*>(button)->SetImage(canvas.strip, 4);
    }
    panel->SetControlRect(panel->GetRect());
    // Scrolled by the wheel over its second row, which stays hovered.
    const CPoint overSecondRow(600, 800);
    panel->OnMouseMove(0, overSecondRow);
    for (int notch = 0; notch < 5; ++notch)
        panel->OnScroll(1, 1, overSecondRow);
}

// Band (0, 300): the three sliders, a vertical and a horizontal tab strip each showing a page, and
// spin fields normal, focused and disabled.
void SliderTabSpinBand(GalleryCanvas& canvas)
{
    canvas.writeSpinArrows();
    const DWORD tabColors[3] = { 0xFFE0E0E0, 0xFFFFC040, 0xFF40C0FF };
    const std::wstring tabIcon = L"gallery_tab_icon_" + std::to_wstring(getpid()) + L".png";
    canvas.writeSkin(tabIcon, testimages::Png(controltest::Strip(tabColors, 3, 20)));
    const DWORD fieldColors[4] = { 0xFF2C3440, 0xFF3A4656, 0xFF4A5A70, 0xFF30302E };
    const std::wstring field = L"gallery_spin_field_" + std::to_wstring(getpid()) + L".png";
    canvas.writeSkin(field, testimages::Png(controltest::Strip(fieldColors, 4, 20)));
    const DWORD trackBack[1] = { 0xFF262C34 };
    const std::wstring dpiBack = L"gallery_dpi_back_" + std::to_wstring(getpid()) + L".png";
    canvas.writeSkin(dpiBack, testimages::Png(controltest::Strip(trackBack, 1, 40)));

    auto* plain = canvas.Add(new DUI::MSlider(&canvas.dialog, 300, CRect(10, 305, 190, 345), 1, 1));
    plain->SetMaxProgress(100);
    plain->SetShowText(1);
    plain->SetFontWidth(12);
    plain->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    plain->SetProgress(40);
    auto* light = canvas.Add(new DUI::LightSlider(&canvas.dialog, 301, CRect(200, 305, 390, 355), 1, 1));
    light->SetMaxProgress(4);
    light->SetProgress(3);
    light->SetEnabled(0);
    auto* dpi = canvas.Add(new DUI::DPISlider(&canvas.dialog, 302, CRect(5, 355, 395, 425), 1, 1));
    dpi->SetBkgImage(dpiBack.c_str());
    dpi->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    dpi->SetImage(canvas.icon, 1);
    dpi->SetFontWidth(11);
    dpi->SetProgress(120);
    // The thumb held, as while dragging.
    dpi->OnControlLButtonDown(0, CPoint(5 + 80 + 119 * 756 / 519, 355 + 55));

    auto* vertical = canvas.Add(new DUI::MTabCtrl(&canvas.dialog, 310, CRect(5, 430, 225, 595), 1, 1));
    vertical->SetTabType(DUI::TabVertical);
    vertical->SetTabCtrlWidth(130);
    vertical->SetTabCtrlHeight(34);
    vertical->SetImage(canvas.strip, 4);
    vertical->SetFontWidth(13);
    auto* keys = static_cast<DUI::MTabLayout*>(vertical->CreatePanel(L"MTabLayout", 311, CRect(140, 435, 222, 595)));
    auto* spare = vertical->CreatePanel(L"MTabLayout", 312, CRect(140, 435, 222, 595));
    for (auto [text, page] :
        { std::pair { L"Keys", static_cast<DUI::MControl*>(keys) }, { L"Light", spare }, { L"DPI", nullptr } })
        vertical->InsertItem(0, text, tabIcon.c_str(), page, 3, 0);
    vertical->SetItemHeight(34, 34, 1);
    vertical->SetSelectItem(0);
    vertical->OnControlMouseMove(0, CPoint(50, 430 + 35 * 2 + 10));
    for (int row = 0; row < 3; ++row) {
        auto* spin = static_cast<DUI::MSpinButton*>(
            keys->CreateControl(L"MSpinButton", 320 + row, CRect(142, 440 + row * 34, 220, 468 + row * 34), L"", 1, 1));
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

    auto* horizontal = canvas.Add(new DUI::MTabCtrl(&canvas.dialog, 330, CRect(235, 430, 395, 595), 1, 1));
    horizontal->SetTabCtrlHeight(40);
    horizontal->SetLeftRightPading(5, 5);
    auto* sliders
        = static_cast<DUI::MTabLayout*>(horizontal->CreatePanel(L"MTabLayout", 331, CRect(235, 475, 395, 595)));
    for (DUI::MControl* page : { static_cast<DUI::MControl*>(nullptr), static_cast<DUI::MControl*>(sliders),
             static_cast<DUI::MControl*>(nullptr) })
        horizontal->InsertItem(0, L"", tabIcon.c_str(), page, 3, 0);
    horizontal->SetItemWidth(50, 0, 1);
    horizontal->SetSelectItem(1);
    horizontal->OnControlMouseMove(0, CPoint(240 + 110, 440));
    auto* paged
        = static_cast<DUI::MSlider*>(sliders->CreateControl(L"MSlider", 332, CRect(245, 490, 385, 530), L"", 1, 1));
    paged->SetProgress(7);
}

// The profile list renaming "Profile 4" in place while "Profile 1" is deleted: the editor moves
// up with its row. "Profile 2" is selected and "Profile 5" hovered again afterwards.
void RenameDuringDeletion(GalleryCanvas& canvas)
{
    DUI::DListBox* profiles = canvas.editsAndLists.profiles;
    profiles->EnableShowEdit(1);
    profiles->SetCurSel(3);
    profiles->ShowEdit();
    profiles->DeleteItem(0);
    profiles->SetCurSel(0);
    canvas.paint();
    CRect list = profiles->GetRect();
    profiles->OnControlMouseMove(0, CPoint(list.left + 20, list.top + 36 * 3 + 10));
}

// Every control of the library in each of its states, in one 1200 x 1680 window. Each family of
// controls has its own band of the window (x 0/400/800, y 0/300/600, 400 x 300 each), the key
// and macro page widgets the full width below them, and the DPI and light page widgets below those.
void FillGallery(GalleryCanvas& canvas)
{
    AreaBand(canvas);
    ButtonBand(canvas);
    CheckBand(canvas);
    ScrollBand(canvas);
    SliderTabSpinBand(canvas);
    controltest::ShowChoiceButtons(canvas.dialog, canvas.strip, canvas.checkStrip);
    canvas.editsAndLists = controltest::AddEditAndListBand(canvas.dialog, canvas.paint);
    RenameDuringDeletion(canvas);
    gallery::AddChoosers(canvas.dialog, canvas.writeSkin, L"gallery_combo_" + std::to_wstring(getpid()) + L".png");
    controltest::AddMediaBand(canvas.dialog, canvas.writeSkin, canvas.strip, canvas.icon);
    richedittest::AddRichEditGallery(canvas.dialog, canvas.skins);
    devicegallery::AddDeviceBand(canvas.dialog, canvas.skins);
    devicegallery::AddKeyMacroBand(canvas.dialog, canvas.paint);
    dpilightgallery::AddDpiLightBand(canvas.dialog, canvas.writeSkin);
}

// The gallery's window, on the headless display or on an X server.
template <class Display> class GalleryWindow : public Display {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 1200, 1680); }
    GalleryCanvas Canvas()
    {
        return { this->dialog, this->StripName, this->CheckStripName, this->IconName,
            [this](const std::wstring& name, const testimages::Bytes& bytes) { this->WriteSkin(name, bytes); },
            [this] { this->WriteSpinArrows(); }, this->skins, [this] { this->Paint(); }, {} };
    }
};

using GalleryTest = GalleryWindow<ControlWindowTest>;

TEST_F(GalleryTest, EveryControlInEachState)
{
    GalleryCanvas canvas = Canvas();
    FillGallery(canvas);
    Paint();
    dpilightgallery::MoveWheelThumb(dialog);
    // Child windows too: the list's open editor is drawn over the window's own paint.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Pump(&dialog);
    SaveWindowPng("gallery.png");

    EXPECT_NE(Pixel(50, 45), Pixel(50, 90)) << "the veil lightens the background";
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(Pixel(22 + state * 90, 102), controltest::FrameColors[state]) << state;
    // The vertical bars: the thumb at the top, the middle and the end; none without a range.
    const DWORD thumb = DUI::Manager::m_select_color.GetValue();
    EXPECT_EQ(Pixel(434, 645), thumb);
    EXPECT_EQ(Pixel(464, 760), thumb);
    EXPECT_EQ(Pixel(494, 875), thumb);
    EXPECT_NE(Pixel(524, 760), thumb);
    // The panel, scrolled by the wheel over its hovered second row, shows that row 18 px higher
    // and its own bar's thumb moved down from the top.
    EXPECT_EQ(Pixel(572, 756), controltest::FrameColors[0]);
    EXPECT_EQ(Pixel(572, 772), controltest::FrameColors[1]);
    EXPECT_EQ(Pixel(778, 800), thumb);
    EXPECT_NE(Pixel(778, 750), thumb);
    // The image buttons without a strip: the icon alone on the window's background.
    EXPECT_EQ(Pixel(366 + 12, 150 + 6), 0xFFFFFFFFu);
    EXPECT_NE(Pixel(366 + 2, 150 + 2), controltest::FrameColors[0]);
    EXPECT_EQ(Pixel(366 + 12, 200 + 6), 0xFFFFFFFFu);
    // The editor renaming "Profile 4" sits over that row, moved up to the third place.
    HWND editor = canvas.editsAndLists.profiles->GetEditWindow()->GetSafeHwnd();
    RECT placed {};
    GetWindowRect(editor, &placed);
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_GE(placed.top, 400 + 2 * 36);
    EXPECT_LE(placed.bottom, 400 + 3 * 36);
    EXPECT_NE(Pixel(826, 637), Pixel(826 + 3 * 72, 637)) << "a full gauge's first segment; none below level 0";
    // The selected second stage and the selected 500 Hz button wear the selection colour.
    const int dpiTop = dpilightgallery::Top;
    EXPECT_EQ(Pixel(10 + 130 + 1, dpiTop + 90), thumb);
    EXPECT_EQ(Pixel(10 + 250, dpiTop + 140), thumb);
    EXPECT_EQ(Pixel(10 + 11 + 120 + 40, dpiTop + 126), Pixel(10 + 11 + 360 + 40, dpiTop + 126))
        << "unselected buttons alike";
}

using GalleryXvfbTest = GalleryWindow<controltest::XvfbControlTest>;

TEST_F(GalleryXvfbTest, EveryControlInEachStateOnAnXServer)
{
    GalleryCanvas canvas = Canvas();
    FillGallery(canvas);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(22, 102) == (controltest::FrameColors[0] & 0xFFFFFF); }));
    SaveScreenPng("gallery_xvfb.png", RECT { 0, 0, 1200, 900 });
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(ScreenPixel(22 + state * 90, 102), controltest::FrameColors[state] & 0xFFFFFF) << state;
    EXPECT_EQ(ScreenPixel(572, 756), controltest::FrameColors[0] & 0xFFFFFF);
}

// A person's right click on the gallery's rich edit opens its menu at the pointer; the item clicked in it is
// carried out. The clicks come from another thread: the menu runs its own loop on the window's thread.
TEST_F(GalleryXvfbTest, ARightClickOnTheRichEditOpensItsMenuAndTheChoiceIsCarriedOut)
{
    GalleryCanvas canvas = Canvas();
    FillGallery(canvas);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(22, 102) == (controltest::FrameColors[0] & 0xFFFFFF); }));
    // The field of mixed formats; another band has a control of the same id.
    DUI::MRichEdit* rich = nullptr;
    for (DUI::MControl* control : *dialog.manager.GetControls()) {
        if (control->GetControlID() == 600 && dynamic_cast<DUI::MRichEdit*>(control))
            rich = static_cast<DUI::MRichEdit*>(control);
    }
    ASSERT_NE(rich, nullptr);
    const long length = rich->GetTextLength(0);
    ASSERT_GT(length, 0);
    const POINT click { 200, 650 };
    // Rows of the menu from its top: Select All last, Cut the fourth, below the first separator.
    constexpr int kSelectAllRowY = 175;
    constexpr int kCutRowY = 70;

    // Right-clicks at the point, waits for the menu to show, saves it, and clicks the row; false when no menu came.
    auto chooseInMenu = [&](int rowY, const char* screenshot) {
        std::atomic<bool> chosen { false };
        std::thread person([&] {
            ::Display* hand = XOpenDisplay(s_server->Name().c_str());
            if (!hand)
                return;
            XTestFakeMotionEvent(hand, -1, click.x, click.y, CurrentTime);
            XTestFakeButtonEvent(hand, Button3, True, CurrentTime);
            XTestFakeButtonEvent(hand, Button3, False, CurrentTime);
            XSync(hand, False);
            // Shown once the last row's text is on the screen: the menu is drawn whole.
            auto drawn = [&](const RECT& menu) {
                for (int x = menu.left + 12; x < menu.left + 60; ++x) {
                    if ((ScreenPixel(x, menu.top + kSelectAllRowY, hand) & 0xFF) < 0x80)
                        return true;
                }
                return false;
            };
            RECT shown {};
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < deadline) {
                HWND menu = FindWindowW(L"#32768", nullptr);
                if (menu && IsWindowVisible(menu) && GetWindowRect(menu, &shown) && drawn(shown))
                    break;
                shown = {};
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (shown.right > shown.left) {
                SaveScreenPng(screenshot, RECT { 0, 560, 500, 900 }, hand);
                XTestFakeMotionEvent(hand, -1, shown.left + 30, shown.top + rowY, CurrentTime);
                XTestFakeButtonEvent(hand, Button1, True, CurrentTime);
                XTestFakeButtonEvent(hand, Button1, False, CurrentTime);
                XSync(hand, False);
                chosen = true;
            }
            XCloseDisplay(hand);
        });
        const bool closed = PumpUntil([&] { return chosen && !FindWindowW(L"#32768", nullptr); }, 15000);
        person.join();
        return closed && chosen;
    };

    ASSERT_TRUE(chooseInMenu(kSelectAllRowY, "richedit_menu_xvfb.png"));
    ASSERT_TRUE(PumpUntil([&] {
        long start = -1;
        long end = -1;
        rich->GetSel(start, end);
        return start == 0 && end == length;
    })) << "Select All selected the whole text";

    ASSERT_TRUE(chooseInMenu(kCutRowY, "richedit_menu_selected_xvfb.png"));
    EXPECT_TRUE(PumpUntil([&] { return rich->GetTextLength(0) == 0; })) << "Cut took the whole text";
}

}
