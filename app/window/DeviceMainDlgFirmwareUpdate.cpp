/*
 * Brings a new firmware image onto the mouse in two halves. A job on m_firmware_jobs downloads the
 * package, unpacks it and reads the image into memory, then leaves it in m_firmware_image under
 * its lock and queues the write task. WriteDownloadedFirmware takes the image out again and sends
 * it through the bootloader. Both halves end in FinishFirmwareUpdate, which records the outcome
 * and closes the notice on the UI thread.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/DeviceRecord.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"
#include "app/device/update/ArchiveReader.h"
#include "app/device/update/BootloaderLink.h"
#include "app/device/update/FirmwareImage.h"
#include "app/device/update/OutputFile.h"
#include "app/device/update/VersionText.h"
#include "app/dialogs/UpdateTipDlg.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/UpdateTextIds.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CodePage.h"

#include <mutex>
#include <optional>

namespace {

constexpr int kUnpackingTextId = 591;
constexpr int kWritingTextId = 592;
constexpr int kFinishedTextId = 593;
// Fixed marks on the notice's percent scale: 5 when the download starts, 7 once the package has
// arrived, 10 once its image is in memory. During the write the percent comes from BootloaderLink
// instead.
constexpr int kDownloadStarted = 5;
constexpr int kDownloaded = 7;
constexpr int kUnpacked = 10;
constexpr int kDone = 100;
constexpr DWORD kNoticeCloseDelayMs = 100;

}

// Task 27: the download and unpacking run as a firmware job, the worker serving the mouse meanwhile; the
// image is written once it is in memory (task 28).
void DeviceMainDlg::RunFirmwareUpdate()
{
    m_firmware_jobs.Post([this] {
        // Stays Failed when DownloadFirmwareImage gives up without naming a reason, as it does for
        // a version text it refuses.
        FirmwareOutcome failure = FirmwareOutcome::Failed;
        DownloadProblem notDownloaded;
        std::optional<std::vector<std::uint8_t>> image = DownloadFirmwareImage(failure, notDownloaded);
        // From here on the mouse is written, which nothing may cut halfway: the notice stops offering Cancel.
        bool write = false;
        // The cancel flag is read and Cancel withdrawn in one step on the UI thread. The lambda
        // must have run before OnUiThread returns, because write is tested right after it.
        OnUiThread([this, &image, &write] {
            write = image && !m_firmware_cancelled;
            if (write && m_update_tip_dlg)
                m_update_tip_dlg->SetCancellable(false);
        });
        if (!write) {
            // Cancelling goes before the failure: a transfer cut short by CancelFirmwareUpdate
            // comes back as NotDownloaded, yet is reported as Cancelled.
            FinishFirmwareUpdate(m_firmware_cancelled ? FirmwareOutcome::Cancelled : failure, notDownloaded);
            return;
        }
        {
            // The image has to be in place before the task is queued, or the task could find
            // nothing to write.
            std::lock_guard guard(m_firmware_image_lock);
            m_firmware_image = std::move(image);
        }
        QueueTask(TaskCode::WriteFirmware);
    });
}

void DeviceMainDlg::WriteDownloadedFirmware()
{
    std::optional<std::vector<std::uint8_t>> image;
    {
        // The swap leaves m_firmware_image empty, so a second task finds no image and does
        // nothing. The lock is released before the long write begins.
        std::lock_guard guard(m_firmware_image_lock);
        image.swap(m_firmware_image);
    }
    if (image)
        FinishFirmwareUpdate(WriteFirmwareImage(*image) ? FirmwareOutcome::Updated : FirmwareOutcome::Failed);
}

// The notice closes with the update's outcome.
void DeviceMainDlg::FinishFirmwareUpdate(FirmwareOutcome outcome, const DownloadProblem& notDownloaded)
{
    Pause(kNoticeCloseDelayMs);
    // The running flag and the outcome are set before Close, so whatever Close sets off already
    // sees a finished update.
    OnUiThread([this, outcome, &notDownloaded] {
        m_firmware_update_running = false;
        m_firmware_outcome = outcome;
        m_firmware_not_downloaded = notDownloaded;
        if (m_update_tip_dlg)
            m_update_tip_dlg->Close(outcome == FirmwareOutcome::Updated);
    });
    Pause(kNoticeCloseDelayMs);
}

void DeviceMainDlg::CancelFirmwareUpdate()
{
    if (!m_firmware_update_running)
        return;
    // Set before the transfer is stopped, so the job finds the flag when the transfer returns. If
    // the download is already over, the flag alone keeps the image from being written.
    m_firmware_cancelled = true;
    m_firmware_download.Cancel();
}

std::optional<std::vector<std::uint8_t>> DeviceMainDlg::DownloadFirmwareImage(
    FirmwareOutcome& failure, DownloadProblem& notDownloaded)
{
    ShowUpgradeProgress(kDownloadingTextId, kDownloadStarted);
    CString version;
    CString location;
    // Copied on the UI thread, so the job works with its own values even if the members change
    // during the download.
    OnUiThread([this, &version, &location] {
        version = m_remote_fw_version;
        location = m_firmware_url;
    });
    // The version becomes part of the URL and of two file names, so it is checked first: 1.2.3
    // gives firmware-1.2.3.zip and firmware-1.2.3.bin.
    if (!IsVersionText(version, kMaxFirmwareVersionLength))
        return std::nullopt;
    CString name;
    name.Format(L"firmware-%s.zip", version.GetString());
    CString url;
    url.Format(L"%s//mouse//%s", location.GetString(), name.GetString());
    DownloadProblem problem;
    const std::optional<CString> packageFolder = PackageFolder(name, "firmware", problem);
    if (!packageFolder) {
        failure = FirmwareOutcome::NotDownloaded;
        notDownloaded = problem;
        return std::nullopt;
    }
    const CString& folder = *packageFolder;
    // Joined without a separator, so the folder text has to end with one.
    const CString target = folder + name;
    RemoveFile(target);
    // The notice shows the update's own steps: the download posts no progress to the main window, whose update
    // line shows the program's download.
    if (m_firmware_download.HttpDownloadFile(url, target, nullptr) != HttpTransfer::kDone) {
        failure = FirmwareOutcome::NotDownloaded;
        notDownloaded = DownloadProblem { m_firmware_download.LastFailure(), folder, {} };
        return std::nullopt;
    }
    ShowUpgradeProgress(kUnpackingTextId, kDownloaded);
    CString imagePath;
    imagePath.Format(L"%sfirmware-%s.bin", folder.GetString(), version.GetString());
    // Only an image from this package is ever written to the mouse.
    RemoveFile(imagePath);
    ExtractedItems extracted;
    // The result of unpacking shows in the next steps: without a readable image at imagePath,
    // ReadFirmwareImage comes back empty.
    ExtractArchive(target, folder, &extracted);
    RemoveFile(target);
    // Has to come before RemoveExtracted, which deletes the file being read here.
    std::optional<std::vector<std::uint8_t>> image = ReadFirmwareImage(imagePath);
    // Nothing of the package stays in the download folder: the image is in memory from here on.
    RemoveExtracted(folder, extracted);
    if (!image) {
        WriteLog(
            kLogLevel, "the firmware package %s held no image to write", platform::ToUtf8(name.GetString()).c_str());
        failure = FirmwareOutcome::NoFirmwareInPackage;
        return std::nullopt;
    }
    ShowUpgradeProgress(kUnpackingTextId, kUnpacked);
    return image;
}

bool DeviceMainDlg::WriteFirmwareImage(const std::vector<std::uint8_t>& image)
{
    m_hid.GetCurrentHandle();
    DeviceRecord record;
    if (!m_hid.GetCurrentRecord(record)) {
        WriteLog(kLogLevel, "firmware update without a current device");
        return false;
    }
    hid_device* bootloader = m_hid.OpenBootloaderInterface(record.vid, record.pid);
    // The link is given m_hid and not the handle, so the handle is set there first.
    m_hid.SetBootloaderHandle(bootloader);
    BootloaderLink link(m_hid, m_pause);
    bool sent = false;
    // Once entered, the bootloader is left again even when sending failed.
    if (link.EnterBootloader()) {
        sent = SendFirmware(image);
        link.LeaveBootloader();
    }
    // Taken out of m_hid before it is closed, so m_hid does not go on holding a closed handle.
    m_hid.SetBootloaderHandle(nullptr);
    if (bootloader)
        m_hid.CloseInterface(bootloader);
    if (!sent) {
        WriteLog(kLogLevel, "firmware update failed");
        return false;
    }
    ShowUpgradeProgress(kFinishedTextId, kDone);
    return true;
}

// Belongs between EnterBootloader and LeaveBootloader, while m_hid holds the bootloader handle;
// its own link works over that same m_hid.
bool DeviceMainDlg::SendFirmware(const std::vector<std::uint8_t>& image)
{
    BootloaderLink link(m_hid, m_pause);
    return link.SendImage(image, [this](int percent) { ShowUpgradeProgress(kWritingTextId, percent); });
}

// Callable from the job and from the write alike, since the notice is touched on the UI thread;
// with no notice open the step is dropped.
void DeviceMainDlg::ShowUpgradeProgress(int textId, int percent)
{
    OnUiThread([this, textId, percent] {
        if (m_update_tip_dlg)
            m_update_tip_dlg->ShowProgress(GetLanguageString(L"LAN", textId), percent);
    });
}
