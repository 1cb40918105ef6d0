#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/device/update/VersionText.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/UpdateTextIds.h"
#include "platform/text/CodePage.h"
#include "ui/core/MControlFont.h"

namespace {

constexpr wchar_t kSoftwareVersionFile[] = L"version";
constexpr wchar_t kFirmwareVersionFile[] = L"/mouse/version";

// The version the server gave; nothing when the transfer failed (failure says why) or the answer is no version
// (failure says none).
std::optional<CString> FetchVersion(
    HttpTransfer& transfer, const CString& url, int maxLength, HttpTransfer::Failure& failure)
{
    CString text;
    const int result = transfer.HttpGetText(url, text);
    failure = transfer.LastFailure();
    if (result == HttpTransfer::kDone && IsVersionText(text, maxLength))
        return text;
    WriteLog(kLogLevel, "version check of %s gave no version (result %d)", platform::ToUtf8(url.GetString()).c_str(),
        result);
    return std::nullopt;
}

}

void DeviceMainDlg::CheckSoftwareVersion()
{
    // While the new version downloads, its check was answered: the person hears that it is on its way.
    if (!m_update_jobs.Idle()) {
        PostUpdateNotice(DownloadUnderWay, 0);
        return;
    }
    CString url;
    OnUiThread([this, &url] {
        m_remote_sw_version.Empty();
        m_sw_update_state = NotCompared;
        url = m_upgrade_url + kSoftwareVersionFile;
    });
    HttpTransfer::Failure failure;
    const std::optional<CString> version = FetchVersion(m_version_check, url, kMaxSoftwareVersionLength, failure);
    // Only the program's end cancels a check: there is nobody left to tell.
    if (failure.problem == HttpTransfer::Problem::Cancelled)
        return;
    if (!version) {
        OnUiThread([this, &failure] {
            m_sw_update_state = CheckNotDone;
            m_sw_check_failure = failure;
            ShowSoftwareUpdateState();
        });
        PostUpdateNotice(CheckFailed, NewApplication);
        return;
    }
    OnUiThread([this, &version] {
        m_remote_sw_version = *version;
        const bool newer = CompareVersion(m_sw_version, *version) >= 1;
        m_sw_update_state = newer ? NewerAvailable : NotNewer;
        ShowSoftwareUpdateState();
        if (newer)
            PostUpdateNotice(NewApplication, 1);
    });
}

void DeviceMainDlg::CheckFirmwareOnRequest() { CheckFirmwareVersion(CheckOrigin::User); }

void DeviceMainDlg::CheckFirmwareVersion(CheckOrigin origin)
{
    CString url;
    OnUiThread([this, &url] {
        m_remote_fw_version.Empty();
        if (!m_firmware_url.IsEmpty())
            url = m_firmware_url + kFirmwareVersionFile;
    });
    // Without a firmware location there is nothing to check, and nothing is said of an update.
    if (url.IsEmpty())
        return;
    HttpTransfer::Failure failure;
    const std::optional<CString> version = FetchVersion(m_version_check, url, kMaxFirmwareVersionLength, failure);
    if (failure.problem == HttpTransfer::Problem::Cancelled)
        return;
    if (!version) {
        // After a device read the check fails quietly, on the page as in a box: a bad address or no network must
        // not greet every plug with a failure nobody asked about.
        if (origin != CheckOrigin::User)
            return;
        OnUiThread([this, &failure] {
            m_fw_check_failure = failure;
            if (m_fw_version.IsEmpty())
                return;
            m_fw_update_state = CheckNotDone;
            ShowFirmwareVersionTexts();
        });
        PostUpdateNotice(CheckFailed, NewFirmware);
        return;
    }
    OnUiThread([this, &version] {
        m_remote_fw_version = *version;
        if (m_fw_version.IsEmpty())
            return;
        const bool newer = CompareVersion(m_fw_version, *version) >= 1;
        m_fw_update_state = newer ? NewerAvailable : NotNewer;
        ShowFirmwareVersionTexts();
        if (m_fw_update_button)
            m_fw_update_button->SetEnabled(newer ? 1 : 0);
        if (newer)
            PostUpdateNotice(NewFirmware, 1);
    });
}

void DeviceMainDlg::PostUpdateNotice(UpdateNotice notice, LPARAM detail)
{
    if (HWND window = m_uiWindow)
        ::PostMessageW(window, WM_UPDATECHECKED, notice, detail);
}
