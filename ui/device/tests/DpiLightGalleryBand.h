/*
 * Fills one band of the gallery window with device widgets and drives them into the states to be
 * pictured by calling their mouse handlers and setters directly. AddDpiLightBand is the entry: it
 * adds the title, then the stage editors, the report-rate rows and the colour pickers, all placed
 * relative to Top. MoveWheelThumb is a separate last step, because it needs a window that has
 * already been painted and finds the wheel again by its control id.
 */
#pragma once

// The gallery's band for the widgets of the DPI and light pages, inside (0, 1300) - (1200, 1680):
// the stage editor with a selected, a hovered and an edited stage, the report-rate row, the HSL
// field, the composite picker, the swatch column, the colour wheel and the hue bar.
#include "platform/gdi/tests/TestImages.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/MText.h"
#include "ui/core/tests/PaintManagerTestSupport.h"
#include "ui/device/CColorPalette.h"
#include "ui/device/CColorSelect.h"
#include "ui/device/CirclePalette.h"
#include "ui/device/ColorConversions.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MPalette.h"
#include "ui/device/PaletteBar.h"
#include "ui/device/ReporteCtrl.h"
#include "ui/device/ValueEditWnd2.h"

#include <cmath>
#include <functional>
#include <string>
#include <unistd.h>

namespace dpilightgallery {

// The band's top edge, below the key and macro page widgets.
constexpr int Top = 1300;

// Hue around the centre, white in the middle to full colour at the rim, nothing outside it.
inline testimages::Pixels ColourWheel(int side)
{
    // Pixels start as 0, fully transparent, and the corners skipped below stay that way.
    testimages::Pixels wheel { side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side)) };
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The half pixel samples at pixel centres: with side 180 the middle lies between
            // pixels 89 and 90, so the wheel is symmetric.
            const double dx = x + 0.5 - radius;
            const double dy = y + 0.5 - radius;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance > radius)
                continue;
            // Maps the angle from -pi..pi to 0..1. A point straight right of the centre gives 0.5,
            // one straight below it 0.75, and the seam between 0 and 1 lies on the left.
            const double turn = (std::atan2(dy, dx) + M_PI) / (2 * M_PI);
            // Lightness falls from 1.0 at the centre, which is white for every hue, to 0.5 at the
            // rim, where the colour is full.
            COLORREF color
                = DUI::HslToRgb(static_cast<float>(turn), 1.0f, static_cast<float>(1.0 - distance / radius / 2));
            // COLORREF keeps red in its low byte, while the image wants it above green and blue,
            // so the channels are repacked and made opaque.
            wheel.argb[static_cast<std::size_t>(y * side + x)]
                = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        }
    }
    return wheel;
}

inline void AddStageEditors(coretest::TestDialog& dialog)
{
    // The pointer positions below count 130 pixels per card: six stages fill this editor's 780
    // pixels, three fill the 390 of the next one.
    auto* stages = new DUI::DPIControl(&dialog, 913, CRect(10, Top + 30, 790, Top + 110), 1, 0);
    dialog.manager.AddControl(1, stages);
    const std::pair<int, int> placeholders[] = { { 800, 0x0009F1 }, { 1600, 0xEF6B00 }, { 2400, 0x4CF500 },
        { 3200, 0x20A3FF }, { 6400, 0xFFFF00 }, { 26000, 0xC9018F } };
    for (auto [value, color] : placeholders)
        stages->AddItem(value, color);
    stages->SetSelectItem(1);
    // Stage 4's colour band under the pointer: one move finds the card, the next its part.
    for (int step = 0; step < 2; ++step)
        stages->OnControlMouseMove(0, CPoint(10 + 3 * 130 + 50 + step, Top + 50));

    auto* editing = new DUI::DPIControl(&dialog, 914, CRect(800, Top + 30, 1190, Top + 110), 1, 0);
    dialog.manager.AddControl(1, editing);
    for (auto [value, color] : { std::pair { 400, 0xFFFFFF }, { 12000, 0x7F00FF }, { 800, 0x00A5FF } })
        editing->AddItem(value, color);
    // Hovers the third card in the same two moves: 800 + 2 * 130 + 50 is x 1110, then 1111.
    for (int step = 0; step < 2; ++step)
        editing->OnControlMouseMove(0, CPoint(800 + 260 + 50 + step, Top + 95));
    editing->SetSelectItem(0);
    // The edit window is fetched only after ShowEdit, for the stage selected just before. Its text
    // is then replaced, so the picture shows 12345 instead of that stage's 400.
    editing->ShowEdit();
    editing->GetEditWindow()->SetWindowTextW(L"12345");
}

