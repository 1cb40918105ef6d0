/*
 * Builds the lighting page, renames its texts for a language and places its controls.
 * BuildLightPage has to run first: it fills the control pointers the other methods work through,
 * and those methods return early while the pointers are null. Placement has two stages:
 * LayoutLightPage sets the fixed top part and the font widths, then LayoutLightModeRows stacks the
 * panels that depend on the mode, reading m_light_func_flags. The control ids given here are the
 * same numbers OnLightPageMessage sorts notifications by, so the two must change together.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/LightModes.h"
#include "app/window/MainWindowControls.h"
#include "app/window/PageControls.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabLayout.h"
#include "ui/device/MPalette.h"

#include <utility>

namespace {

using namespace PageControls;

constexpr int kFrames = 4;
constexpr int kPlaceholderBrightness = 4;
constexpr int kPlaceholderSpeed = 2;
// COLORREF holds blue, green, red from the high byte down: 0x0000FF is red and 0xFF0C00 is nearly
// pure blue. BuildLightPage indexes this table by the size of m_preset_colors, so it needs at
// least that many entries.
constexpr COLORREF kPresetColors[] = { 0x0000FF, 0xFF00F0, 0xFF0C00, 0xFCFF00, 0x06FF00, 0x00DEFF, 0x0048FF, 0xFFFFFF };
constexpr COLORREF kSlotColors[] = { 0x0000FF, 0xFF00F0, 0xFF0C00, 0xFCFF00, 0x06FF00, 0x00DEFF, 0x0048FF };
constexpr COLORREF kPlaceholderPreview = 0xD027FB;
constexpr COLORREF kEditBackground = 0x535837;
// One digit past the widest channel, so that a number typed past 255 shows as one and is told.
constexpr int kChannelDigits = 4;
// Two group names keep the presets' check apart from the slots': SetLightColor puts a chosen
// colour into the checked slot, so picking a preset must not take that check away.
constexpr const wchar_t* kPresetGroup = L"DEFAULTCOLOR";
constexpr const wchar_t* kSlotGroup = L"COLORVALUE";

// Design pixels of the swatches, the restore button and the number boxes.
constexpr int kSwatchSide = 26;
constexpr int kResetSide = 24;
constexpr int kEditHeight = 28;
// Design pixels of the page's column of panels.
constexpr int kPageWidth = 500;
constexpr int kPanelWidth = 470;
constexpr int kCaptionHeight = 40;
constexpr int kModePanelTop = 50;
constexpr int kModePanelHeight = 60;
constexpr int kPanelGap = 10;
constexpr int kPanelPadding = 15;
// Fixed, since the panel's rows do not vary: the colour field starts 110 below its top and is 100
// tall, which leaves 8 under it.
constexpr int kColorPanelHeight = 218;
// Rows of the effect panel: a caption, then a level's slider under it, or the colour slots.
constexpr int kEffectFirstRow = 45;
constexpr int kRowCaptionHeight = 30;
constexpr int kLevelSliderOffset = 35;
constexpr int kLevelSliderHeight = 40;
constexpr int kRowGap = 10;
// From one level's caption to the next: 35 + 40 + 10 = 85.
constexpr int kLevelRowStep = kLevelSliderOffset + kLevelSliderHeight + kRowGap;
constexpr int kSwatchOffset = 37;

// The handlers put GetProgress() into the row as it stands, so the maximum set here is what limits
// the level a person can choose.
DUI::LightSlider* NewLevelSlider(DUI::MTabLayout* page, UINT id, int placeholder)
{
    auto* slider = NewControl<DUI::LightSlider>(page, L"LightSlider", id);
    slider->SetThumbImage(L"img_slider_bar.png");
    slider->SetMaxProgress(HighestLightLevel);
    slider->SetProgress(placeholder);
    return slider;
}

DUI::CColorButton* NewSwatch(DUI::MTabLayout* page, UINT id, COLORREF color, const wchar_t* group)
{
    auto* swatch = NewControl<DUI::CColorButton>(page, L"CColorButton", id);
    swatch->SetColor(color);
    swatch->SetGroupName(group);
    return swatch;
}

}

void DeviceMainDlg::BuildLightPage()
{
    // The cast is unchecked: m_light_page must already point to an MTabLayout.
    auto* page = static_cast<DUI::MTabLayout*>(m_light_page);
    m_light_panel = Panel(page, 189, L"img_area_bkg.png", kFourMargins);
    m_light_caption = Panel(page, 190, L"img_area_caption.png", kOneCorner);
    m_light_title = Text(page, 191, LanguageText(265), m_font_name, 18);
    m_light_mode_panel = Panel(page, 192, L"img_area_content.png", kOneCorner);
    m_light_mode_title = Text(page, 193, LanguageText(266), m_font_name, 16);
    m_light_mode_combo = NewControl<DUI::MComboBox>(page, L"MComboBox", 194);
    m_light_mode_combo->SetImage(L"img_combobox.png", kFrames);
    m_light_mode_combo->SetTextColor(m_text_color);
    m_light_mode_combo->SetFont(m_font_name2, kComboFontSize, Gdiplus::FontStyleRegular);
    m_light_mode_combo->SetAlignment(DT_CENTER);
    m_light_effect_panel = Panel(page, 195, L"img_area_content.png", kOneCorner);
    m_light_color_panel = Panel(page, 196, L"img_area_content.png", kOneCorner);
    m_light_effect_title = Text(page, 197, LanguageText(267), m_font_name, 14);
    m_light_restore_button = ImageButton(page, 198, L"btn_reset.png");

    m_brightness_caption = Text(page, 199, LanguageText(268), m_font_name, 14);
    m_brightness_text = Text(page, 200, L"", m_font_name, 14);
    m_brightness_slider = NewLevelSlider(page, 201, kPlaceholderBrightness);
    m_speed_caption = Text(page, 202, LanguageText(269), m_font_name, 14);
    m_speed_text = Text(page, 203, L"", m_font_name, 14);
    m_speed_slider = NewLevelSlider(page, 204, kPlaceholderSpeed);

    m_preset_caption = Text(page, 205, LanguageText(270), m_font_name, 14);
    // The ids must run without a gap in array order: OnPresetColorClicked finds the swatch by
    // subtracting the first one's id, so 209 gives index 3.
    for (size_t i = 0; i < m_preset_colors.size(); ++i)
        m_preset_colors[i] = NewSwatch(page, 206 + static_cast<UINT>(i), kPresetColors[i], kPresetGroup);
    m_slot_caption = Text(page, 214, LanguageText(272), m_font_name, 14);
    // These colours are more than decoration: SetLightColor reads all the slots back into the row
    // it stores. ShownLightRow keeps these starting values out of the store as long as the page
    // does not show the mode's own row.
    for (size_t i = 0; i < m_slot_colors.size(); ++i)
        m_slot_colors[i] = NewSwatch(page, 215 + static_cast<UINT>(i), kSlotColors[i], kSlotGroup);
    m_slot_caption->SetVisible(0);
    for (DUI::CColorButton* slot : m_slot_colors)
        slot->SetVisible(0);

    m_field_caption = Text(page, 222, LanguageText(271), m_font_name, 14);
    m_light_palette = NewControl<DUI::MPalette>(page, L"MPalette", 223);
    m_light_preview = NewArea<DUI::CArea>(page, L"CArea", 224);
    m_light_preview->SetTransparent(0, 0, kPlaceholderPreview);
    for (size_t i = 0; i < m_rgb_labels.size(); ++i)
        m_rgb_labels[i] = Text(page, 225 + static_cast<UINT>(i), ColourChannelNames[i], m_font_name);
    // Edit i stands for the colour's byte at bit 8 * i, so the order is red, green, blue. The
    // preview's 0xD027FB would read 251, 39, 208. The ids must be consecutive here too, as
    // OnLightRgbEditNotify derives the channel from them.
    for (size_t i = 0; i < m_rgb_edits.size(); ++i) {
        auto* edit = NewControl<DUI::MEdit>(page, L"MEdit", 228 + static_cast<UINT>(i));
        edit->SetImage(L"img_edit.png", kFrames);
        edit->SetTextColor(m_text_color);
        edit->SetNumberOnly(1);
        edit->SetEditBKColor(kEditBackground);
        edit->SetLimitText(kChannelDigits);
        // A person entering a channel types its new number: the old digits would stay before it, within the limit.
        edit->EnableSelectOnOpen(1);
        edit->SetTitle(L"255");
        edit->SetAlignment(DT_CENTER);
        m_rgb_edits[i] = edit;
    }
}

// The mode names and the levels' texts come from the refill, which seeds the modes of a mouse with lights;
// without one the page is out of reach and is refilled when a mouse comes.
void DeviceMainDlg::ApplyLightPageLanguage()
{
    // One pointer answers for all the texts below, because BuildLightPage makes them in a single
    // run.
    if (!m_light_title)
        return;
    // The text ids repeat those in BuildLightPage; a caption added there but not here would keep
    // its old language. The channel labels are absent because their names come from
    // ColourChannelNames.
    const std::pair<DUI::MControlFont*, int> texts[] = {
        { m_light_title, 265 },
        { m_light_mode_title, 266 },
        { m_light_effect_title, 267 },
        { m_brightness_caption, 268 },
        { m_speed_caption, 269 },
        { m_preset_caption, 270 },
        { m_field_caption, 271 },
        { m_slot_caption, 272 },
    };
    for (auto [control, textId] : texts) {
        control->SetFontName(m_font_name);
        control->SetTitle(LanguageText(textId));
    }
    RefreshLightPage();
}

void DeviceMainDlg::LayoutLightPage(CRect)
{
    if (!m_light_panel)
        return;
    m_light_caption->SetRect(PageBox(0, 0, kPageWidth, kCaptionHeight));
    m_light_title->SetRect(PageBox(15, 0, 240, kCaptionHeight));
    m_light_title->SetFontWidth(Scaled(18));

    m_light_mode_panel->SetRect(PageBox(15, kModePanelTop, kPanelWidth, kModePanelHeight));
    m_light_mode_title->SetRect(PageBox(30, kModePanelTop, 140, kModePanelHeight));
    // The combo box spans 65 to 95 and the restore button 68 to 92, so both centre on 80, the
    // middle of the mode panel (50 to 110).
    m_light_mode_combo->SetRect(PageBox(170, 65, 250, 30));
    const CRect reset = PageBox(440, 68, 0, 0);
    // Only the corner comes from PageBox; both sides use the same scaled length, so the button
    // stays square. The swatches below are placed the same way.
    m_light_restore_button->SetRect(CRect(reset.TopLeft(), CSize(Scaled(kResetSide), Scaled(kResetSide))));

    for (DUI::MControlFont* text : { m_light_mode_title })
        text->SetFontWidth(Scaled(16));
    // The cast gives the braced list a single element type, without which the loop could not
    // deduce one.
    for (DUI::MControlFont* text :
        { m_light_effect_title, m_brightness_caption, m_brightness_text, m_speed_caption, m_speed_text,
            m_preset_caption, m_slot_caption, m_field_caption, static_cast<DUI::MControlFont*>(m_light_mode_combo) })
        text->SetFontWidth(Scaled(14));
    for (DUI::MControlFont* label : m_rgb_labels)
        label->SetFontWidth(Scaled(14));
    for (DUI::MControlFont* edit : m_rgb_edits)
        edit->SetFontWidth(Scaled(14));
    LayoutLightModeRows();
}

// The panels of the mode shown stand one under the other, each as tall as the rows it holds, and the page's
// background ends under the last of them.
void DeviceMainDlg::LayoutLightModeRows()
{
    if (!m_light_panel)
        return;
    const int options = m_light_func_flags;
    // Running lower edge of the panels placed so far, starting at 110. Each panel moves it down,
    // so a panel the mode lacks leaves no hole.
    int bottom = kModePanelTop + kModePanelHeight;

    // The speed and slot rows live inside this panel, so they are placed only when the brightness
    // bit is set as well.
    if (options & LightModes::BrightnessBit) {
        const int top = bottom + kPanelGap;
        m_light_effect_title->SetRect(PageBox(30, top + 5, 300, 36));
        int row = top + kEffectFirstRow;
        // Captures row by reference and moves it on by 85, so the order of the calls is the order
        // down the page.
        const auto placeLevel = [this, &row](DUI::MControl* caption, DUI::MControl* text, DUI::MControl* slider) {
            caption->SetRect(PageBox(30, row, 220, kRowCaptionHeight));
            text->SetRect(PageBox(250, row, 210, kRowCaptionHeight));
            slider->SetRect(PageBox(30, row + kLevelSliderOffset, 430, kLevelSliderHeight));
            row += kLevelRowStep;
        };
        placeLevel(m_brightness_caption, m_brightness_text, m_brightness_slider);
        // End of the last row without the gap that follows it. With brightness alone, row goes
        // from 165 to 250, content is 240 and the panel ends at 255.
        int content = row - kRowGap;
        if (options & LightModes::SpeedBit) {
            placeLevel(m_speed_caption, m_speed_text, m_speed_slider);
            content = row - kRowGap;
        }
        if (options & LightModes::ColorSlotsBit) {
            m_slot_caption->SetRect(PageBox(30, row, 430, kRowCaptionHeight));
            for (size_t i = 0; i < m_slot_colors.size(); ++i) {
                const CRect swatch = PageBox(30 + 40 * static_cast<int>(i), row + kSwatchOffset, 0, 0);
                m_slot_colors[i]->SetRect(CRect(swatch.TopLeft(), CSize(Scaled(kSwatchSide), Scaled(kSwatchSide))));
            }
            content = row + kSwatchOffset + kSwatchSide;
        }
        bottom = content + kPanelPadding;
        // Set last, because the height is known only once the rows are counted.
        m_light_effect_panel->SetRect(PageBox(15, top, kPanelWidth, bottom - top));
    }

    // Under a panel holding brightness alone this one runs from 265 to 483; with no effect panel
    // it moves up to run from 120 to 338.
    if (options & LightModes::ColorChoiceBit) {
        const int top = bottom + kPanelGap;
        m_light_color_panel->SetRect(PageBox(15, top, kPanelWidth, kColorPanelHeight));
        m_preset_caption->SetRect(PageBox(30, top + 5, 430, 30));
        for (size_t i = 0; i < m_preset_colors.size(); ++i) {
            const CRect swatch = PageBox(30 + 35 * static_cast<int>(i), top + 40, 0, 0);
            m_preset_colors[i]->SetRect(CRect(swatch.TopLeft(), CSize(Scaled(kSwatchSide), Scaled(kSwatchSide))));
        }
        m_field_caption->SetRect(PageBox(30, top + 75, 430, 30));
        const int field = top + 110;
        // The colour field spans its whole box, from dark at the top to white at the bottom.
        const CRect palette = PageBox(30, field, 230, 100);
        // Takes the height of the finished box, not the design value 100, so that the field and
        // its rectangle agree.
        m_light_palette->SetPalletHeight(palette.Height());
        m_light_palette->SetRect(palette);
        m_light_preview->SetRect(PageBox(280, field, 60, 92));
        // Three rows 32 apart and 28 tall end at 64 + 28 = 92, level with the bottom of the
        // preview.
        for (size_t i = 0; i < m_rgb_edits.size(); ++i) {
            const int channel = field + 32 * static_cast<int>(i);
            m_rgb_labels[i]->SetRect(PageBox(360, channel, 24, 28));
            const CRect edit = PageBox(390, channel, 70, 0);
            m_rgb_edits[i]->SetRect(CRect(edit.left, edit.top, edit.right, edit.top + Scaled(kEditHeight)));
        }
        bottom = top + kColorPanelHeight;
    }
    // Runs after both branches, when bottom is final; a mode with neither panel gives a background
    // 120 tall.
    m_light_panel->SetRect(PageBox(0, 0, kPageWidth, bottom + kPanelGap));
}
