#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/core/MControlFont.h"

namespace {

constexpr int kFirmwareVersionTextId = 551;
}

bool DeviceMainDlg::ReadDeviceSettings()
{
    const DeviceReadResult result = m_reader.Read(m_profile);
    m_notices.Report(m_database.TakeWriteProblem().Message());
    m_link_state = result.hasDevice ? result.info.linkState : 0;
    if (result.hasDevice) {
        m_sensor_id = result.info.sensorId;
        m_dpi_step = result.info.limits.dpiStep;
        m_dpi_max = result.info.limits.dpiMax;
        m_report_rate_level = result.info.reportRateLevel;
        m_battery_charging = result.info.charging;
        m_battery_level = result.info.battery;
    }
    if (result.lightMode)
        m_light_mode = *result.lightMode;
    OnUiThread([this, &result] {
        ShowReadResult(result);
        RefreshKeyPage();
    });
    return result.succeeded;
}

void DeviceMainDlg::ShowReadResult(const DeviceReadResult& result)
{
    // Without a device the level stays as last shown, not charging.
    if (result.hasDevice)
        m_home_view.ShowBattery(m_current_device_type, result.info.battery, result.info.charging);
    else
        m_home_view.ShowBattery(m_current_device_type, m_battery_level, 0);
    if (result.hasDevice && m_dpi_slider)
        ShowDpiRange(result.info.limits);
    if (!result.firmwareVersion)
        return;
    m_fw_version = *result.firmwareVersion;
    if (m_fw_version.GetLength() < 3)
        return;
    CString line;
    line.Format(L"%s: %s.%s", GetLanguageString(L"LAN", kFirmwareVersionTextId).GetString(),
        m_fw_version.Left(1).GetString(), m_fw_version.Right(2).GetString());
    if (m_fw_version_text)
        m_fw_version_text->SetTitle(line);
    // A new read voids the last comparison: nothing is known of an update until the next check.
    if (m_fw_update_text)
        m_fw_update_text->SetTitle(CString());
}