inline void AddReportRates(coretest::TestDialog& dialog)
{
    auto* four = new DUI::ReporteCtrl(&dialog, 922, CRect(10, Top + 125, 490, Top + 155), 1);
    dialog.manager.AddControl(1, four);
    // Each button pairs a label with a code. The codes follow neither the position nor the order
    // of the rates, so an index and a code must not be mixed up.
    for (auto [text, code] : { std::pair { L"125Hz", 8 }, { L"250Hz", 4 }, { L"500Hz", 2 }, { L"1000Hz", 1 } })
        four->AddItem(text, code, 0);
    // Selects by position: index 2 is the 500Hz button, whose code also happens to be 2.
    four->SetSelectItem(2);
    four->OnControlMouseMove(0, CPoint(10 + 60, Top + 140));

    auto* five = new DUI::ReporteCtrl(&dialog, 923, CRect(500, Top + 125, 1190, Top + 155), 1);
    dialog.manager.AddControl(1, five);
    for (auto [text, code] :
        { std::pair { L"125Hz", 8 }, { L"250Hz", 4 }, { L"500Hz", 2 }, { L"1000Hz", 1 }, { L"2000Hz", 16 } })
        five->AddItem(text, code, 0);
    // Selects by code instead: 16 belongs to 2000Hz, the fifth button.
    five->SetSelectItemValue(16);
}

inline void AddColourPickers(
    coretest::TestDialog& dialog, const std::function<void(const std::wstring&, const testimages::Bytes&)>& writeSkin)
{
    // Creates a control by class name and leaves it registered with the manager, so no AddControl
    // follows. The result is a base pointer that the callers cast unchecked: the name and the cast
    // type must be changed together.
    auto make = [&dialog](const wchar_t* name, UINT id, CRect rect) {
        return dialog.manager.CreateControl(&dialog, name, id, rect, L"", 1, 1);
    };
    auto* field = static_cast<DUI::MPalette*>(make(L"MPalette", 930, CRect(10, Top + 180, 260, Top + 340)));
    field->SetThumbImage(L"img_palette_thumb.png");
    field->SetSelectColor(RGB(255, 128, 0));
    auto* disabled = static_cast<DUI::MPalette*>(make(L"MPalette", 931, CRect(270, Top + 180, 420, Top + 340)));
    disabled->SetThumbImage(L"img_palette_thumb.png");
    disabled->SetEnabled(0);

    auto* picker = static_cast<DUI::CColorPalette*>(make(L"CColorPalette", 932, CRect()));
    picker->SetImage(L"img_edit.png", 4);
    picker->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    // The picker is created with an empty rectangle and gets its real one here, before the
    // preset's position is read for the click.
    picker->SetRect(CRect(430, Top + 180, 760, Top + 370));
    DUI::CColorButton* preset = picker->GetPreset(3);
    // Press and release at the same point make a full click on the preset with index 3.
    preset->OnControlLButtonDown(0, preset->GetRect().CenterPoint());
    preset->OnControlLButtonUp(0, preset->GetRect().CenterPoint());

    auto* column = static_cast<DUI::CColorSelect*>(make(L"CColorSelect", 933, CRect(770, Top + 180, 790, Top + 360)));
    column->SetColorIndex(2);

    const std::wstring wheel = L"gallery_wheel_" + std::to_wstring(getpid()) + L".png";
    // The file has to exist before SetImage below names it.
    writeSkin(wheel, testimages::Png(ColourWheel(180)));
    auto* circle = static_cast<DUI::CirclePalette*>(make(L"CirclePalette", 934, CRect()));
    circle->SetImage(wheel.c_str(), 1);
    // 180 x 180, the size of the generated image, with its centre at (890, Top + 270).
    // MoveWheelThumb counts from that centre, so the two change together.
    circle->SetRect(CRect(800, Top + 180, 980, Top + 360));

    for (int k = 0; k < 2; ++k) {
        // The bars are 40 pixels apart. The second spans Top + 240 to Top + 256 and is pressed at
        // its middle height, 40 of its 200 pixels along; no release follows, so it is pictured
        // while held.
        auto* bar = new DUI::PaletteBar(&dialog, 935 + k, CRect(990, Top + 200 + 40 * k, 1190, Top + 216 + 40 * k), 1);
        dialog.manager.AddControl(1, bar);
        bar->SetImage(L"img_palette_thumb.png", 4);
        if (k == 1)
            bar->OnControlLButtonDown(0, CPoint(990 + 40, Top + 248));
    }
}

inline void AddDpiLightBand(
    coretest::TestDialog& dialog, const std::function<void(const std::wstring&, const testimages::Bytes&)>& writeSkin)
{
    dialog.manager.AddTempFont(L"Arial", L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
    auto* title = new DUI::MText(&dialog, 900, CRect(20, Top + 6, 400, Top + 24), L"DPI and light widgets", 1);
    title->SetAlignment(0, 4);
    dialog.manager.AddControl(0, title);
    AddStageEditors(dialog);
    AddReportRates(dialog);
    AddColourPickers(dialog, writeSkin);
}

// After the window has been drawn once: the wheel's thumb reads its colour from what was drawn.
inline void MoveWheelThumb(coretest::TestDialog& dialog)
{
    // Does nothing when control 934 is absent or of another type. The target is 50 right of and 30
    // above the centre, about 58 pixels away, well inside the radius of 90 where the wheel has
    // colour.
    if (auto* circle = dynamic_cast<DUI::CirclePalette*>(dialog.manager.GetControl(934)))
        circle->MoveThumbPos(CPoint(890 + 50, Top + 270 - 30));
}

}
