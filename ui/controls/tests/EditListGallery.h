/*
 * Fills part of a dialog with sample edits, number fields and two lists in fixed states, so that
 * pictures of it can be compared and typed into. Each control is added to the dialog's manager
 * first and then given its image, colours and content. Enabled fields are also collected in order
 * for a caller that types into them. The caller's paint runs before the hover moves, and the
 * returned band carries the pointers and the icon list.
 */
#pragma once

// The gallery's band of edits and list boxes (x 800, y 300, 400 x 300), drawn from the program's
// own skin images; the gallery and the X11 screenshot test both lay it out.
#include "ui/controls/DListBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MListBox.h"
#include "ui/controls/NumberEdit.h"
#include "ui/controls/NumberEdit2.h"
#include "ui/core/MImageList.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace controltest {

// The control pointers are plain and the controls are registered with the dialog's manager, while
// the icons belong to the band. Returning or moving the band keeps the image list at the address
// the file list was given.
struct EditListBand {
    // The edits a user types into, in the order the screenshot test visits them.
    std::vector<DUI::MControl*> typed;
    DUI::DListBox* profiles = nullptr;
    DUI::MListBox* files = nullptr;
    std::unique_ptr<DUI::MImageList> icons;
};

// Lays the band out; paint draws the window once so that the lists can be given a hovered row.
template <typename Paint> EditListBand AddEditAndListBand(coretest::TestDialog& dialog, Paint paint)
{
    EditListBand band;
    auto add = [&](DUI::MControl* control) {
        dialog.manager.AddControl(1, control);
        return control;
    };
    struct EditSpec {
        const wchar_t* tip;
        const wchar_t* text;
        int password;
        int enabled;
    };
    const EditSpec edits[] = {
        { L"Profile name", L"Office", 0, 1 },
        { L"Search macros", L"", 0, 1 },
        { L"Password", L"secret", 1, 1 },
        { L"Disabled", L"Read only", 0, 0 },
    };
    int top = 315;
    for (const EditSpec& spec : edits) {
        // The id follows from the position: tops 315, 355, 395 and 435 give 915, 955, 995 and
        // 1035, clear of the lists' 900 and 901.
        auto* edit
            = new DUI::MEdit(&dialog, 600 + static_cast<UINT>(top), CRect(820, top, 990, top + 30), spec.tip, 1, 1);
        add(edit);
        edit->SetImage(L"img_edit.png", 4);
        edit->SetTextColor(Gdiplus::Color(0xFFE6E9EE));
        edit->EnablePassWord(spec.password);
        edit->SetEditText(spec.text);
        // Disabled edits stay out of the typing order. With the number fields below it ends up
        // with five entries, and the X11 test's table must match them in number and order.
        if (spec.enabled)
            band.typed.push_back(edit);
        else
            edit->SetEnabled(0);
        top += 40;
    }

    struct NumberSpec {
        bool second;
        CRect rect;
        const wchar_t* value;
        int enabled;
    };
    const NumberSpec numbers[] = {
        { false, CRect(1010, 315, 1090, 345), L"12", 1 },
        { true, CRect(1100, 315, 1180, 345), L"5", 1 },
        { false, CRect(1010, 355, 1090, 385), L"20", 0 },
        { true, CRect(1100, 355, 1180, 385), L"1", 0 },
    };
    for (const NumberSpec& spec : numbers) {
        // The branches create different types, so both are cast to the common base. The bases 700
        // and 800 keep ids apart for fields with the same top: 1015 and 1115.
        DUI::NumberEditBase* field = spec.second
            ? static_cast<DUI::NumberEditBase*>(new DUI::NumberEdit2(&dialog, 700 + spec.rect.top, spec.rect, 1))
            : static_cast<DUI::NumberEditBase*>(new DUI::NumberEdit(&dialog, 800 + spec.rect.top, spec.rect, 1));
        add(field);
        field->SetImage(L"img_edit.png", 4);
        field->SetTextColor(Gdiplus::Color(0xFFE6E9EE));
        field->SetTitle(spec.value);
        if (spec.enabled)
            band.typed.push_back(field);
        else
            field->SetControlEnabled(0);
    }

    band.profiles = new DUI::DListBox(&dialog, 900, CRect(1010, 400, 1180, 580), 1);
    add(band.profiles);
    band.profiles->SetImage(L"img_list_bkg.png", 2);
    band.profiles->SetTextColor(Gdiplus::Color(0xFFE6E9EE));
    for (int row = 1; row <= 8; ++row)
        band.profiles->AddString((L"Profile " + std::to_wstring(row)).c_str(), static_cast<long>(row), -1);
    // Indexes start at 0 and the names at 1, so this selects "Profile 2".
    band.profiles->SetCurSel(1);

    band.icons = std::make_unique<DUI::MImageList>();
    band.icons->AddImage((DUI::GetSkinDirectory() + L"icon/icon_list.png").GetString(), 1, 8);
    band.icons->SetDrawImgSize(16, 16);
    band.files = new DUI::MListBox(&dialog, 901, CRect(820, 480, 990, 580), 1);
    add(band.files);
    band.files->SetImageList(band.icons.get());
    const wchar_t* names[] = { L"Fire macro", L"Double click", L"Burst x3", L"Copy & paste", L"Sniper" };
    int image = 0;
    // Even rows get image 0 and odd rows -1, so the list shows both kinds of row.
    for (const wchar_t* name : names)
        band.files->AddString(name, image++ % 2 == 0 ? 0 : -1);
    band.files->SetCurSel(2);

    paint();
    CRect profiles = band.profiles->GetRect();
    // Rows are 36 pixels high here, so this hovers row 3; the files below use 30 and hover row 0.
    // Neither is the selected row, so both looks appear.
    band.profiles->OnControlMouseMove(0, CPoint(profiles.left + 20, profiles.top + 36 * 3 + 10));
    CRect files = band.files->GetRect();
    band.files->OnControlMouseMove(0, CPoint(files.left + 20, files.top + 30 * 0 + 10));
    return band;
}

}
