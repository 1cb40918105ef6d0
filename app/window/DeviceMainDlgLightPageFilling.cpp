/*
 * Fills the light page from the stored profile: the list of modes, then the brightness, speed and
 * colour controls of the chosen one. RefreshLightPage reads the rows, seeds them when the profile
 * has none, selects the active mode and hands over to ShowLightMode. That reads the mode's row
 * into m_light_shown and uses the bits of config_func to decide which controls show;
 * ShowLightAsStored then puts the row's values into them. A failed read goes to ShowUnreadLight
 * instead, which empties the page's state and hides the settings.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/LightModes.h"
#include "app/window/MainWindowControls.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/device/MPalette.h"

#include <array>

namespace {

constexpr int kBrightnessTextId = 278;
constexpr int kSpeedTextId = 279;
// Indexed by the stored brightness step: 2 gives 50%. The doubled percent sign prints as one.
constexpr const wchar_t* kBrightnessFormats[] = { L"%s: 0%%", L"%s: 25%%", L"%s: 50%%", L"%s: 75%%" };
constexpr const wchar_t* kFullBrightnessFormat = L"%s: 100%%";

// The modes the model offers, as the rows are made for it.
LightModes::Model LightModel(const std::array<BYTE, LightModes::Count>& enabled, int deviceType)
{
    LightModes::Model model;
    // Copies all LightModes::Count flags, so model.enabled needs room for that many.
    std::copy(enabled.begin(), enabled.end(), model.enabled.begin());
    model.deviceType = deviceType;
    return model;
}

void ShowAll(std::initializer_list<DUI::MControl*> controls, int show)
{
    // Nothing checks for null here, so a caller passes only controls that have been created.
    for (DUI::MControl* control : controls)
        control->SetVisible(show);
}

}

void DeviceMainDef::ShowLightColorSlots(int show)
{
    // The preset caption stands for the whole group: without it none of the colour controls is
    // touched.
    if (!m_preset_caption)
        return;
    m_preset_caption->SetVisible(show);
    for (DUI::CColorButton* preset : m_preset_colors)
        preset->SetVisible(show);
    ShowAll({ m_light_color_panel, m_light_palette, m_field_caption }, show);
    for (DUI::MControlFont* label : m_rgb_labels)
        label->SetVisible(show);
    for (DUI::MEdit* edit : m_rgb_edits)
        edit->SetVisible(show);
    m_light_preview->SetVisible(show);
}

CString DeviceMainDlg::BrightnessText(int brightness)
{
    // Steps 0 to 3 have their own text; every other value reads as full, so 3 shows 75% and 4
    // shows 100%.
    const bool known = brightness >= 0 && brightness < static_cast<int>(std::size(kBrightnessFormats));
    CString text;
    text.Format(
        known ? kBrightnessFormats[brightness] : kFullBrightnessFormat, LanguageText(kBrightnessTextId).GetString());
    return text;
}

CString DeviceMainDlg::SpeedText(const wchar_t* format, int speed)
{
    CString text;
    // The caller's format must take a wide string and then an int, in that order, as "%s: %d"
    // does.
    text.Format(format, LanguageText(kSpeedTextId).GetString(), speed);
    return text;
}

// Waits for another program's hold as any store does, the window answering; rows it could not make are told.
void DeviceMainDlg::SeedLightRows()
{
    const int profile = m_profile;
    const LightModes::Model model = LightModel(m_light_enable, m_current_device_type);
    // The storing function holds the model by reference, so it has to run before this method
    // returns; profile is copied.
    StoreAnswering([this, profile, &model] { return LightModes::Seed(m_database, profile, model); },
        [this](bool seeded) {
            if (!seeded)
                TellRefusedStore();
        });
}

std::function<bool()> DeviceMainDlg::LightRowsAfresh(int profile)
{
    // The model is copied into the returned function, which can run after this call has ended. It
    // keeps the flags and device type of now, even if the members change later.
    return [this, profile, model = LightModel(m_light_enable, m_current_device_type)] {
        return LightModes::Reseed(m_database, profile, model);
    };
}

void DeviceMainDlg::RefreshLightPage()
{
    if (!m_light_mode_combo)
        return;
    const int profile = m_profile;
    std::vector<LightRow*> rows;
    int activeMode = 0;
    const auto readLights = [this, profile, &rows, &activeMode] {
        const StoreRead listed = m_database.ListLights(profile, rows);
        // The active mode is read only once the rows are found; otherwise the listing's own result
        // is returned.
        return listed.Found() ? m_database.GetActiveLightMode(profile, activeMode) : listed;
    };
    StoreRead read = ReadStored(readLights);
    // Made outside the read, which does not wait for a hold; the page shows what the profile has.
    if (!read.Failed() && rows.empty()) {
        SeedLightRows();
        read = ReadStored(readLights);
    }
    // Emptied after a failed read too, so no mode of an earlier profile can still be chosen.
    m_light_mode_combo->DelAllItems();
    if (!read.Failed()) {
        // The row's reserved field serves as the text id of the mode's name; the mode number is
        // the item's data, which SelectData and GetCurData work with.
        for (const LightRow* row : rows)
            m_light_mode_combo->AddItem(LanguageText(row->reserved), row->mode, nullptr, Gdiplus::Color(0));
    }
    // Freed before the failure check, because the listing may have filled the rows before the read
    // of the active mode failed.
    FreeRows(rows);
    if (read.Failed()) {
        // No mode is chosen, and no setting of one shows: the page never offers to change what it could not read.
        m_light_mode = 0;
        ShowUnreadLight(read);
        return;
    }
    m_light_mode = activeMode;
    // The selection comes first: ShowLightMode takes the mode back from the combo box.
    m_light_mode_combo->SelectData(m_light_mode);
    ShowLightMode();
}

void DeviceMainDlg::ShowUnreadLight(const StoreRead& read)
{
    // With no row held, ShowLightAsStored returns at once and cannot bring back an earlier mode's
    // values.
    m_light_shown.reset();
    m_light_func_flags = 0;
    ShowAll({ m_light_effect_panel, m_light_effect_title, m_brightness_caption, m_brightness_text, m_brightness_slider,
                m_speed_caption, m_speed_text, m_speed_slider, m_slot_caption },
        0);
    for (DUI::CColorButton* slot : m_slot_colors)
        slot->SetVisible(0);
    LayoutLightModeRows();
    ShowLightColorSlots(0);
    TellUnread(read);
}

void DeviceMainDlg::ShowLightMode()
{
    m_light_mode = static_cast<int>(m_light_mode_combo->GetCurData());
    const int profile = m_profile;
    const int mode = m_light_mode;
    LightRow row;
    const StoreRead read = ReadStored([this, profile, mode, &row] { return m_database.GetLight(profile, mode, row); });
    if (read.Failed())
        return ShowUnreadLight(read);
    if (read.Missing())
        return;
    // The shown colour starts as color_value1, the colour of slot 0, which is why slot 0 is the
    // one checked below.
    m_light_shown = LightShown { row, static_cast<COLORREF>(row.color_value1) };
    m_light_func_flags = row.config_func;

    const int brightness = (row.config_func & LightModes::BrightnessBit) ? 1 : 0;
    ShowAll(
        { m_light_effect_panel, m_light_effect_title, m_brightness_caption, m_brightness_text, m_brightness_slider },
        brightness);
    const int speed = (row.config_func & LightModes::SpeedBit) ? 1 : 0;
    ShowAll({ m_speed_caption, m_speed_text, m_speed_slider }, speed);
    const int slots = (row.config_func & LightModes::ColorSlotsBit) ? 1 : 0;
    if (slots)
        m_slot_colors[0]->SetCheck(1);
    m_slot_caption->SetVisible(slots);
    for (DUI::CColorButton* slot : m_slot_colors)
        slot->SetVisible(slots);

    LayoutLightModeRows();
    ShowLightColorSlots((row.config_func & LightModes::ColorChoiceBit) ? 1 : 0);
    // Comes last, as it reads the row from m_light_shown, set above.
    ShowLightAsStored();
}

void DeviceMainDlg::ShowLightAsStored()
{
    // Works from the held row without reading the store, so calling it again puts the controls
    // back to that row's values.
    if (!m_light_shown)
        return;
    const LightRow& row = m_light_shown->row;
    if (row.config_func & LightModes::BrightnessBit) {
        m_brightness_slider->SetProgress(row.brightness);
        m_brightness_text->SetTitle(BrightnessText(row.brightness));
    }
    if (row.config_func & LightModes::SpeedBit) {
        m_speed_slider->SetProgress(row.speed);
        m_speed_text->SetTitle(SpeedText(L"%s: %d", row.speed));
    }
    if (row.config_func & LightModes::ColorSlotsBit) {
        const std::array<int, 7> colors = { row.color_value1, row.color_value2, row.color_value3, row.color_value4,
            row.color_value5, row.color_value6, row.color_value7 };
        // The row has seven colours, so m_slot_colors must not hold more than seven buttons.
        for (size_t i = 0; i < m_slot_colors.size(); ++i)
            m_slot_colors[i]->SetColor(static_cast<COLORREF>(colors[i]));
    }
    // A mode without a colour choice leaves the presets and the shown colour as they were;
    // ShowLightMode has hidden those controls.
    if (!(row.config_func & LightModes::ColorChoiceBit))
        return;
    // A preset shows as chosen only while its colour is the one shown.
    for (DUI::CColorButton* preset : m_preset_colors) {
        if (preset->GetCheck() && preset->GetColor() != m_light_shown->color)
            preset->SetCheck(0);
    }
    ShowLightColor(m_light_shown->color);
}
