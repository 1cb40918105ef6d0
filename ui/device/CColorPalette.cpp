/*
 * Builds a colour picker out of child controls and keeps them on one colour. InitControl creates
 * the children, and their notifications come back through OnMessage, which works out the new
 * colour, hands it to the palette field unless it came from there, and calls ApplyColor for the
 * remaining children and the owner. Until InitControl has run, the child pointers are null:
 * setters that reach children skip them, and GetSelectColor returns 0. SpinColor,
 * FirstCheckedPreset and ApplyColor do not check, so they may run only after it.
 */
#include "ui/device/CColorPalette.h"

#include "ui/controls/CColorButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MSpinButton.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/MPalette.h"

#include <cwchar>

namespace DUI {

namespace {

    // Children are drawn only while their picker is: they show whenever it does.
    constexpr int Shown = 1;
    // COLORREF keeps red in the lowest byte, so 0x001B55 is red 0x55, green 0x1B, blue 0. None of
    // these is 0, which FirstCheckedPreset uses for no choice.
    constexpr COLORREF PresetColors[CColorPalette::PresetCount]
        = { 0x001B55, 0x23A2F9, 0x31FEFE, 0x29FF4C, 0xFEFF50, 0xFC1517, 0x7F007C, 0xFC00F7 };
    constexpr COLORREF ChosenStartColor = 0x00E1FF;
    const wchar_t* const PresetGroup = L"clr_palette_group";
    const wchar_t* const ChosenGroup = L"clr_sel_group";
    const wchar_t* const LabelTexts[4] = { L"R", L"G", L"B", L"#" };
    const wchar_t* const ThumbImage = L"img_palette_thumb.png";
    constexpr Gdiplus::ARGB LabelColor = 0xFE050505;
    constexpr UINT RightAligned = 2;
    constexpr int HexDigits = 6;
    constexpr int HexFontSize = 12;
    constexpr COLORREF HexBackground = 0xDADADA;
    constexpr int ChannelMaximum = 255;

    constexpr int PresetStep = 25;
    constexpr int SwatchSide = 20;
    constexpr int RowStep = 28;
    constexpr int LabelWidth = 20;
    constexpr int FieldWidth = 60;
    constexpr int RowHeight = 24;

    CRect Sized(int x, int y, int width, int height) { return CRect(x, y, x + width, y + height); }

