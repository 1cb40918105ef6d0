/*
 * Takes one polled device notification, updates the window's link and battery state, then shows it
 * on the UI thread. Link changes go to the home view, while DPI stage changes go to the count
 * combo, the DPI control, the slider and the popup. Notifications of other kinds are dropped in
 * the display step.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/SupportedDeviceEntry.h"
#include "app/device/protocol/DpiConversion.h"
#include "app/storage/database/ProfileDatabase.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/device/DPIControl.h"

#include <cwchar>

void DeviceMainDlg::HandleNotification()
{
    const NotificationEvent event = m_notifications.Poll(m_current_device_type, m_profile);
    if (!event.received)
        return;
    if (event.notification.kind == DeviceNotification::Kind::LinkState) {
        m_device_online = event.notification.linked;
        // A battery level of 0 counts as no reading: the last level and charging flag stay. The
        // online flag above is set either way.
        if (event.notification.battery != 0 && event.forCurrentDevice) {
            m_battery_level = event.notification.battery;
            m_battery_charging = event.notification.charging;
        }
    }
    OnUiThread([this, &event] { ShowNotification(event); });
}

void DeviceMainDlg::ShowNotification(const NotificationEvent& event)
{
    const DeviceNotification& notification = event.notification;
    if (notification.kind == DeviceNotification::Kind::LinkState) {
        CloseTransientWindows();
        if (!notification.linked && event.forCurrentDevice)
            m_notices.WithdrawMouseRefusals();
        m_home_view.ShowLink(
            { event.sourceType, notification.linked, event.connection, notification.battery, notification.charging });
        return;
    }
    if (notification.kind != DeviceNotification::Kind::DpiStage)
        return;
    // The reader has stored the new count and index in the profile already.
    if (event.stageChange.countChanged && m_dpi_count_combo) {
        m_dpi_count_combo->SelectData(notification.stageCount);
        FillDpiList();
    }
    // A change of the count alone ends here, without moving the slider or showing the popup.
    if (!event.stageChange.indexChanged)
        return;
    int dpi = 0;
    if (m_dpi_control) {
        m_dpi_control->SetSelectItem(notification.stageIndex);
        dpi = m_dpi_control->GetDPIValue(notification.stageIndex);
    } else {
        // Without the DPI control the value comes from the profile's stored text; if that cannot
        // be read, slider and popup stay as they are.
        const std::optional<CString> value = StoredIfRead(StageKey(L"dpi_group%d_value", notification.stageIndex));
        if (!value)
            return;
        dpi = static_cast<int>(std::wcstol(value->GetString(), nullptr, 10));
    }
    if (m_dpi_slider)
        m_dpi_slider->SetProgress(DpiToSensorCode(m_sensor_id, dpi));
    ShowDpiPopup(dpi);
}
