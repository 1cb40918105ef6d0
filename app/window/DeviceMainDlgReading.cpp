#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/ProfileDatabase.h"
#include "ui/core/MControlFont.h"

bool DeviceMainDlg::ReadDeviceSettings()
{
    // What the mouse was not sent goes first, on the scale of its sensor.
    const DeviceReadResult result = m_reader.Read(m_profile, [this](const DeviceInfoSummary& info) {
        TakeDeviceInfo(info);
        SendPending();
    });
    TellStoreProblem();
    m_link_state = result.hasDevice ? result.info.linkState : 0;
    if (result.hasDevice)
        TakeDeviceInfo(result.info);
    if (result.lightMode)
        m_light_mode = *result.lightMode;
    const bool whole = result.failedGroups == 0;
    OnUiThread([this, &result, whole] {
        ShowReadResult(result);
        RefreshKeyPage();
        // The caller hears that the read was not whole; the groups that did come show at once.
        if (!whole) {
            RefreshDpiPage();
            if (m_has_light)
                RefreshLightPage();
        }
    });
    return result.succeeded && whole;
}

void DeviceMainDlg::TakeDeviceInfo(const DeviceInfoSummary& info)
{
    m_sensor_id = info.sensorId;
    m_dpi_step = info.limits.dpiStep;
    m_dpi_max = info.limits.dpiMax;
    m_report_rate_level = info.reportRateLevel;
    m_battery_charging = info.charging;
    m_battery_level = info.battery;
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
    m_linked_fw_version = m_fw_version;
    if (m_fw_version.GetLength() < 3)
        return;
    if (m_fw_version_text)
        m_fw_version_text->SetTitle(LinkedFirmwareLine());
    // A new read voids the last comparison: nothing is known of an update until the next check.
    if (m_fw_update_text)
        m_fw_update_text->SetTitle(CString());
}
