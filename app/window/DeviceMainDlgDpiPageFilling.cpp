#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/SensorTable.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/window/DpiPageSensorBits.h"
#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/NumberEdit.h"
#include "ui/device/DPIControl.h"
#include "ui/device/ReporteCtrl.h"
#include "ui/device/ValueEditWnd2.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct RateItem {
    const wchar_t* text;
    int keyValue;
    int extraValue;
    // Offered only from this report-rate level on.
    int level;
};
constexpr int kAnyLevel = 0;
constexpr int kHighRatesLevel = 7;
constexpr RateItem kRateItems[] = {
    { L"125Hz", 8, 0x0108F1, kAnyLevel },
    { L"250Hz", 4, 0xED6B00, kAnyLevel },
    { L"500Hz", 2, 0x4DF600, kAnyLevel },
    { L"1000Hz", 1, 0x20A3FF, kAnyLevel },
    { L"2000Hz", 16, 0xC9012B, kHighRatesLevel },
    { L"4000Hz", 32, 0xFFFF00, kHighRatesLevel },
    { L"8000Hz", 64, 0xFFFFFF, kHighRatesLevel },
};

// The highest rates come only with level 7 itself, not with 5 or 6.
bool Offered(const RateItem& item, int level) { return item.level == kAnyLevel || item.level == level; }

}

void DeviceMainDlg::AddReportRateItems(int level)
{
    for (const RateItem& item : kRateItems) {
        if (Offered(item, level))
            m_report_rate->AddItem(item.text, item.keyValue, item.extraValue);
    }
}

SettingRanges DeviceMainDlg::OfferedRanges() const
{
    SettingRanges ranges;
    ranges.reportRates.clear();
    for (const RateItem& item : kRateItems) {
        if (Offered(item, m_report_rate_level))
            ranges.reportRates.push_back(item.keyValue);
    }
    // A stage's value as one typed into it is kept.
    const int sensor = m_sensor_id;
    ranges.stageDpi = [sensor](int dpi) { return DpiAsSent(sensor, SnapTypedDpi(sensor, dpi)); };
    return ranges;
}

// A setting the database cannot give shows no value and takes no input: never one the mouse may not hold, nor one
// built from an empty control.
void DeviceMainDlg::RefreshDpiPage()
{
    if (!m_dpi_control)
        return;
    m_dpi_shown = { m_profile, ReadProfileSettings() };
    m_report_rate->DeleteAllItems();
    AddReportRateItems(m_report_rate_level);
    ShowDpiSettings(m_dpi_shown.settings);
}

// A change the store refused leaves the page on what the store holds: what was read and stored since, shown without
// a read that the same hold would refuse.
void DeviceMainDlg::ShowDpiPageAsStored()
{
    if (m_dpi_shown.profile != m_profile)
        return RefreshDpiPage();
    ShowDpiSettings(m_dpi_shown.settings);
}

void DeviceMainDlg::NoteStoredSettings(int profile, const std::vector<SettingText>& settings)
{
    if (profile != m_dpi_shown.profile || !m_dpi_shown.settings)
        return;
    for (const auto& [key, value] : settings)
        (*m_dpi_shown.settings)[key.GetString()] = value;
}

void DeviceMainDlg::ShowDpiSettings(const std::optional<ProfileSettings>& settings)
{
    const auto stored = [&settings](const wchar_t* key) { return SettingOf(settings, key); };
    const std::optional<CString> response = stored(L"button_respondtime");
    m_response_edit->SetTitle(response.value_or(CString()));
    m_response_edit->SetEnabled(response ? 1 : 0);

    const std::optional<CString> rate = stored(L"report_rate");
    if (rate)
        m_report_rate->SetSelectItemValue(_wtoi(rate->GetString()));
    m_report_rate->SetEnabled(rate ? 1 : 0);

    const std::optional<CString> count = stored(L"dpi_count");
    m_dpi_count_combo->SetCurSel(-1);
    if (count)
        m_dpi_count_combo->SelectData(_wtoi(count->GetString()));
    FillDpiList(settings);
    const std::optional<CString> index = stored(L"dpi_index");
    int stage = index ? _wtoi(index->GetString()) : -1;
    if (stage >= m_notifications.StageCache().Count())
        stage = 0;
    // A stage being typed into stays chosen until its typing ends.
    if (!StageValueTyped()) {
        m_dpi_control->SetSelectItem(stage);
        ShowSliderAt(stage);
    }

    const std::optional<CString> sensorFlag = stored(L"sensor_flag");
    for (size_t i = 0; i < m_sensor_checks.size(); ++i) {
        m_sensor_checks[i]->SetCheck(0);
        if (sensorFlag && (_wtoi(sensorFlag->GetString()) & kSensorBits[i]))
            m_sensor_checks[i]->SetCheck(1);
        m_sensor_checks[i]->SetEnabled(sensorFlag ? 1 : 0);
    }
    const std::optional<CString> liftOff = stored(L"liftoff_height");
    for (DUI::CRadioButton* radio : m_liftoff_radios) {
        radio->SetCheck(0);
        radio->SetEnabled(liftOff ? 1 : 0);
    }
    if (liftOff)
        m_liftoff_radios[*liftOff == L"2" ? 1 : 0]->SetCheck(1);
    const std::optional<CString> sleep = stored(L"sleep_light");
    m_sleep_combo->SetCurSel(-1);
    if (sleep)
        m_sleep_combo->SelectData(_wtoi(sleep->GetString()));
    m_sleep_combo->SetEnabled(sleep ? 1 : 0);
    const std::optional<CString> wakeup = stored(L"move_wakeup");
    m_wakeup_check->SetCheck(wakeup && *wakeup == L"1" ? 1 : 0);
    m_wakeup_check->SetEnabled(wakeup ? 1 : 0);
    const std::optional<CString> closeLight = stored(L"move_closelight");
    m_close_light_check->SetCheck(closeLight && *closeLight == L"1" ? 1 : 0);
    m_close_light_check->SetEnabled(closeLight ? 1 : 0);
}

