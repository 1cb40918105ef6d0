#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/LightModes.h"
#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/MPalette.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kCancelled = 2;
constexpr int kResetLightQuestionId = 275;
constexpr int kResetLightCaptionId = 276;
constexpr int kChannelMaximum = 255;

int Channel(COLORREF color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

bool SameColors(const LightRow& one, const LightRow& other)
{
    return one.color_value1 == other.color_value1 && one.color_value2 == other.color_value2
        && one.color_value3 == other.color_value3 && one.color_value4 == other.color_value4
        && one.color_value5 == other.color_value5 && one.color_value6 == other.color_value6
        && one.color_value7 == other.color_value7;
}

}

std::optional<LightRow> DeviceMainDlg::ShownLightRow()
{
    const int profile = m_profile;
    const int mode = m_light_mode;
    // The buttons, sliders and slots show another row than the mode's, or none: nothing is stored from them.
    if (m_light_row_shown != std::pair { profile, mode })
        return std::nullopt;
    LightRow row;
    const StoreRead read = ReadStored([this, profile, mode, &row] { return m_database.GetLight(profile, mode, row); });
    TellUnreadAction(read);
    if (!read.Found())
        return std::nullopt;
    return row;
}

DeviceMainDlg::ChangeStored DeviceMainDlg::SetLightColor(COLORREF color, bool notice)
{
    m_light_preview->SetTransparent(0, 0, color);
    std::optional<LightRow> shown = ShownLightRow();
    if (!shown)
        return ChangeStored::NotStored;
    LightRow& row = *shown;
    const LightRow stored = row;
    row.color_value1 = static_cast<int>(color);
    if (row.config_func & LightModes::ColorSlotsBit) {
        const auto checked = std::find_if(m_slot_colors.begin(), m_slot_colors.end(),
            [](const DUI::CColorButton* slot) { return slot->GetCheck() != 0; });
        if (checked != m_slot_colors.end())
            (*checked)->SetColor(color);
        int* values[] = { &row.color_value1, &row.color_value2, &row.color_value3, &row.color_value4, &row.color_value5,
            &row.color_value6, &row.color_value7 };
        for (size_t i = 0; i < m_slot_colors.size(); ++i)
            *values[i] = static_cast<int>(m_slot_colors[i]->GetColor());
    }
    if (SameColors(row, stored))
        return ChangeStored::Unchanged;
    if (!StoreLightRow(row))
        return ChangeStored::NotStored;
    if (notice)
        ShowSaveNoticeIf(m_show_save_wait);
    return ChangeStored::Stored;
}

void DeviceMainDlg::ShowLightColor(COLORREF color)
{
    m_light_palette->SetSelectColor(color);
    m_light_preview->SetTransparent(0, 0, color);
    ShowColorInEdits(color);
}

void DeviceMainDlg::ShowColorInEdits(COLORREF color)
{
    for (size_t i = 0; i < m_rgb_edits.size(); ++i) {
        CString text;
        text.Format(L"%d", Channel(color, 8 * static_cast<int>(i)));
        m_rgb_edits[i]->SetTitle(text);
    }
}

