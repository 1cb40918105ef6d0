#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/device/protocol/DpiConversion.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/window/MainWindowControls.h"
#include "platform/base/WinError.h"
#include "platform/window/WinUser.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/device/DPIControl.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <vector>

namespace {

// The mouse takes a moment to come back to its defaults before the group is read again.
constexpr DWORD kRestoreSettleMs = 100;
// The restore refills stage rows 0 to 6; the editor ignores the one it does not have.
constexpr int kRestoredStageRows = 7;
constexpr int kDefaultProfiles[] = { 1, 2, 3, 4 };

bool IsRestore(int task) { return task == int(TaskCode::RestoreLighting) || task == int(TaskCode::RestoreDpi); }

}

void DeviceMainDlg::RefreshPages()
{
    OnUiThread([this] {
        RefreshKeyPage();
        RefreshDpiPage();
        if (m_has_light)
            RefreshLightPage();
    });
}

DpiScale DeviceMainDlg::CurrentDpiScale() const { return { m_sensor_id, m_dpi_step, m_dpi_max }; }

void DeviceMainDlg::WriteLight()
{
    SendStored(TaskCode::WriteLighting, [this] { return SendActiveLighting(); });
}

void DeviceMainDlg::WriteDpiStages()
{
    SendStored(TaskCode::WriteDpiStages, [this] { return m_writer.WriteDpiStages(m_profile, CurrentDpiScale()); });
}

void DeviceMainDlg::WriteDpiColors()
{
    SendStored(TaskCode::WriteDpiColors, [this] { return m_writer.WriteDpiColors(m_profile); });
}

void DeviceMainDlg::WriteReportRate()
{
    SendStored(TaskCode::WriteReportRate, [this] { return m_writer.WriteReportRate(m_profile); });
}

void DeviceMainDlg::WriteSensorOptions()
{
    SendStored(TaskCode::WriteSensorOptions, [this] { return m_writer.WriteSensorOptions(m_profile); });
}

void DeviceMainDlg::WriteSleepOptions()
{
    SendStored(TaskCode::WriteSleepOptions, [this] { return m_writer.WriteSleepOptions(m_profile); });
}

// The pages show the profile first; then every group goes to the mouse.
void DeviceMainDlg::WriteProfile()
{
    RefreshPages();
    SendStored(TaskCode::WriteProfile, [this] { return SendProfile(); });
}

// Every group, the buttons with the macros they play first; true when the mouse took all of them.
bool DeviceMainDlg::SendProfile()
{
    bool sent = SendKeys(KeyMacros::Every);
    sent = SendActiveLighting() && sent;
    sent = m_writer.WriteDpiStages(m_profile, CurrentDpiScale()) && sent;
    sent = m_writer.WriteDpiColors(m_profile) && sent;
    sent = m_writer.WriteReportRate(m_profile) && sent;
    sent = m_writer.WriteSensorOptions(m_profile) && sent;
    return m_writer.WriteSleepOptions(m_profile) && sent;
}

// A profile without a row of the light mode has no lighting to send; one that could not be read is not sent.
bool DeviceMainDlg::SendActiveLighting()
{
    int mode = 0;
    if (m_database.GetActiveLightMode(m_profile, mode).Failed())
        return false;
    return SendLighting(mode);
}

bool DeviceMainDlg::SendLighting(int mode)
{
    if (!m_has_light)
        return true;
    LightRow light;
    const StoreRead read = m_database.GetLight(m_profile, mode, light);
    if (read.Missing())
        return true;
    return read.Found() && m_writer.WriteLighting(m_profile, mode);
}

void DeviceMainDlg::SendPending()
{
    std::vector<int> tasks;
    // Marks that could not be read stay, and are sent at the next read of the mouse.
    if (const StoreRead read = m_database.PendingTasks(tasks); !read.Found()) {
        TellUnread(read);
        return;
    }
    // A reset of the mouse goes before everything that came after it, then the restores, so that the writes of
    // what changed since reach the restored mouse.
    std::stable_partition(tasks.begin(), tasks.end(), IsRestore);
    std::stable_partition(tasks.begin(), tasks.end(), [](int task) { return task == int(TaskCode::FactoryReset); });
    for (const int task : tasks) {
        switch (static_cast<TaskCode>(task)) {
        case TaskCode::FactoryReset:
            SendStored(TaskCode::FactoryReset, [this] { return m_writer.FactoryReset(); });
            break;
        case TaskCode::RestoreLighting:
            RestoreLight();
            break;
        case TaskCode::RestoreDpi:
            RestoreDpi();
            break;
        case TaskCode::WriteProfile:
            SendStored(TaskCode::WriteProfile, [this] { return SendProfile(); });
            break;
        case TaskCode::WriteKeys:
            // The macro of a key whose assignment was cut short may be missing on the mouse too.
            SendStored(TaskCode::WriteKeys, [this] { return SendKeys(KeyMacros::Every); });
            break;
        case TaskCode::WriteLighting:
            WriteLight();
            break;
        case TaskCode::WriteDpiStages:
            WriteDpiStages();
            break;
        case TaskCode::WriteDpiColors:
            WriteDpiColors();
            break;
        case TaskCode::WriteReportRate:
            WriteReportRate();
            break;
        case TaskCode::WriteSensorOptions:
            WriteSensorOptions();
            break;
        case TaskCode::WriteSleepOptions:
            WriteSleepOptions();
            break;
        default:
            break;
        }
    }
}

