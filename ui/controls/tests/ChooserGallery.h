/*
 * Draws a combo skin strip in memory and fills a test dialog with combo boxes, colour swatches and
 * a menu, each control posed in a fixed state. Images go out through the caller's writer first,
 * because the controls ask for them by name afterwards. Each control is created, added to the
 * dialog's manager and then set up, and nothing here deletes it. Hover and pressed come from
 * calling the mouse handlers directly, so no real pointer is involved.
 */
#pragma once

// The combo boxes and menu items of the gallery, in their band at (400, 300).
#include "platform/gdi/tests/TestImages.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CColorCombo.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cstdlib>

#include <functional>
#include <string>

namespace gallery {

using SkinWriter = std::function<void(const std::wstring& name, const testimages::Bytes& bytes)>;

// A combo face strip: four frames of 60 x 28 (normal, hover, pressed, disabled), each a framed
// field with a darker arrow part on the right.
inline testimages::Bytes ComboFaceStrip()
{
    constexpr int width = 60, height = 28;
    constexpr std::uint32_t fills[4] = { 0xFF2A2E33, 0xFF37414B, 0xFF1E2226, 0xFF3A3A3A };
    constexpr std::uint32_t borders[4] = { 0xFF59636E, 0xFF5AA0E0, 0xFF3D7FC0, 0xFF4A4A4A };
    testimages::Pixels strip { 4 * width, height, std::vector<std::uint32_t>(4 * width * height) };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 4 * width; ++x) {
            // The frames lie side by side in one 240-pixel row, so column 130 is local column 10
            // of frame 2.
            int frame = x / width;
            int local = x % width;
            bool edge = y == 0 || y == height - 1 || local == 0 || local == width - 1;
            // A triangle pointing down, centred on local column 41: row 11 allows a distance of 5
            // and covers columns 36 to 46, row 16 allows 0 and leaves the tip alone.
            bool arrow = local >= width - 26 && local < width - 12 && y >= 11 && y < 17
                && std::abs(local - (width - 19)) <= 16 - y;
            std::uint32_t color = edge ? borders[frame] : fills[frame];
            if (arrow)
                color = frame == 3 ? 0xFF707070 : 0xFFE0E0E0;
            strip.argb[static_cast<std::size_t>(y * 4 * width + x)] = color;
        }
    }
    return testimages::Png(strip);
}

inline void AddChoosers(coretest::TestDialog& dialog, const SkinWriter& writeSkin, const std::wstring& faceName)
{
    writeSkin(faceName, ComboFaceStrip());
    // The prefix goes in front so that the ending survives: combo.png gives line_combo.png. A
    // faceName with a folder in it would not work here.
    const std::wstring lineName = L"line_" + faceName;
    writeSkin(lineName, testimages::Png(testimages::Pixels { 1, 1, { 0xFF59636E } }));
    const wchar_t* titles[] = { L"1000 Hz", L"500 Hz", L"250 Hz" };
    for (int state = 0; state < 3; ++state) {
        auto* combo = new DUI::MComboBox(
            &dialog, 400 + static_cast<UINT>(state), CRect(420 + state * 125, 320, 535 + state * 125, 350), 1, 1);
        dialog.manager.AddControl(1, combo);
        combo->SetImage(faceName.c_str(), 4);
        combo->SetAlignment(0);
        combo->SetTextRect(CRect(10, 3, 80, 27));
        combo->SetTextColorEx(Gdiplus::Color(0xFFF0F0F0), Gdiplus::Color(0xFF191919));
        for (const wchar_t* title : titles)
            combo->AddItem(title, 0, nullptr, Gdiplus::Color(0));
        // The items must exist before one is selected; using the state as index shows a different
        // title in each box.
        combo->SetCurSel(state);
        if (state == 1)
            combo->OnControlMouseMove(0, combo->GetRect().CenterPoint());
        if (state == 2)
            combo->SetEnabled(0);
    }

    // Colour swatches in their four states, right of the menu.
    const DWORD swatchColors[4] = { 0xFFE04040, 0xFF40C060, 0xFF4080E0, 0xFFE0C040 };
    for (int state = 0; state < 4; ++state) {
        // Two by two: state modulo 2 picks the column and state / 2 the row, so state 3 lands at
        // (720, 416).
        CRect rect(660 + (state % 2) * 60, 376 + (state / 2) * 40, 700 + (state % 2) * 60, 404 + (state / 2) * 40);
        auto* swatch = new DUI::CColorCombo(&dialog, 440 + static_cast<UINT>(state), rect, 1, 1);
        dialog.manager.AddControl(1, swatch);
        swatch->SetAreaColor(Gdiplus::Color(swatchColors[state]));
        // The states build on each other: 2 is hovered and then pressed, 3 is hovered and then
        // disabled.
        if (state >= 1)
            swatch->OnControlMouseMove(0, rect.CenterPoint());
        if (state == 2)
            swatch->OnControlLButtonDown(0, rect.CenterPoint());
        if (state == 3)
            swatch->SetEnabled(0);
    }

    auto* menuBack = new DUI::CArea(&dialog, 410, CRect(420, 370, 640, 492), 1, 1);
    dialog.manager.AddControl(1, menuBack);
    menuBack->SetTransparent(0, 0, RGB(0x0B, 0x17, 0x15));
    struct Row {
        const wchar_t* title;
        int kind; // 0 normal, 1 hover, 2 checked, 3 disabled, 4 separator
    };
    const Row rows[] = { { L"Open", 0 }, { L"Rename", 1 }, { L"Start hidden", 2 }, { L"", 4 }, { L"Delete", 3 } };
    int y = 376;
    for (const Row& row : rows) {
        int height = row.kind == 4 ? 4 : 25;
        // A separator is one pixel high inside its 4-pixel slot; the rows start at 376, 401, 426,
        // 451 (the separator) and 455.
        CRect rect = row.kind == 4 ? CRect(426, y + 1, 639, y + 2) : CRect(422, y, 638, y + height);
        // The id comes from the row's y, which grows with each row, so the ids 796 to 875 stay
        // distinct.
        auto* item = new DUI::MenuItem(&dialog, 420 + static_cast<UINT>(y), rect, row.title, 1, 1);
        dialog.manager.AddControl(1, item);
        item->SetFont(DUI::Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
        item->SetTextInset(5);
        item->SetAlignment(0);
        if (row.kind == 1)
            item->OnControlMouseMove(0, rect.CenterPoint());
        if (row.kind == 2) {
            item->SetCheckable(1);
            // Replaces the inset of 5 set above, so the checked row's text starts further right.
            item->SetTextInset(26);
            item->SetCheck(1);
        }
        if (row.kind == 3)
            item->SetControlEnabled(0);
        if (row.kind == 4) {
            item->SetSeparator(1);
            item->SetImage(lineName.c_str(), 1);
        }
        y += height;
    }
}

}