void DeviceMainDlg::FillDpiList()
{
    if (!m_dpi_control)
        return;
    m_dpi_shown = { m_profile, ReadProfileSettings() };
    FillDpiList(m_dpi_shown.settings);
}

void DeviceMainDlg::FillDpiList(const std::optional<ProfileSettings>& settings)
{
    if (!m_dpi_control)
        return;
    const std::optional<CString> storedIndex = SettingOf(settings, L"dpi_index");
    const int index = storedIndex ? _wtoi(storedIndex->GetString()) : -1;
    int count = static_cast<int>(m_dpi_count_combo->GetCurData());
    // A refill (after a read of the mouse) leaves a value being typed as it is, over the values it stores; only
    // other stages than the ones typed for end the typing, which is then dropped.
    if (StageValueTyped() && m_dpi_control->GetItemCount() != count)
        DropOpenEdits();
    if (StageValueTyped()) {
        // A value that could not be read leaves the one shown.
        for (int stage = 0; stage < count; ++stage) {
            if (const std::optional<CString> value = SettingOf(settings, StageKey(L"dpi_group%d_value", stage)))
                m_dpi_control->SetDPIValue(stage, _wtoi(value->GetString()));
            if (const std::optional<CString> color = SettingOf(settings, StageKey(L"dpi_group%d_rgb", stage)))
                m_dpi_control->SetDPIColorValue(stage, _wtoi(color->GetString()));
        }
    } else {
        m_dpi_control->ClearList();
        if (!storedIndex || !AddStoredStages(count, settings)) {
            // Without a readable database the page shows no stage and no count: never numbers the mouse does not
            // hold.
            m_dpi_count_combo->SetCurSel(-1);
            count = 0;
        }
        m_dpi_count_combo->SetEnabled(count > 0 ? 1 : 0);
        m_dpi_control->SetSelectItem(index);
    }
    if (storedIndex)
        m_notifications.StageCache().Set(index, count);
}

bool DeviceMainDlg::StageValueTyped() const
{
    const DUI::ValueEditWnd2* editor = m_dpi_control ? m_dpi_control->GetEditWindow() : nullptr;
    return editor && ::IsWindowVisible(editor->GetSafeHwnd());
}

bool DeviceMainDlg::AddStoredStages(int count, const std::optional<ProfileSettings>& settings)
{
    std::vector<std::pair<int, int>> stages;
    for (int stage = 0; stage < count; ++stage) {
        const std::optional<CString> value = SettingOf(settings, StageKey(L"dpi_group%d_value", stage));
        const std::optional<CString> color = SettingOf(settings, StageKey(L"dpi_group%d_rgb", stage));
        if (!value || !color)
            return false;
        stages.emplace_back(_wtoi(value->GetString()), _wtoi(color->GetString()));
    }
    for (const auto& [value, color] : stages)
        m_dpi_control->AddItem(value, color);
    return true;
}

// A stage the page does not show leaves the slider without a thumb, and without input.
void DeviceMainDlg::ShowSliderAt(int stage)
{
    const bool shown = stage >= 0 && stage < m_dpi_control->GetItemCount();
    m_dpi_slider->SetValueKnown(shown);
    m_dpi_slider->SetEnabled(shown ? 1 : 0);
    if (shown)
        m_dpi_slider->SetProgress(DpiToSensorCode(m_sensor_id, m_dpi_control->GetDPIValue(stage)));
}

void DeviceMainDlg::ShowDpiRange(const SensorLimits& limits)
{
    m_dpi_slider->SetMaxProgress(limits.sliderMax);
    m_dpi_slider->SetDPIDesc(limits.minLabel, limits.maxLabel);
}