int DeviceMainDlg::OnLightModeSelected()
{
    const int mode = static_cast<int>(m_light_mode_combo->GetCurData());
    const int profile = m_profile;
    if (!StoreChange(
            TaskCode::WriteLighting, [this, profile, mode] { return m_database.SetActiveLight(profile, mode); })) {
        // A choice the store refused leaves the page on the mode it showed, the one stored.
        m_light_mode_combo->SelectData(m_light_mode);
        return 1;
    }
    ShowLightMode();
    QueueTask(TaskCode::WriteLighting);
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

bool DeviceMainDlg::StoreLightRow(const LightRow& row)
{
    const int mode = m_light_mode;
    if (!StoreChange(TaskCode::WriteLighting, [this, mode, &row] { return m_database.UpdateLight(mode, row); }))
        return false;
    QueueTask(TaskCode::WriteLighting);
    return true;
}

int DeviceMainDlg::OnBrightnessNotify(UINT code)
{
    if (code == DUI::NotifyPositionChanging) {
        m_brightness_text->SetTitle(BrightnessText(m_brightness_slider->GetProgress()));
        return 1;
    }
    if (code != DUI::NotifyActionDone)
        return 1;
    std::optional<LightRow> row = ShownLightRow();
    if (!row)
        return 1;
    row->brightness = m_brightness_slider->GetProgress();
    m_brightness_text->SetTitle(BrightnessText(row->brightness));
    if (!StoreLightRow(*row))
        return 1;
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnLightSpeedNotify(UINT code)
{
    if (code == DUI::NotifyPositionChanging) {
        m_speed_text->SetTitle(SpeedText(L"%s：%d", m_speed_slider->GetProgress()));
        return 1;
    }
    if (code != DUI::NotifyActionDone)
        return 1;
    std::optional<LightRow> row = ShownLightRow();
    if (!row)
        return 1;
    row->speed = m_speed_slider->GetProgress();
    if (!StoreLightRow(*row))
        return 1;
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnPresetColorClicked(UINT id)
{
    const COLORREF color = m_preset_colors[id - m_preset_colors.front()->GetControlID()]->GetColor();
    ShowLightColor(color);
    SetLightColor(color, true);
    return 1;
}

int DeviceMainDlg::OnLightPaletteNotify(UINT code)
{
    for (DUI::CColorButton* preset : m_preset_colors) {
        if (preset->GetCheck())
            preset->SetCheck(0);
    }
    const COLORREF color = m_light_palette->GetSelectColor();
    ShowColorInEdits(color);
    m_light_preview->SetTransparent(0, 0, color);
    if (code == DUI::NotifyActionDone)
        SetLightColor(color, true);
    return 1;
}

int DeviceMainDlg::OnLightRgbEditNotify(UINT id, UINT code)
{
    const size_t channel = id - m_rgb_edits.front()->GetControlID();
    DUI::MEdit* edit = m_rgb_edits[channel];
    if (code == DUI::NotifyEditShown) {
        m_rgb_color_typed = false;
        m_rgb_kept.reset();
        m_rgb_held = TypedNumber(edit->GetTitle());
        return 1;
    }
    // Typing applies each colour at once; the one notice waits until the edit closes, and so does the word of a
    // number kept as another than typed. The notice takes the focus from the edit, which reports its end a second
    // time: the marks are cleared before the notice shows.
    if (code == DUI::NotifyEditEnded) {
        // The box shows the number it stands for: an emptied one the channel stored.
        if (HoldsNumber(edit->GetTitle()))
            KeepNumberWithin(*edit, 0, kChannelMaximum);
        else
            edit->SetTitle(NumberText(m_rgb_held));
        if (const std::optional<TypedChannel> kept = std::exchange(m_rgb_kept, std::nullopt)) {
            TellTypedNumberKept(ColourChannelNames[kept->channel], NumberRange { 0, kChannelMaximum }, kept->typed,
                kept->kept, KeptBy::Leaving);
        }
        if (std::exchange(m_rgb_color_typed, false))
            ShowSaveNoticeIf(m_show_save_wait);
        return 1;
    }
    if (code != DUI::NotifyEditTextChanged)
        return 1;
    const CString text = edit->GetEditText();
    m_rgb_kept.reset();
    // An emptied box holds no number: the colour stays the one stored until a number is typed.
    if (!HoldsNumber(text))
        return 1;
    const int typed = TypedNumber(text);
    const int value = std::clamp(typed, 0, kChannelMaximum);
    if (value != typed) {
        m_rgb_kept = TypedChannel { channel, text, value };
        edit->SetTitle(NumberText(value));
    }
    // The channel stored already: the colour is as it was, and a key that changes nothing costs nothing more.
    if (value == m_rgb_held)
        return 1;
    switch (OnLightRgbEdited()) {
    case ChangeStored::Stored:
        m_rgb_color_typed = true;
        m_rgb_held = value;
        break;
    case ChangeStored::NotStored:
        // The page shows what is stored; nothing kept is told of a number not stored.
        m_rgb_kept.reset();
        edit->SetTitle(NumberText(m_rgb_held));
        ShowLightColor(RgbEditsColor());
        break;
    case ChangeStored::Unchanged:
        break;
    }
    return 1;
}

COLORREF DeviceMainDlg::RgbEditsColor()
{
    int channels[3] {};
    for (size_t i = 0; i < m_rgb_edits.size(); ++i)
        channels[i] = _wtoi(m_rgb_edits[i]->GetEditText().GetString()) & 0xFF;
    return static_cast<COLORREF>(channels[0] | channels[1] << 8 | channels[2] << 16);
}

DeviceMainDlg::ChangeStored DeviceMainDlg::OnLightRgbEdited()
{
    const COLORREF color = RgbEditsColor();
    // The field and its bar follow the typed colour; the edits keep what is typed in them.
    m_light_palette->SetSelectColor(color);
    return SetLightColor(color, false);
}

int DeviceMainDlg::OnResetLightClicked()
{
    if (ShowMessageBox(GetSafeHwnd(), LanguageText(kResetLightQuestionId), LanguageText(kResetLightCaptionId),
            CUIMessageBox::kTwoButtons)
        == kCancelled)
        return 0;
    // The question speaks of this profile's lighting: the other profiles keep theirs. Its rows go in afresh together
    // with the mark that the mouse is still to restore its own; the mouse is sent nothing when they were not stored.
    const bool hasLight = m_has_light;
    if (!StoreChange(
            TaskCode::RestoreLighting, hasLight ? LightRowsAfresh(m_profile) : [] { return true; }))
        return 1;
    if (hasLight)
        RefreshLightPage();
    QueueTask(TaskCode::RestoreLighting);
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

std::optional<LRESULT> DeviceMainDlg::OnLightPageMessage(UINT id, UINT code)
{
    if (!m_light_mode_combo)
        return std::nullopt;
    constexpr UINT kFirstPreset = 206;
    constexpr UINT kLastPreset = 213;
    constexpr UINT kFirstSlot = 215;
    constexpr UINT kLastSlot = 221;
    constexpr UINT kFirstEdit = 228;
    constexpr UINT kLastEdit = 230;
    switch (id) {
    case 201:
        return OnBrightnessNotify(code);
    case 204:
        return OnLightSpeedNotify(code);
    case 223:
        return OnLightPaletteNotify(code);
    default:
        break;
    }
    if (id >= kFirstEdit && id <= kLastEdit)
        return OnLightRgbEditNotify(id, code);
    const bool preset = id >= kFirstPreset && id <= kLastPreset;
    const bool slot = id >= kFirstSlot && id <= kLastSlot;
    if (!preset && !slot && id != 194 && id != 198)
        return std::nullopt;
    if (code != DUI::NotifyActionDone)
        return 0;
    if (preset)
        return OnPresetColorClicked(id);
    // A slot's click only moves the check within its group.
    if (slot)
        return 1;
    return id == 194 ? OnLightModeSelected() : OnResetLightClicked();
}
