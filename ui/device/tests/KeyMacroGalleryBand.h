/*
 * Fills one band of a gallery window with sample key and macro widgets and puts some of them into
 * hovered, selected, checked and disabled states. AddKeyMacroBand runs the builders in turn, each
 * adding its controls to the dialog's manager and storing in a shared KeyMacroBand the pointers
 * needed later. It then calls the caller's paint function and sends the hover moves last, since
 * rows and labels can be hit only once they have been drawn. Positions are fixed window
 * coordinates, so moving a widget also means moving the hover point aimed at it.
 */
#pragma once

// The gallery's band of the key page's and the macro page's widgets, drawn with the program's
// skins, inside (0, 900) - (1200, 1300): the key list and the macro list, the callouts over a
// mouse picture, the event list, and the function group's combos and buttons in their states.
#include "ui/controls/MPicture.h"
#include "ui/controls/MText.h"
#include "ui/core/tests/PaintManagerTestSupport.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <string>

namespace devicegallery {

// The builders fill these pointers and AddKeyMacroBand dereferences them for the hover moves
// without a null check, so each builder has to run, and set its pointers, before that.
struct KeyMacroBand {
    DUI::MouseKeyCtrl* keys = nullptr;
    DUI::MouseCtrl* callouts = nullptr;
    DUI::MacroList* macros = nullptr;
    DUI::CRecordList* events = nullptr;
    DUI::MButton2* hoveredCategory = nullptr;
    DUI::MButton3* hoveredOption = nullptr;
};

// Hands back the pointer with its concrete type, so the caller can go on with setters that belong
// to that class.
template <typename Control> Control* AddToGallery(coretest::TestDialog& dialog, Control* control)
{
    dialog.manager.AddControl(1, control);
    return control;
}

inline void AddKeyList(coretest::TestDialog& dialog, KeyMacroBand& band)
{
    band.keys = AddToGallery(dialog, new DUI::MouseKeyCtrl(&dialog, 1000, CRect(10, 925, 290, 1125), 1));
    band.keys->SetImage(L"img_list_bkg.png", 2);
    // The loop below counts to 5 on its own, so this array and that bound have to change together.
    const wchar_t* functions[] = { L"Left click", L"Right click", L"Middle click", L"Forward", L"Back" };
    for (int key = 0; key < 5; ++key)
        band.keys->AddItem((L"Key " + std::to_wstring(key + 1)).c_str(), functions[key], key);
    // Row 1 is selected while row 3 gets hovered later, so the two states show on different rows.
    band.keys->SetSelectItem(1);
}

inline void AddMacroList(coretest::TestDialog& dialog, KeyMacroBand& band)
{
    band.macros = AddToGallery(dialog, new DUI::MacroList(&dialog, 1001, CRect(10, 1140, 290, 1290), 1));
    band.macros->SetImage(L"img_list_bkg.png", 2);
    band.macros->SetEditImage(L"btn_more.png", 4);
    const wchar_t* names[] = { L"Fire macro", L"Double click", L"Burst x3", L"Copy & paste", L"Sniper", L"Reload" };
    // The second argument runs from 1 to 6, one more than the index. At the 36 pixel pitch used
    // for the hover, six rows need 216 pixels and the list is 150 high, so the names overflow it.
    for (int macro = 0; macro < 6; ++macro)
        band.macros->AddString(names[macro], static_cast<long>(macro + 1), -1);
    band.macros->SetCurSel(0);
}

// The callouts of the first model laid over its picture, both at 0.8 of the design size.
inline void AddCallouts(coretest::TestDialog& dialog, KeyMacroBand& band)
{
    const CRect area(300, 925, 700, 1295);
    // The picture is added before the callouts but with an empty rectangle, because its place
    // comes from the callouts' MapPoint. That call depends on the scale and the origin, so both
    // are set before the picture gets its rectangle. At 0.8 the 200 x 300 picture becomes 160 x
    // 240.
    auto* picture = AddToGallery(dialog, new DUI::MPicture(&dialog, 1002, CRect(), 1, 1));
    band.callouts = AddToGallery(dialog, new DUI::MouseCtrl(&dialog, 1003, area, 1));
    band.callouts->SetImage(L"img_key_bkg.png", 2);
    band.callouts->SetFontWidth(12);
    band.callouts->SetScaleValue(0.8f);
    band.callouts->SetOrigin(CPoint(0, 20));
    // Where the key page has the picture, from the callouts' origin: 150 right, 14 up, 200 x 300.
    picture->SetRect(CRect(band.callouts->MapPoint(CPoint(150, -14)), band.callouts->MapPoint(CPoint(350, 286))));
    picture->SetImage(L"device/vx1.png", 1);
    picture->SetShowMode(2, 0);
    struct Callout {
        const wchar_t* text;
        int side;
        CPoint first;
        CPoint second;
    };
    // Points are in design units and are not scaled by hand. With side 0 the line runs from x 80
    // inwards to the mouse; with side 1 it runs outwards to x 420.
    const Callout callouts[] = {
        { L"Left click", 0, CPoint(80, 40), CPoint(200, 40) },
        { L"Right click", 1, CPoint(300, 40), CPoint(420, 40) },
        { L"Middle click", 1, CPoint(250, 90), CPoint(420, 90) },
        { L"Forward", 0, CPoint(80, 138), CPoint(164, 138) },
        { L"Back", 0, CPoint(80, 181), CPoint(164, 181) },
        { L"DPI loop", 1, CPoint(250, 120), CPoint(420, 120) },
    };
    for (int key = 0; key < 6; ++key) {
        const Callout& callout = callouts[key];
        band.callouts->AddItem(callout.text, key, callout.side, callout.first, callout.second);
    }
    band.callouts->SetSelectItem(1);
}

inline void AddEventList(coretest::TestDialog& dialog, KeyMacroBand& band)
{
    band.events = AddToGallery(dialog, new DUI::CRecordList(&dialog, 1004, CRect(710, 925, 1070, 1145), 1));
    band.events->SetImage(L"icon/icon_list.png", 8);
    band.events->SetItemImage(L"img_list_bkg.png", 2);
    band.events->SetMoreImage(L"btn_more.png", 4);
    band.events->SetTextColor(Gdiplus::Color(0xFFE6E9EE));
    struct Record {
        const wchar_t* text;
        int type;
        int value;
    };
    // The type goes with the kind of text: 1 is a delay whose value is its milliseconds, 2 and 3
    // are a key going down and up with its key code (65 for A), and 4 and 5 are the same pair for
    // a button. Eight rows of 36 need 288 pixels in a list 220 high, so they overflow it.
    const Record records[] = {
        { L"\u2193  A", 2, 65 },
        { L"120 ms", 1, 120 },
        { L"\u2191  A", 3, 65 },
        { L"300 ms", 1, 300 },
        { L"\u2193  LB", 4, 1 },
        { L"\u2191  LB", 5, 1 },
        { L"50 ms", 1, 50 },
        { L"\u2193  B", 2, 66 },
    };
    // Stamps are raised before use, so the records get 1 to 8 in order.
    int stamp = 0;
    for (const Record& record : records)
        band.events->AddString(record.text, record.type, record.value, ++stamp);
    band.events->UpdateTimeStamp(5, 1, 5);
    band.events->SetCurSel(4);
}

// Function combos and category buttons: normal, hovered, checked, disabled, checked while hovered
// and while disabled; the option buttons checked and not.
inline void AddFunctionGroup(coretest::TestDialog& dialog, KeyMacroBand& band)
{
    const wchar_t* items[] = { L"Volume up", L"Media player", L"DPI +" };
    // Combos are 150 wide at steps of 160, which puts the last one at 1030 to 1180, inside the
    // band's right edge of 1200. The first is checked, the second left plain and the third
    // disabled.
    for (int i = 0; i < 3; ++i) {
        auto* combo = AddToGallery(
            dialog, new DUI::MComboBox2(&dialog, 1010 + i, CRect(710 + i * 160, 1155, 860 + i * 160, 1185), 1, 1));
        combo->SetImage(L"img_combobox.png", 4);
        combo->SetTextColor(Gdiplus::Color(0xFFE6E9EE));
        combo->AddItem(items[i], 1, nullptr, Gdiplus::Color(0));
        combo->SetCurSel(0);
        if (i == 0)
            combo->SetControlCheck(1);
        if (i == 2)
            combo->SetEnabled(0);
    }
    const wchar_t* titles[] = { L"Combo", L"Hover", L"Checked", L"Disabled" };
    // The index picks the state: 1 is only remembered here and hovered after the paint, 2 is
    // checked, 3 is disabled, and 0 stays as created.
    for (int i = 0; i < 4; ++i) {
        auto* button = AddToGallery(
            dialog, new DUI::MButton2(&dialog, 1020 + i, CRect(710 + i * 120, 1195, 820 + i * 120, 1225), 1, 1));
        button->SetImage(L"img_button2.png", 4);
        button->SetTitle(titles[i]);
        if (i == 1)
            band.hoveredCategory = button;
        if (i == 2)
            button->SetControlCheck(1);
        if (i == 3)
            button->SetEnabled(0);
    }
    // Checked and disabled together need a button of their own, as the loop above gives each
    // button one state at most.
    auto* checkedDisabled
        = AddToGallery(dialog, new DUI::MButton2(&dialog, 1030, CRect(710, 1235, 820, 1265), 1, 1));
    checkedDisabled->SetImage(L"img_button2.png", 4);
    checkedDisabled->SetTitle(L"Fire key");
    checkedDisabled->SetControlCheck(1);
    checkedDisabled->SetEnabled(0);
    const wchar_t* modifiers[] = { L"Ctrl", L"Win", L"Alt" };
    // The options start at x 830, just right of the button that ends at 820, and fill the rest of
    // its row. The first is checked and the second is kept for the hover.
    for (int i = 0; i < 3; ++i) {
        auto* option = AddToGallery(
            dialog, new DUI::MButton3(&dialog, 1031 + i, CRect(830 + i * 120, 1235, 940 + i * 120, 1265), 1, 1));
        option->SetImage(L"img_button2.png", 4);
        option->SetTitle(modifiers[i]);
        if (i == 0)
            option->SetCheck(1);
        if (i == 1)
            band.hoveredOption = option;
    }
}

// Lays the band out; paint draws the window once so that rows and labels can be hovered.
template <typename Paint> KeyMacroBand AddKeyMacroBand(coretest::TestDialog& dialog, Paint paint)
{
    auto* title = new DUI::MText(&dialog, 999, CRect(10, 903, 390, 921), L"Key and macro page widgets", 1);
    title->SetAlignment(0, 4);
    dialog.manager.AddControl(0, title);
    KeyMacroBand band;
    AddKeyList(dialog, band);
    AddMacroList(dialog, band);
    AddCallouts(dialog, band);
    AddEventList(dialog, band);
    AddFunctionGroup(dialog, band);
    paint();
    // Each point is the list's top plus whole pitches plus 10 to land inside a row: 925 + 3 * 40 +
    // 10 = 1055 is row 3 of the keys. The other two lists have a pitch of 36, giving row 2 of the
    // macros and row 1 of the events. None of these rows is the selected one.
    band.keys->OnControlMouseMove(0, CPoint(60, 925 + 3 * 40 + 10));
    band.macros->OnControlMouseMove(0, CPoint(60, 1140 + 2 * 36 + 10));
    band.events->OnControlMouseMove(0, CPoint(760, 925 + 1 * 36 + 10));
    // The point is level with the "Forward" line at y 138 and left of its outer end at x 80, where
    // its label is. It goes through MapPoint to match the scaled callouts.
    band.callouts->OnControlMouseMove(0, band.callouts->MapPoint(CPoint(40, 138)));
    band.hoveredCategory->OnControlMouseMove(0, band.hoveredCategory->GetRect().CenterPoint());
    band.hoveredOption->OnControlMouseMove(0, band.hoveredOption->GetRect().CenterPoint());
    return band;
}

}
