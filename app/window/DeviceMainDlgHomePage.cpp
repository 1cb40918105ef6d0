/*
 * Creates the home page's device list and the picture and text that stand in for it when there is
 * no device, and later fills and retexts them. BuildHomePage stores the controls in members;
 * FillDeviceList and ApplyHomePageLanguage test those members for null and skip what has not been
 * made yet. The list's rows come from m_devices, and its version caption from the current
 * language.
 */
#include "app/window/DeviceMainDlg.h"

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
    // Cleared first, so that a second call replaces the rows instead of adding each device again;
    // with m_devices empty the list ends up empty.
    m_device_list->ClearList();
    for (const DeviceListEntry& model : m_devices)
        m_device_list->AddDevice(model.name, model.device_type, model.image);
}

void DeviceMainDlg::ApplyHomePageLanguage()
{
    if (m_device_list)
        m_device_list->SetVersionDesc(LanguageText(kVersionCaptionId));
    if (m_no_device_text) {
        m_no_device_text->SetFontName(m_font_name);
        m_home_view.ShowNoDeviceText();
    }
}
