#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/hid/SupportedDeviceEntry.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/core/MControlFont.h"

#include <cstdint>

namespace {

constexpr int kFirmwareVersionTextId = 551;
constexpr int kSoftwareVersionTextId = 552;
constexpr int kNoUpdateTextId = 580;

void SetText(DUI::MControlFont* text, const CString& title)
{
    if (text)
        text->SetTitle(title);
}

void SetEnabled(DUI::MControlFont* button, bool enabled)
{
    if (button)
        button->SetEnabled(enabled ? 1 : 0);
}

}

// The release number of the chosen connection's interface; for a wired mouse it is the firmware version
// that the firmware check compares.
void DeviceMainDlg::ShowVersionInfo()
{
    const int connection = m_hid.GetConnectionType();
    std::uint32_t release = 0;
    m_hid.GetReleaseNumber(release, connection);
    OnUiThread([this, connection, release] {
        const CString firmware = GetLanguageString(L"LAN", kFirmwareVersionTextId);
        SetText(m_fw_version_text, firmware);
        SetText(m_app_version_text, GetLanguageString(L"LAN", kSoftwareVersionTextId));
        SetText(m_fw_update_text, L"");
        SetText(m_app_update_text, L"");
        CString hex;
        hex.Format(L"%X", release);
        CString line;
        line.Format(L"%s: v%s.%s", firmware.GetString(), hex.Left(1).GetString(), hex.Right(2).GetString());
        const bool receiver = connection == kConnectionReceiver;
        if (receiver) {
            SetText(m_app_version_text, line);
            SetText(m_app_update_text, GetLanguageString(L"LAN", kNoUpdateTextId));
        } else {
            m_fw_version = hex;
            SetText(m_fw_version_text, line);
            SetText(m_fw_update_text, GetLanguageString(L"LAN", kNoUpdateTextId));
        }
        SetEnabled(m_fw_update_button, !receiver);
        SetEnabled(m_app_update_button, receiver);
    });
}
