#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/device/update/ArchiveReader.h"
#include "app/device/update/OutputFile.h"
#include "app/device/update/VersionText.h"
#include "app/storage/settings/ProgramFolders.h"
#include "platform/files/FileSystem.h"
#include "platform/shell/ShlObj.h"
#include "platform/text/CodePage.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

struct ListFree {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ListFree>;

// Selects the items in the folder in the desktop's file manager; false when there is none to ask.
bool ShowInFileManager(const CString& folder, const std::vector<CString>& names)
{
    ItemList folderList(ILCreateFromPathW(folder));
    std::vector<ItemList> owned;
    std::vector<PCUITEMID_CHILD> items;
    for (const CString& name : names) {
        if (ItemList item { ILCreateFromPathW(folder + name) }) {
            items.push_back(item.get());
            owned.push_back(std::move(item));
        }
    }
    return folderList
        && SHOpenFolderAndSelectItems(folderList.get(), static_cast<UINT>(items.size()), items.data(), 0) == S_OK;
}

}

// Task 26: the download takes as long as the server needs; the worker goes on serving the mouse. A request accepted
// while the package is already on its way is answered by that download.
void DeviceMainDlg::StartSetupDownload()
{
    if (m_update_jobs.Idle())
        m_update_jobs.Post([this] { DownloadSetup(); });
}

std::optional<CString> DeviceMainDlg::PackageFolder(const CString& package, const char* kind, DownloadProblem& problem)
{
    const DataFolderLookup dataFolder = FindDataFolder();
    if (!dataFolder.Found()) {
        WriteLog(kLogLevel, "the %s package %s has no folder to go to: %s", kind,
            platform::ToUtf8(package.GetString()).c_str(), platform::ToUtf8(dataFolder.reason.GetString()).c_str());
        problem = { { HttpTransfer::Problem::NotSaved }, dataFolder.home, dataFolder.reason };
        return std::nullopt;
    }
    const CString folder = dataFolder.folder + L"temp/";
    CreateFolderTree(folder);
    return folder;
}

// The new version is never started from here: it is unpacked and shown, and the user installs it.
void DeviceMainDlg::DownloadSetup()
{
    CString version;
    CString location;
    OnUiThread([this, &version, &location] {
        version = m_remote_sw_version;
        location = m_upgrade_url;
    });
    if (!IsVersionText(version, kMaxSoftwareVersionLength))
        return;
    CString name;
    name.Format(L"Mouse-Setup-%s.zip", version.GetString());
    CString url;
    url.Format(L"%s//%s", location.GetString(), name.GetString());
    DownloadProblem problem;
    const std::optional<CString> packageFolder = PackageFolder(name, "application", problem);
    if (!packageFolder) {
        TellSetupNotDownloaded(problem);
        return;
    }
    const CString& folder = *packageFolder;
    const CString target = folder + name;
    RemoveFile(target);
    const int downloaded = m_download.HttpDownloadFile(url, target, m_uiWindow);
    // Only the program's end cancels this download: there is nobody left to tell.
    if (downloaded == HttpTransfer::kCancelled)
        return;
    if (downloaded != HttpTransfer::kDone) {
        WriteLog(
            kLogLevel, "the application package %s was not downloaded", platform::ToUtf8(name.GetString()).c_str());
        TellSetupNotDownloaded({ m_download.LastFailure(), folder, {} });
        return;
    }
    ExtractedItems extracted;
    if (ExtractArchive(target, folder, &extracted))
        RemoveFile(target);
    if (extracted.topNames.empty()) {
        WriteLog(kLogLevel, "the application package %s held nothing to install",
            platform::ToUtf8(name.GetString()).c_str());
        PostUpdateNotice(ApplicationPackageEmpty, 0);
        return;
    }
    if (!ShowInFileManager(folder, extracted.topNames))
        WriteLog(kLogLevel, "no file manager showed the new version");
    PostUpdateNotice(ApplicationUnpacked, 0);
}

int DeviceMainDlg::OnSetupDownloadProgress(LPARAM percent)
{
    m_setup_download_percent = static_cast<int>(percent);
    ShowSoftwareUpdateState();
    return 0;
}

void DeviceMainDlg::TellSetupNotDownloaded(const DownloadProblem& problem)
{
    OnUiThread([this, &problem] { m_setup_not_downloaded = problem; });
    PostUpdateNotice(ApplicationNotDownloaded, 0);
}
