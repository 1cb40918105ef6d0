#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/hid/SupportedDeviceEntry.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/MainWindowControls.h"
#include "app/window/UpdateTextIds.h"
#include "ui/core/MControlFont.h"

#include <cstdint>

namespace {

constexpr int kFirmwareVersionTextId = 551;
constexpr int kSoftwareVersionTextId = 552;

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
// that the firmware check compares. A new read makes the last comparison void until the next check.
void DeviceMainDlg::ShowVersionInfo()
{
    const int connection = m_hid.GetConnectionType();
    std::uint32_t release = 0;
    m_hid.GetReleaseNumber(release, connection);
    OnUiThread([this, connection, release] {
        m_read_connection = connection;
        m_read_release = release;
        m_fw_update_state = NotCompared;
        const bool receiver = connection == kConnectionReceiver;
        if (!receiver)
            m_fw_version.Format(L"%X", release);
        ShowFirmwareVersionTexts();
        SetEnabled(m_fw_update_button, !receiver);
        SetEnabled(m_app_update_button, receiver);
    });
}

void DeviceMainDlg::ShowFirmwareVersionTexts()
{
    const CString firmware = LanguageText(kFirmwareVersionTextId);
    // Through the receiver, the mouse's own version is the one its read answered.
    SetText(m_fw_version_text, m_read_connection == kConnectionReceiver ? LinkedFirmwareLine() : firmware);
    SetText(m_app_version_text, LanguageText(kSoftwareVersionTextId));
    // The update lines tell only what a check found: nothing before one.
    if (!m_read_release) {
        SetText(m_fw_update_text, CString());
        SetText(m_app_update_text, CString());
        return;
    }
    CString hex;
    hex.Format(L"%X", *m_read_release);
    CString line;
    line.Format(L"%s: v%s.%s", firmware.GetString(), hex.Left(1).GetString(), hex.Right(2).GetString());
    const bool receiver = m_read_connection == kConnectionReceiver;
    SetText(receiver ? m_app_version_text : m_fw_version_text, line);
    // A receiver's own firmware is never offered: that much is known without a check.
    SetText(m_app_update_text, receiver ? LanguageText(kNoUpdateTextId) : CString());
    CString firmwareState;
    if (m_fw_update_state == NotNewer)
        firmwareState = LanguageText(kNoUpdateTextId);
    else if (m_fw_update_state == CheckNotDone)
        firmwareState = LanguageText(kCheckFailedLineId);
    else if (m_fw_update_state == NewerAvailable)
        firmwareState = FirmwareUpdateLine();
    if (m_fw_update_text)
        m_fw_update_text->SetTextColor(
            m_fw_update_state == CheckNotDone ? Gdiplus::Color(kCheckFailedColor) : m_text_color);
    SetText(m_fw_update_text, firmwareState);
}

CString DeviceMainDlg::LinkedFirmwareLine() const
{
    const CString firmware = LanguageText(kFirmwareVersionTextId);
    if (m_linked_fw_version.GetLength() < 3)
        return firmware;
    CString line;
    line.Format(L"%s: %s.%s", firmware.GetString(), m_linked_fw_version.Left(1).GetString(),
        m_linked_fw_version.Right(2).GetString());
    return line;
}

CString DeviceMainDlg::FirmwareUpdateLine() const
{
    CString line;
    line.Format(L"%s: v%s.%s", LanguageText(kNewVersionTextId).GetString(), m_remote_fw_version.Left(1).GetString(),
        m_remote_fw_version.Right(2).GetString());
    return line;
}
