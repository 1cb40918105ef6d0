#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/dialogs/UpdateTipDlg.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/UpdateTextIds.h"

#include <memory>

namespace {

constexpr int kFirmwareCaptionId = 551;
constexpr int kSoftwareCaptionId = 581;
constexpr int kSavedInFolderTextId = 585;
constexpr int kFirmwareFailedTextId = 594;
// The mouse was never written: its package held no firmware it can take.
constexpr int kNoFirmwareInPackageTextId = 983;
constexpr int kNothingToInstallTextId = 599;
constexpr int kQuestionBox = 4;
constexpr UINT kOkPressed = 1;

// "New version: v1.1.0. Install it now?", %1 the version.
constexpr int kUpdateOfferTextId = 812;

CString UpdateOfferText(const CString& version)
{
    return FilledLanguageText(kUpdateOfferTextId, L"New version: v%1. Install it now?", version, {});
}

}

int DeviceMainDlg::OnUpdateChecked(WPARAM kind, LPARAM detail)
{
    // The program's download has ended, after all the progress it posted: the line tells the check's result again.
    if (kind == ApplicationUnpacked || kind == ApplicationNotDownloaded || kind == ApplicationPackageEmpty) {
        m_setup_download_percent.reset();
        ShowSoftwareUpdateState();
    }
    switch (kind) {
    case NewApplication:
        OfferApplicationUpdate();
        break;
    case NewFirmware:
        OfferFirmwareUpdate();
        break;
    case CheckFailed:
        ShowUpdateMessage(CheckProblemText(detail == NewFirmware ? m_fw_check_failure : m_sw_check_failure),
            LanguageText(detail == NewFirmware ? kFirmwareCaptionId : kSoftwareCaptionId), CUIMessageBox::kOneButton);
        break;
    case ApplicationUnpacked: {
        const CString message = LanguageText(kSavedInFolderTextId) + L"\n" + GetDataFolder() + L"temp/";
        ShowUpdateMessage(message, LanguageText(kSoftwareCaptionId), CUIMessageBox::kOneButton);
        break;
    }
    case ApplicationNotDownloaded:
        ShowUpdateMessage(DownloadProblemText(kProgramNotDownloadedTextId, m_setup_not_downloaded),
            LanguageText(kSoftwareCaptionId), CUIMessageBox::kOneButton);
        break;
    case ApplicationPackageEmpty:
        ShowUpdateMessage(
            LanguageText(kNothingToInstallTextId), LanguageText(kSoftwareCaptionId), CUIMessageBox::kOneButton);
        break;
    case DownloadUnderWay:
        ShowUpdateMessage(
            LanguageText(kDownloadUnderWayTextId), LanguageText(kSoftwareCaptionId), CUIMessageBox::kOneButton);
        break;
    default:
        break;
    }
    return 1;
}

// While the package downloads, a check that finds the version again asks nothing: a second download would only wait
// behind the first.
void DeviceMainDlg::OfferApplicationUpdate()
{
    if (m_update_offer_open || !m_update_jobs.Idle())
        return;
    m_update_offer_open = true;
    const CString message = UpdateOfferText(m_remote_sw_version);
    if (ShowUpdateMessage(message, LanguageText(kSoftwareCaptionId), kQuestionBox) == kOkPressed)
        QueueTask(TaskCode::DownloadSetup);
    m_update_offer_open = false;
}

// The notice exists before its task is queued, so that the task's close always finds it; while it runs,
// further offers (a check posts one after each device read) are dropped instead of replacing it.
void DeviceMainDlg::OfferFirmwareUpdate()
{
    if (m_update_offer_open || m_firmware_update_running)
        return;
    m_update_offer_open = true;
    CString version;
    version.Format(L"%s.%s", m_remote_fw_version.Left(1).GetString(), m_remote_fw_version.Right(2).GetString());
    const CString message = UpdateOfferText(version);
    bool accepted = ShowUpdateMessage(message, LanguageText(kFirmwareCaptionId), kQuestionBox) == kOkPressed;
    if (accepted) {
        m_update_tip_dlg = std::make_unique<UpdateTipDlg>();
        accepted = m_update_tip_dlg->CreateNotice(GetSafeHwnd(), [this] { CancelFirmwareUpdate(); }) != nullptr;
    }
    if (!accepted) {
        m_update_offer_open = false;
        return;
    }
    m_firmware_update_running = true;
    m_firmware_cancelled = false;
    m_firmware_outcome = FirmwareOutcome::Failed;
    m_firmware_download.Renew();
    QueueTask(TaskCode::UpgradeFirmware);
    const UINT result = m_update_tip_dlg->ShowModal(SW_SHOW);
    m_update_offer_open = false;
    // A cancel the person gave is no failure to tell.
    if (result == kOkPressed || m_firmware_outcome == FirmwareOutcome::Cancelled)
        return;
    m_update_failure_shown = true;
    CString told = LanguageText(kFirmwareFailedTextId);
    if (m_firmware_outcome == FirmwareOutcome::NotDownloaded)
        told = DownloadProblemText(kFirmwareNotDownloadedTextId, m_firmware_not_downloaded);
    else if (m_firmware_outcome == FirmwareOutcome::NoFirmwareInPackage)
        told = LanguageText(kNoFirmwareInPackageTextId);
    ShowUpdateMessage(told, LanguageText(kFirmwareCaptionId), CUIMessageBox::kOneButton);
    m_update_failure_shown = false;
}

UINT DeviceMainDlg::ShowUpdateMessage(const CString& text, const CString& caption, int type)
{
    return ShowMessageBox(GetSafeHwnd(), text, caption, type);
}