    // Red comes first in the text, the reverse of the COLORREF's digits: 0x00E1FF becomes FFE100.
    CString HexText(COLORREF color)
    {
        CString text;
        text.Format(L"%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
        return text;
    }

    // Needs two characters from start on. Parsing stops at the first character that is not a
    // hexadecimal digit, so 1G gives 1 and G1 gives 0.
    BYTE HexPair(const CString& text, int start)
    {
        wchar_t pair[3] = { text[start], text[start + 1], 0 };
        return static_cast<BYTE>(std::wcstoul(pair, nullptr, 16) & 0xFF);
    }

}

CColorPalette::CColorPalette(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
{
}

void CColorPalette::InitControl(PaintManager* manager)
{
    MPanel::InitControl(manager);
    // m_palette stands for the whole set of children: once it exists, a repeated call must not
    // create them again.
    if (m_palette)
        return;
    const int left = m_rect.left;
    const int top = m_rect.top;
    for (int k = 0; k < PresetCount; ++k) {
        // The cast checks nothing, so the class name in the string and the type in the cast have
        // to agree; this holds for every child created here. The swatches take ids 631 to 638 and
        // stand 25 apart, leaving gaps of 5.
        auto* preset = static_cast<CColorButton*>(CreateControl(L"CColorButton", FirstPresetId + static_cast<UINT>(k),
            Sized(left + PresetStep * k, top + 5, SwatchSide, SwatchSide), nullptr, Shown, m_enabled));
        preset->SetGroupName(PresetGroup);
        preset->SetColor(PresetColors[k]);
        m_presets[static_cast<size_t>(k)] = preset;
    }
    const CRect field(left, top + 27, left + 233, m_rect.bottom - 4);
    m_palette = static_cast<MPalette*>(CreateControl(L"MPalette", PaletteId, field, nullptr, Shown, 1));
    m_palette->SetPalletHeight(field.Height() - 2);
    m_palette->SetControlRect(field);
    m_palette->SetThumbImage(ThumbImage);
    m_chosen = static_cast<CColorButton*>(CreateControl(
        L"CColorButton", ChosenId, CRect(left + 235, top + 27, left + 285, top + 102), nullptr, Shown, m_enabled));
    m_chosen->SetGroupName(ChosenGroup);
    m_chosen->SetColor(ChosenStartColor);
    // ApplyColor recolours this swatch only while it is checked, so it has to start out checked to
    // follow the other fields.
    m_chosen->SetCheck(1);
    // The rows start 28 apart at top + 52, so the fourth label, #, is at top + 136, level with the
    // hexadecimal edit.
    for (int k = 0; k < 4; ++k) {
        auto* label = static_cast<MText*>(CreateArea(L"MText", FirstLabelId + static_cast<UINT>(k),
            Sized(left + 235, top + 52 + RowStep * k, LabelWidth, RowHeight), LabelTexts[k], Shown, 1));
        label->SetTextColor(Gdiplus::Color(LabelColor));
        label->SetAlignment(RightAligned);
        m_labels[static_cast<size_t>(k)] = label;
    }
    for (int k = 0; k < 3; ++k) {
        auto* spin = static_cast<MSpinButton*>(CreateControl(L"MSpinButton", FirstSpinId + static_cast<UINT>(k),
            Sized(left + 260, top + 52 + RowStep * k, FieldWidth, RowHeight), nullptr, Shown, 1));
        spin->SetRange(0, ChannelMaximum);
        spin->SetCurValue(ChannelMaximum);
        m_spins[static_cast<size_t>(k)] = spin;
    }
    m_hexEdit = static_cast<MEdit*>(
        CreateControl(L"MEdit", HexEditId, Sized(left + 260, top + 136, FieldWidth, RowHeight), L"", Shown, m_enabled));
    m_hexEdit->SetFontWidth(HexFontSize);
    m_hexEdit->SetEditBKColor(HexBackground);
    // The same six digits that OnMessage waits for before it reads the text as a colour.
    m_hexEdit->SetLimitText(HexDigits);
    m_hexEdit->SetControlTitle(HexText(m_palette->GetSelectColor()).GetString());
}

void CColorPalette::SetControlRect(CRect rect)
{
    m_rect = rect;
    // Without children only the rectangle is kept; InitControl later places them from m_rect.
    if (!m_palette) {
        UpdateControl(RepaintContent, 0);
        return;
    }
    const int left = rect.left;
    const int top = rect.top;
    for (int k = 0; k < PresetCount; ++k)
        m_presets[static_cast<size_t>(k)]->SetRect(Sized(left + PresetStep * k, top + 5, SwatchSide, SwatchSide));
    const CRect field(left, top + 27, left + 233, rect.bottom - 4);
    m_palette->SetPalletHeight(field.Height() - 2);
    m_palette->SetRect(field);
    m_chosen->SetRect(CRect(left + 235, top + 5, left + 320, top + 57));
    for (int k = 0; k < 4; ++k)
        m_labels[static_cast<size_t>(k)]->SetRect(Sized(left + 235, top + 62 + RowStep * k, LabelWidth, RowHeight));
    for (int k = 0; k < 3; ++k)
        m_spins[static_cast<size_t>(k)]->SetRect(Sized(left + 260, top + 62 + RowStep * k, FieldWidth, RowHeight));
    // The row of the fourth label: 62 + 3 * 28 = 146.
    m_hexEdit->SetRect(Sized(left + 260, top + 146, FieldWidth, RowHeight));
    UpdateControl(RepaintContent, 0);
}

void CColorPalette::SetControlEnabled(int enabled)
{
    // Stored even before the children exist, since InitControl hands it to the swatches and the
    // edit it creates.
    m_enabled = enabled;
    if (!m_palette)
        return;
    m_palette->SetEnabled(enabled);
    for (MSpinButton* spin : m_spins)
        spin->SetEnabled(enabled);
    m_hexEdit->SetEnabled(enabled);
    m_chosen->SetEnabled(enabled);
    for (CColorButton* preset : m_presets)
        preset->SetEnabled(enabled);
}

int CColorPalette::OnControlMouseMove(UINT, CPoint) { return m_enabled ? 1 : 0; }

int CColorPalette::OnControlLButtonDown(UINT, CPoint) { return m_enabled ? 1 : 0; }

int CColorPalette::OnControlLButtonUp(UINT, CPoint) { return m_enabled ? 1 : 0; }

// Unlike the mouse handlers above, this answers 1 for a disabled picker too.
int CColorPalette::OnControlScroll(int, UINT, CPoint) { return 1; }

void CColorPalette::SetTextColor(Gdiplus::Color color)
{
    MPanel::SetTextColor(color);
    // The arrays start out filled with nulls, so a call before InitControl passes over them.
    for (MText* label : m_labels)
        if (label)
            label->SetTextColor(color);
    for (MSpinButton* spin : m_spins)
        if (spin)
            spin->SetTextColor(color);
    if (m_hexEdit)
        m_hexEdit->SetTextColor(color);
}

int CColorPalette::SetImage(const wchar_t* fileName, int frameCount)
{
    for (MSpinButton* spin : m_spins)
        if (spin)
            spin->SetImage(fileName, frameCount);
    if (m_hexEdit)
        m_hexEdit->SetImage(fileName, frameCount);
    return 1;
}

COLORREF CColorPalette::GetSelectColor() const { return m_palette ? m_palette->GetSelectColor() : 0; }

void CColorPalette::SetSelectColor(COLORREF color)
{
    // Only the palette field is told. The other fields change when its own notification reaches
    // OnMessage.
    if (m_palette)
        m_palette->SetSelectColor(color);
}

int CColorPalette::SetThumbImage(const wchar_t* file) { return m_palette ? m_palette->SetThumbImage(file) : 0; }

void CColorPalette::UpdateControlEx(int flag)
{
    UpdateControl(flag, 0);
    // The lock is held during the whole walk, so a child's UpdateControl must not wait for another
    // thread that needs it.
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls)
        child->UpdateControl(flag, 0);
}

CColorButton* CColorPalette::GetPreset(int index) const
{
    return index >= 0 && index < PresetCount ? m_presets[static_cast<size_t>(index)] : nullptr;
}

MSpinButton* CColorPalette::GetSpin(int channel) const
{
    return channel >= 0 && channel < 3 ? m_spins[static_cast<size_t>(channel)] : nullptr;
}

// Reads red, green and blue from spins 0, 1 and 2; the mask would wrap a value of 256 to 0.
COLORREF CColorPalette::SpinColor() const
{
    return RGB(static_cast<BYTE>(m_spins[0]->GetCurValue() & 0xFF), static_cast<BYTE>(m_spins[1]->GetCurValue() & 0xFF),
        static_cast<BYTE>(m_spins[2]->GetCurValue() & 0xFF));
}

// Returns 0 when nothing is checked, so a black preset would be taken for no choice.
COLORREF CColorPalette::FirstCheckedPreset() const
{
    for (CColorButton* preset : m_presets)
        if (preset->GetCheck())
            return preset->GetColor();
    return 0;
}

// The text must have at least six characters. FFE100 gives red 255, green 225, blue 0, which is
// 0x00E1FF and reverses HexText.
COLORREF CColorPalette::HexColor(const CString& text)
{
    return RGB(HexPair(text, 0), HexPair(text, 2), HexPair(text, 4));
}

// Leaves the palette field alone: callers set it first, or it is where the colour came from.
void CColorPalette::ApplyColor(COLORREF color, bool rewriteEdit)
{
    const BYTE channels[3] = { GetRValue(color), GetGValue(color), GetBValue(color) };
    for (size_t k = 0; k < m_spins.size(); ++k)
        m_spins[k]->SetCurValue(channels[k]);
    if (rewriteEdit)
        m_hexEdit->SetControlTitle(HexText(color).GetString());
    // An unchecked swatch keeps its old colour, which a later click on it brings back.
    if (m_chosen->GetCheck() && m_chosen->GetColor() != color)
        m_chosen->SetColor(color);
    // The owner is told last, so whatever it reads back from the fields already matches the
    // colour.
    if (m_parent)
        m_parent->OnBaseMessage(m_id, NotifyColorChanged, 0, static_cast<LPARAM>(color));
}

LRESULT CColorPalette::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (!m_palette)
        return MPanel::OnMessage(id, code, wParam, lParam);
    if (id == PaletteId && code == NotifyColorChanged) {
        ApplyColor(m_palette->GetSelectColor(), true);
        // Ends here because ApplyColor has already reported the colour under the picker's own id.
        return 0;
    }
    // Ids 654 to 656; the next one, 657, is the hexadecimal edit, so a fourth spin would collide
    // with it.
    if (id >= FirstSpinId && id < FirstSpinId + 3 && code == NotifySpinChanged) {
        COLORREF color = SpinColor();
        m_palette->SetSelectColor(color);
        ApplyColor(color, true);
    } else if (id == ChosenId && code == NotifyLButtonDown) {
        COLORREF color = m_chosen->GetColor();
        m_palette->SetSelectColor(color);
        ApplyColor(color, true);
    } else if (id >= FirstPresetId && id < FirstPresetId + PresetCount && code == NotifyLButtonDown) {
        // A click that leaves no preset checked yields 0 and changes no colour.
        if (COLORREF color = FirstCheckedPreset()) {
            m_palette->SetSelectColor(color);
            ApplyColor(color, true);
        }
    } else if (id == HexEditId && code == NotifyEditTextChanged) {
        CString text = m_hexEdit->GetEditText();
        // While the text is incomplete, nothing follows it and the notification stops here.
        if (text.GetLength() != HexDigits)
            return 0;
        COLORREF color = HexColor(text);
        m_palette->SetSelectColor(color);
        // The edit is not rewritten, since the colour came from what is being typed in it.
        ApplyColor(color, false);
    }
    // The child's own notification goes on only after any colour change has been reported.
    return MPanel::OnMessage(id, code, wParam, lParam);
}

MPalette* CColorPalette::GetPalette() const { return m_palette; }

CColorButton* CColorPalette::GetChosenSwatch() const { return m_chosen; }

MEdit* CColorPalette::GetHexEdit() const { return m_hexEdit; }

}
