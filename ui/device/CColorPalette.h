#pragma once

#include "ui/core/MPanel.h"

#include <array>

namespace DUI {

class CColorButton;
class MEdit;
class MPalette;
class MSpinButton;
class MText;

// The composite colour picker: eight preset swatches, an HSL field, a swatch of the chosen colour,
// red, green and blue spin fields and a six-digit hexadecimal edit, kept in step. A colour chosen
// through any of them is reported as 27 with the colour (COLORREF) in lParam; the children's other
// notifications pass on unchanged with their own ids.
class VELORA_API CColorPalette : public MPanel {
public:
    static constexpr UINT FirstPresetId = 631;
    static constexpr int PresetCount = 8;
    static constexpr UINT PaletteId = 620;
    static constexpr UINT ChosenId = 622;
    static constexpr UINT FirstLabelId = 650;
    static constexpr UINT FirstSpinId = 654;
    static constexpr UINT HexEditId = 657;

    CColorPalette(MObject* parent, UINT id, CRect rect, int visible);

    void InitControl(PaintManager* manager) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlEnabled(int enabled) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;
    void SetTextColor(Gdiplus::Color color) override;
    using MPanel::SetImage;
    // Gives the field image to the three spin fields and the edit.
    int SetImage(const wchar_t* fileName, int frameCount) override;

    COLORREF GetSelectColor() const;
    void SetSelectColor(COLORREF color);
    int SetThumbImage(const wchar_t* file);
    void UpdateControlEx(int flag);

    MPalette* GetPalette() const;
    CColorButton* GetChosenSwatch() const;
    CColorButton* GetPreset(int index) const;
    MSpinButton* GetSpin(int channel) const;
    MEdit* GetHexEdit() const;

private:
    // Spin fields, edit, chosen swatch and owner follow a colour; the edit keeps what is typed in it.
    void ApplyColor(COLORREF color, bool rewriteEdit);
    COLORREF SpinColor() const;
    COLORREF FirstCheckedPreset() const;
    // The colour of a six-digit text, a pair that is no hexadecimal number counting 0.
    static COLORREF HexColor(const CString& text);
    void Layout(bool initial);

    MPalette* m_palette = nullptr;
    CColorButton* m_chosen = nullptr;
    std::array<CColorButton*, PresetCount> m_presets {};
    std::array<MText*, 4> m_labels {};
    std::array<MSpinButton*, 3> m_spins {};
    MEdit* m_hexEdit = nullptr;
};

}
