/*
 * Builds a column of colour buttons as child controls and turns a press on one of them into a
 * colour notification for the parent. InitControl creates the buttons; until it has run,
 * m_swatches holds null pointers, which the later loops skip. Presses come back through OnMessage,
 * which looks for the checked button, reports its index and colour, and then hands the message on
 * to MPanel.
 */
#include "ui/device/CColorSelect.h"

#include "ui/controls/CColorButton.h"
#include "ui/core/ControlCodes.h"

namespace DUI {

namespace {

    // Children are drawn only while their picker is: they show whenever it does.
    constexpr int Shown = 1;
    // COLORREF keeps red in the low byte, so 0x0000FF is red, 0xFF0000 blue and 0x00FFFF yellow.
    constexpr COLORREF SwatchColors[CColorSelect::SwatchCount]
        = { 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF };
    const wchar_t* const SwatchGroup = L"clr_palette_group";
    constexpr int SwatchSide = 20;
    constexpr int SwatchStep = 25;

}

CColorSelect::CColorSelect(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
{
}

CRect CColorSelect::SwatchRect(int index) const
{
    // Measured from m_rect, so m_rect must be up to date first. Index 2 starts 5 + 25 * 2 = 55
    // below the top and ends at 75, leaving 5 before the next.
    const int top = m_rect.top + 5 + SwatchStep * index;
    return CRect(m_rect.left, top, m_rect.left + SwatchSide, top + SwatchSide);
}

void CColorSelect::InitControl(PaintManager* manager)
{
    MPanel::InitControl(manager);
    // A filled first slot means the buttons exist, so a second call adds no duplicates.
    if (m_swatches[0])
        return;
    for (int k = 0; k < SwatchCount; ++k) {
        auto* swatch = static_cast<CColorButton*>(CreateControl(
            L"CColorButton", FirstSwatchId + static_cast<UINT>(k), SwatchRect(k), nullptr, Shown, m_enabled));
        swatch->SetGroupName(SwatchGroup);
        swatch->SetColor(SwatchColors[k]);
        m_swatches[static_cast<size_t>(k)] = swatch;
    }
    m_swatches[SwatchCount - 1]->SetVisibleBorder(true);
}

void CColorSelect::SetControlRect(CRect rect)
{
    m_rect = rect;
    for (int k = 0; k < SwatchCount; ++k)
        if (CColorButton* swatch = m_swatches[static_cast<size_t>(k)])
            swatch->SetRect(SwatchRect(k));
    UpdateControl(RepaintContent, 0);
}

void CColorSelect::SetControlEnabled(int enabled)
{
    // Kept as well as passed on, because InitControl creates the swatches with this value.
    m_enabled = enabled;
    for (CColorButton* swatch : m_swatches)
        if (swatch)
            swatch->SetEnabled(enabled);
}

int CColorSelect::OnControlMouseMove(UINT, CPoint) { return m_enabled ? 1 : 0; }

int CColorSelect::OnControlLButtonDown(UINT, CPoint) { return m_enabled ? 1 : 0; }

int CColorSelect::OnControlLButtonUp(UINT, CPoint) { return m_enabled ? 1 : 0; }

int CColorSelect::OnControlScroll(int, UINT, CPoint) { return 1; }

CColorButton* CColorSelect::GetSwatch(int index) const
{
    return index >= 0 && index < SwatchCount ? m_swatches[static_cast<size_t>(index)] : nullptr;
}

void CColorSelect::SetColorIndex(int index)
{
    if (index == -1) {
        for (CColorButton* swatch : m_swatches)
            if (swatch)
                swatch->SetCheck(0);
        return;
    }
    if (CColorButton* swatch = GetSwatch(index))
        swatch->SetCheck(1);
}

LRESULT CColorSelect::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (code == NotifyLButtonDown && id >= FirstSwatchId && id < FirstSwatchId + SwatchCount) {
        for (int k = 0; k < SwatchCount; ++k) {
            CColorButton* swatch = m_swatches[static_cast<size_t>(k)];
            // The index comes from the check state, not from id: the first checked swatch is the
            // one reported.
            if (!swatch || !swatch->GetCheck())
                continue;
            // Colour 0 counts as no colour and is not reported.
            if (COLORREF color = swatch->GetColor(); color != 0 && m_parent)
                m_parent->OnBaseMessage(m_id, NotifyColorChanged, static_cast<WPARAM>(k), static_cast<LPARAM>(color));
            break;
        }
    }
    return MPanel::OnMessage(id, code, wParam, lParam);
}

COLORREF CColorSelect::GetSelectColor() const { return 0; }

void CColorSelect::SetSelectColor(COLORREF) { }

}
