/*
 * Fills a band of the gallery with the two-state buttons, one control for each state. Each control
 * is created, placed in a grid cell, given its images or colour and its check, and last driven
 * into its state through the input handlers. The loop index serves as frame number: its remainder
 * by 4 is the state, and the upper half is checked.
 */
#include "ui/controls/tests/ChoiceButtonGallery.h"

#include "ui/controls/CColorButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSelectButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/TextCheckButton.h"

#include <string>

namespace controltest {

namespace {

    constexpr int BandLeft = 400;
    constexpr int Column = 90;

    // State 0 normal, 1 hover, 2 pressed, 3 disabled.
    void Drive(DUI::MControl& control, int state)
    {
        CPoint centre = control.GetRect().CenterPoint();
        if (state == 1)
            control.OnControlMouseMove(0, centre);
        if (state == 2)
            control.OnControlLButtonDown(0, centre);
        if (state == 3)
            control.SetEnabled(0);
    }

    // Controls are created with an empty rectangle and get their real one only after the manager
    // has taken them.
    template <typename Control> Control* Place(coretest::TestDialog& dialog, Control* control, CRect rect)
    {
        dialog.manager.AddControl(1, control);
        control->SetRect(rect);
        return control;
    }

    CRect Cell(int index, int top, int width, int height, int indent = 0)
    {
        // Four cells fill a row with 5 pixels between them; the caller picks the row through top.
        // Index 5 with width 85 starts at 400 + 20 + 1 * 90 = 510.
        int left = BandLeft + 20 + indent + (index % 4) * (width + 5);
        return CRect(left, top, left + width, top + height);
    }

}

void ShowChoiceButtons(coretest::TestDialog& dialog, const wchar_t* strip, const wchar_t* checkStrip)
{
    UINT id = 400;
    // Frame 6, for example, stands in the second row, is checked and is driven into state 2,
    // pressed.
    for (int frame = 0; frame < 8; ++frame) {
        int row = frame / 4;
        auto* radio = Place(dialog, new DUI::CRadioButton(&dialog, ++id, CRect(), L"Radio", 1, 1),
            Cell(frame, 10 + row * 25, Column - 5, 20));
        radio->SetImage(checkStrip, 8);
        radio->SetGroupName(frame < 4 ? L"unchecked" : L"checked");
        // Four radios share the group "checked". SetCheck would clear the others of the group each
        // time, so the check goes in through SetControlCheck.
        radio->SetControlCheck(frame >= 4);
        Drive(*radio, frame % 4);

        auto* text = Place(dialog, new DUI::TextCheckButton(&dialog, ++id, CRect(), L"Text", 1, 1),
            Cell(frame, 65 + row * 25, Column - 5, 20));
        text->SetImage(checkStrip, 8);
        // The check comes before Drive because a disabled check or radio button ignores SetCheck.
        text->SetCheck(frame >= 4);
        Drive(*text, frame % 4);

        auto* swatch
            = Place(dialog, new DUI::CColorButton(&dialog, ++id, CRect(), 1, 1), Cell(frame, 150 + row * 25, 40, 20));
        swatch->SetColor(RGB(40 + frame * 25, 90, 160));
        // A group name of its own keeps each swatch from losing its check when the next one is
        // checked.
        swatch->SetGroupName((L"swatch" + std::to_wstring(frame)).c_str());
        swatch->SetCheck(frame >= 4);
        Drive(*swatch, frame % 4);

        // The indent of 190 puts the switches right of the swatches, which end at x 595; the
        // switches start at 610.
        auto* toggle = Place(
            dialog, new DUI::CSwitchButton(&dialog, ++id, CRect(), 1, 1), Cell(frame, 150 + row * 25, 40, 20, 190));
        toggle->SetImage(checkStrip, strip, 4);
        toggle->SetCheck(frame >= 4);
        Drive(*toggle, frame % 4);

        auto* numbered = Place(dialog, new DUI::ColorButtonEx(&dialog, ++id, CRect(), L"1200", 1, 1),
            Cell(frame, 205 + row * 35, Column - 5, 28));
        numbered->SetColor(Gdiplus::Color(0xFF, 230, 120 + frame * 15, 20));
        numbered->SetGroupName((L"numbered" + std::to_wstring(frame)).c_str());
        numbered->SetCheck(frame >= 4);
        Drive(*numbered, frame % 4);
    }
    // A select button shows its pressed frame when checked and has no checked frames of its own,
    // so one row of four states is enough.
    for (int state = 0; state < 4; ++state) {
        auto* select = Place(
            dialog, new DUI::CSelectButton(&dialog, ++id, CRect(), L"Select", 1, 1), Cell(state, 120, Column - 5, 20));
        select->SetImage(strip, 4);
        select->SetGroupName((L"select" + std::to_wstring(state)).c_str());
        Drive(*select, state);
    }
}

}
