#pragma once

#include "ui/core/MDialog.h"

#include <array>
#include <optional>
#include <vector>

namespace DUI {
class CArea;
class MEdit;
class MPalette;
}

// The colour of one DPI stage's indicator: picked in the HSL field, typed as red, green and blue, or taken
// from one of eight swatches, with a preview. It opens with the red box taking what is typed. OK keeps the colour
// for the opener to read; any other close sets it to 0, which the opener takes as no change (so does a chosen
// black).
class MousePaletteDlg : public DUI::MDialog {
public:
    static constexpr UINT kCloseId = 31;
    static constexpr UINT kPaletteId = 32;
    static constexpr UINT kPreviewId = 33;
    static constexpr UINT kRedLabelId = 34;
    static constexpr UINT kRedEditId = 37;
    static constexpr UINT kGreenEditId = 38;
    static constexpr UINT kBlueEditId = 39;
    static constexpr UINT kFirstSwatchId = 40;
    static constexpr UINT kOkId = 48;
    static constexpr UINT kCaptionId = 49;
    static constexpr const wchar_t* kWindowName = L"PaletteDlg";
    static constexpr const wchar_t* kSwatchGroup = L"DEFAULTCOLOR";
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 320;
    // COLORREF: red, blue, green, yellow, magenta, cyan, magenta, white.
    static constexpr std::array<COLORREF, 8> kSwatchColors
        = { 0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFF00FF, 0xFFFFFF };

    // A channel typed past 255: what was typed and the number kept.
    struct KeptChannel {
        int channel = 0;
        CString typed;
        int kept = 0;

        friend bool operator==(const KeptChannel&, const KeptChannel&) = default;
    };

    explicit MousePaletteDlg(COLORREF color);
    ~MousePaletteDlg() override;

    // COLORREF; 0 for no change.
    COLORREF GetColor() const { return m_color; }
    // The channels whose typed number was kept as another, red first; each as last typed.
    std::vector<KeptChannel> KeptChannels() const;

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    // Enter is OK once no R, G or B edit is open; Escape is the close button, from an open edit too.
    int PreTranslateMessage(MSG* message) override;

private:
    void SyncWithPalette();
    // The edits and the preview show the colour.
    void ShowColor(COLORREF color);
    int OnEditMessage(UINT id, UINT code);
    int OnEditChanged(UINT id);
    // A click released in the open box not yet typed in selects its number, as the click that opens a box does; true
    // when the message was that click and is handled.
    bool SelectOnClick(MSG* message);
    DUI::MEdit* Edit(UINT id);
    int EditValue(UINT id);

    COLORREF m_color;
    DUI::MPalette* m_palette = nullptr;
    DUI::CArea* m_preview = nullptr;
    std::array<std::optional<KeptChannel>, 3> m_kept;
    // The box open and not typed in since it opened, the red one as the dialog opens; 0 for none.
    UINT m_untyped_box = 0;
};
