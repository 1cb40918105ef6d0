#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/DeviceRecord.h"
#include "app/window/MainWindowControls.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
#include "ui/device/CDeviceList.h"

namespace {

constexpr int kVersionCaptionId = 15;
constexpr int kNoDeviceMessageId = 56;

}

void DeviceMainDlg::BuildHomePage()
{
    auto* home = static_cast<DUI::MTabLayout*>(m_home_page);
    m_device_list = NewControl<DUI::CDeviceList>(home, L"CDeviceList", 56);
    m_device_list->SetImage(L"area_device.png", 1);
    m_device_list->SetBatteryBkg(L"icon/icon_battery_bkg.png");
    m_device_list->SetBatteryIcon(L"icon/icon_batteryvalue.png", L"icon/icon_charge.png");
    m_device_list->SetDevModeImage(L"device_mode.png");
    m_device_list->SetVersionDesc(LanguageText(kVersionCaptionId));

    auto* panel = NewArea<DUI::MPicture>(home, L"MPicture", 57);
    panel->SetImage(L"img_area3.png", 1);
    panel->SetShowMode(3, 10);
    m_no_device_panel = panel;

    auto* message = NewArea<DUI::MText>(home, L"MText", 58, LanguageText(kNoDeviceMessageId));
    message->SetTextColor(m_text_color);
    message->EnableMultiLine(1);
    message->SetFontWidth(20);
    message->SetAlignment(1);
    message->SetFontName(m_font_name);
    m_no_device_text = message;
}

void DeviceMainDlg::FillDeviceList()
{
    if (!m_device_list)
        return;
    m_device_list->ClearList();
    for (const DeviceListEntry& model : m_devices)
        m_device_list->AddDevice(model.name, model.device_type, model.image);
}

void DeviceMainDlg::ShowDevicesOnHomePage(const std::vector<DeviceRecord>& records, int connection)
{
    if (m_device_list) {
        m_device_list->SetAllDeviceState(0);
        for (const DeviceRecord& record : records) {
            if (record.deviceType <= 0)
                continue;
            m_device_list->SetDeviceState(record.deviceType, record.connection, record.state);
            m_device_list->SetDeviceBattery(record.deviceType, record.charging, record.battery);
            m_device_list->SetDeviceVersion(record.deviceType, static_cast<int>(record.release));
        }
        m_device_list->GetOnlineDevCount();
    }
    const bool linked = !records.empty() && connection != -1;
    if (!linked && m_tab_strip)
        m_tab_strip->SetSelectItem(0);
    for (DUI::MControl* hidden : { static_cast<DUI::MControl*>(m_tab_background),
             static_cast<DUI::MControl*>(m_tab_strip), static_cast<DUI::MControl*>(m_mouse_picture) }) {
        if (hidden)
            hidden->SetVisible(0);
    }
    if (m_home_page)
        m_home_page->SetVisible(1);
    for (DUI::MControl* frameControl : { static_cast<DUI::MControl*>(m_device_state_text),
             static_cast<DUI::MControl*>(m_profile_button), static_cast<DUI::MControl*>(m_reset_button) }) {
        if (frameControl)
            frameControl->SetVisible(linked ? 0 : 1);
    }
    for (DUI::MControl* message :
        { static_cast<DUI::MControl*>(m_no_device_panel), static_cast<DUI::MControl*>(m_no_device_text) }) {
        if (message)
            message->SetVisible(linked ? 0 : 1);
    }
    if (m_device_list)
        m_device_list->SetVisible(linked ? 1 : 0);
    if (m_software_settings_page && m_software_settings_page->IsVisible()) {
        m_software_settings_page->SetVisible(0);
        for (DUI::MControl* button :
            { static_cast<DUI::MControl*>(m_settings_button), static_cast<DUI::MControl*>(m_maximize_button) }) {
            if (button)
                button->SetVisible(1);
        }
    }
}