// Everything back to the mouse's own defaults: the mouse, the profiles and the pages.
void DeviceMainDlg::ResetMouse()
{
    SendStored(TaskCode::FactoryReset, [this] { return m_writer.FactoryReset(); });
    EnsureDefaultProfiles();
    for (const int profile : kDefaultProfiles) {
        m_profile = profile;
        LoadDeviceDefaults();
    }
    m_profile = kDefaultProfiles[0];
    if (m_has_light)
        OnUiThread([this] { RefreshLightPage(); });
    // Read last, so that the first profile and the report rates offered are what the mouse holds after its reset.
    ReadDeviceSettings();
    RefreshMacroPage();
    RefreshPages();
}

// The profile may have changed since the restore was stored, and the mouse taken those changes before the restore
// that wipes them: the group follows the restore as the profile holds it.
bool DeviceMainDlg::SendRestoreAndGroup(TaskCode task)
{
    if (task == TaskCode::RestoreLighting)
        return m_writer.Restore(VendorCommand::RestoreLighting) && SendActiveLighting();
    return m_writer.Restore(VendorCommand::RestoreDpi) && m_writer.WriteDpiStages(m_profile, CurrentDpiScale())
        && m_writer.WriteDpiColors(m_profile);
}

// The profile holds the defaults already, shown since the click; the mouse, whose own defaults may differ, takes
// them after its restore. A restore it did not take waits for its next connection.
void DeviceMainDlg::RestoreLight()
{
    SendStored(TaskCode::RestoreLighting, [this] { return SendRestoreAndGroup(TaskCode::RestoreLighting); });
}

void DeviceMainDlg::RestoreDpi()
{
    SendStored(TaskCode::RestoreDpi, [this] { return SendRestoreAndGroup(TaskCode::RestoreDpi); });
}

void DeviceMainDlg::ShowRestoredStages()
{
    if (!m_dpi_control)
        return;
    const std::optional<ProfileSettings> settings = ReadProfileSettings();
    const auto number = [&settings](const CString& key) -> std::optional<int> {
        const std::optional<CString> value = SettingOf(settings, key);
        return value ? std::optional<int>(_wtoi(value->GetString())) : std::nullopt;
    };
    for (int stage = 0; stage < kRestoredStageRows; ++stage) {
        if (const std::optional<int> value = number(StageKey(L"dpi_group%d_value", stage)))
            m_dpi_control->SetDPIValue(stage, *value);
        if (const std::optional<int> color = number(StageKey(L"dpi_group%d_rgb", stage)))
            m_dpi_control->SetDPIColorValue(stage, *color);
    }
    m_dpi_count_combo->SetCurSel(-1);
    if (const std::optional<int> count = number(L"dpi_count"))
        m_dpi_count_combo->SelectData(*count);
    FillDpiList(settings);
    int stage = number(L"dpi_index").value_or(-1);
    if (stage >= m_notifications.StageCache().Count())
        stage = 0;
    m_dpi_control->SetSelectItem(stage);
    ShowSliderAt(stage);
}

void DeviceMainDlg::RestoreReportRate()
{
    m_writer.Restore(VendorCommand::RestoreReportRate);
    if (!Pause(kRestoreSettleMs))
        return;
    if (const std::optional<int> rate = m_reader.ReadReportRate(m_profile)) {
        OnUiThread([this, value = *rate] {
            if (m_report_rate)
                m_report_rate->SetSelectItemValue(value);
        });
    }
}

void DeviceMainDlg::ApplyPointerSettings()
{
    constexpr UINT kUpdateAndBroadcast = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;
    switch (m_pointer_apply_mode) {
    case kPointerSpeedMode: {
        const UINT_PTR speed = static_cast<UINT_PTR>(m_pointer_speed + 1);
        if (!SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(speed), kUpdateAndBroadcast))
            WriteLog(kLogLevel, "the pointer speed was not set, error %lu", static_cast<unsigned long>(GetLastError()));
        break;
    }
    case kWheelLinesMode:
        if (!SystemParametersInfoW(
                SPI_SETWHEELSCROLLLINES, static_cast<UINT>(m_wheel_scroll_lines), nullptr, SPIF_UPDATEINIFILE))
            WriteLog(kLogLevel, "the wheel lines were not set, error %lu", static_cast<unsigned long>(GetLastError()));
        break;
    case kDoubleClickMode: {
        const UINT time = static_cast<UINT>(m_double_click_time);
        SetDoubleClickTime(time);
        if (!SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, time, nullptr, kUpdateAndBroadcast))
            WriteLog(
                kLogLevel, "the double-click time was not set, error %lu", static_cast<unsigned long>(GetLastError()));
        break;
    }
    default:
        break;
    }
}
