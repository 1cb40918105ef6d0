/*
 * Gives tests a populated dialog whose layout they can compute for themselves. The constructor
 * only stores the image names, and the interface is built from them later, when InitUI runs. One
 * grid function both places the controls and tells a test where to click, so the two cannot drift
 * apart. Messages that reach the dialog are kept in a list for the test to read.
 */
#pragma once

// A skinned dialog as the program builds one: a nine-slice skin background, a title, and a panel
// of 200 controls made by the panel's factory by class name, each with a tooltip, more than the
// panel can show at once.
#include "ui/controls/MButton.h"
#include "ui/controls/MText.h"
#include "ui/core/MDialog.h"
#include "ui/core/MPanel.h"

#include <string>
#include <vector>

namespace controltest {

class ShowcaseDialog : public DUI::MDialog {
public:
    static constexpr UINT PanelId = 50;
    static constexpr UINT FirstControlId = 100;
    static constexpr int ControlCount = 200;
    static constexpr int Columns = 4;
    static constexpr int RowHeight = 30;
    static inline const CRect PanelRect { 20, 50, 380, 300 };

    ShowcaseDialog(std::wstring background, std::wstring strip, std::wstring checkStrip)
        : m_background(std::move(background))
        , m_strip(std::move(strip))
        , m_checkStrip(std::move(checkStrip))
    {
    }

    void InitUI(CRect) override
    {
        LoadBKImage(CString(m_background.c_str()));
        SetBackMode(DUI::BackModeFrame, 8);
        auto* title = static_cast<DUI::MText*>(CreateControl(L"MText", 10, CRect(20, 12, 380, 40), L"Showcase", 1, 1));
        title->SetAlignment(0, 4);
        title->SetTextColor(Gdiplus::Color(0xFFE6E6E6));
        panel = new DUI::MPanel(this, PanelId, PanelRect, 1);
        m_paintManager.AddControl(1, panel);
        // Picked by column, so the array needs one entry for each of the Columns.
        const wchar_t* kinds[] = { L"MButton", L"CCheckButton", L"MButton", L"MText" };
        for (int i = 0; i < ControlCount; ++i) {
            const CRect cell = Cell(i);
            const std::wstring label = L"Item " + std::to_wstring(i);
            DUI::MControl* control = panel->CreateControl(
                kinds[i % Columns], FirstControlId + static_cast<UINT>(i), cell, label.c_str(), 1, 1);
            if (!control)
                continue;
            // The check buttons in column 1 take a strip of 8 frames and the buttons in columns 0
            // and 2 one of 4. The text in column 3 gets no image.
            if (i % Columns == 1)
                static_cast<DUI::MControlFont*>(control)->SetImage(m_checkStrip.c_str(), 8);
            else if (i % Columns != 3)
                static_cast<DUI::MControlFont*>(control)->SetImage(m_strip.c_str(), 4);
            control->SetTooltip((L"Tooltip of item " + std::to_wstring(i)).c_str());
        }
        // Sets the same rectangle again after the loop, when the controls are already in the
        // panel.
        panel->SetControlRect(panel->GetRect());
    }
    LRESULT OnMessage(UINT id, UINT code, WPARAM, LPARAM) override
    {
        notifications.push_back({ id, code });
        return 0;
    }

    // Where control i sits before any scrolling, in client coordinates.
    static CRect Cell(int i)
    {
        // Cells are 75 x 24 on a grid of 85 x 30. Control 5 is in row 1, column 1, and so lies at
        // 115, 88 to 190, 112.
        const int row = i / Columns;
        const int column = i % Columns;
        return CRect(PanelRect.left + 10 + column * 85, PanelRect.top + 8 + row * RowHeight,
            PanelRect.left + 85 + column * 85, PanelRect.top + 32 + row * RowHeight);
    }

    struct Note {
        UINT id;
        UINT code;
    };
    // Null until InitUI has run. The panel is handed to the paint manager, and this class does not
    // delete it.
    DUI::MPanel* panel = nullptr;
    std::vector<Note> notifications;

private:
    std::wstring m_background;
    std::wstring m_strip;
    std::wstring m_checkStrip;
};

}
