/*
 * Takes the main window from construction to a running program and back down again. OnInitDialog
 * prepares the window, loads the configuration and queues the first read of the mouse;
 * FinishStartup then adds the tray icon and starts the worker, at once or later if startup was
 * deferred. Shutdown stops the worker and the two job queues before the window goes. QueueTask,
 * Pause and OnUiThread are the means by which work is handed to the worker, made to wait and
 * brought back to the window's thread.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/config/DeviceConfig.h"
#include "app/device/hid/DeviceRecord.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/dialogs/UpdateTipDlg.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/FileProblemReport.h"
#include "platform/window/HandOver.h"
#include "platform/window/InputContext.h"
#include "ui/controls/CCheckButton.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr DWORD kWorkerIntervalMs = 2;
constexpr UINT kAnimationTimerMs = 10;
// The sends of stored settings read the rows they send as they run: a send queued while the same send still waits
// takes its place, and the mouse gets the last change of a burst at once rather than each change in turn.
constexpr TaskCode kSendsOfStoredRows[] = { TaskCode::WriteKeys, TaskCode::WriteLighting, TaskCode::WriteDpiStages,
    TaskCode::WriteDpiColors, TaskCode::WriteReportRate, TaskCode::WriteSensorOptions, TaskCode::WriteSleepOptions };

}

DeviceMainDlg::DeviceMainDlg()
    : DeviceMainDlg(HidDeviceManager::Instance(), ProfileDatabase::Instance())
{
}

// The device manager and the database are passed on by reference to the reader, the writer and the
// notifications, so both must outlive the dialog.
DeviceMainDlg::DeviceMainDlg(HidDeviceManager& devices, ProfileDatabase& database)
    : m_hid(devices)
    , m_database(database)
    , m_reader(devices, database)
    , m_writer(devices, database)
    , m_notifications(devices, database)
    , m_pause([this](DWORD milliseconds) {
        // Waiting on the task queue lets OnStopRequested cut a pause short, since it asks that
        // same queue to stop.
        return m_task_queue.SleepUnlessStopped(std::chrono::milliseconds(milliseconds));
    })
{
    m_tray_icon.cbSize = sizeof(NOTIFYICONDATAW);
}

DeviceMainDlg::~DeviceMainDlg()
{
    EndHoldWatch();
    // Whatever way the program ends, no task runs on a destroyed window, and no reader tells it of more.
    m_hid.SetNotificationListener(nullptr);
    // No time limit here, unlike in DestroyWindow: the members that the worker uses are destroyed
    // right after this body.
    StopWorker(INFINITE);
    RemoveTrayIcon();
}

int DeviceMainDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    // Must be set before the worker starts: while it is null, OnUiThread runs its call on the
    // calling thread.
    m_uiWindow = GetSafeHwnd();
    // Shown once the window's loop runs; what was reported before the window existed waits for it.
    m_notices.Attach(GetSafeHwnd(), WM_USERNOTICE);
    m_notices.Report(LanguageFileProblem());
    TellUnstoredRecording();
    SetPropW(GetSafeHwnd(), DUI::Manager::GetDeviceName(), reinterpret_cast<HANDLE>(1));
    // One stored option drives both flags; any value other than 1 counts as off.
    const int showTips = ReadSettingInt(L"showDPITips") == 1 ? 1 : 0;
    m_show_dpi_tips = showTips;
    m_show_save_wait = showTips;
    if (m_show_tips_check)
        m_show_tips_check->SetCheck(showTips);
    TellIfOptionNotKept(WriteDeviceType(kDeviceTypeAnyMouse));
    m_hid.SetNotificationListener([this] { m_task_queue.PushNotification(); });
    LoadDeviceConfig();
    // Queued ahead of the worker's start in FinishStartup, and after the configuration has
    // registered the supported devices.
    QueueTask(TaskCode::FirstRead);
    m_paintManager.SetAnimationTimer(kAnimationTimerMs);
    if (m_startup_deferred)
        m_startup_waits_for_frame = true;
    else
        FinishStartup();
    return 1;
}

// Call it before OnInitDialog, which tests the flag to decide whether to finish the startup
// itself.
void DeviceMainDlg::DeferStartupToFirstFrame() { m_startup_deferred = true; }

void DeviceMainDlg::FinishStartup()
{
    m_startup_waits_for_frame = false;
    AddTrayIcon();
    CreateDpiPopup();
    // A worker that already runs is left as it is.
    if (!IsRunning())
        Start(kWorkerIntervalMs, CThreadBasic::kRepeat);
}

int DeviceMainDlg::OnNcActivate(int) { return 0; }

void DeviceMainDlg::OnTimer(UINT) { }

int DeviceMainDlg::DestroyWindow()
{
    // The worker is stopped while the window still exists, because its tasks reach the controls
    // through that window.
    StopWorker(kWorkerStopMs);
    m_notices.Detach();
    RemoveTrayIcon();
    m_modes_copy.clear();
    if (m_dpi_msg_dlg) {
        m_dpi_msg_dlg->DestroyWindow();
        m_dpi_msg_dlg.reset();
    }
    return MWindow::DestroyWindow();
}

// The worker first, so that it queues no further update job.
bool DeviceMainDlg::StopWorker(DWORD milliseconds)
{
    // Each of the three stops gets the full time, so with a limit of 1000 the whole call may take
    // up to 3000 ms.
    const bool workerEnded = Stop(milliseconds);
    const bool firmwareEnded = m_firmware_jobs.Stop(milliseconds);
    // The update jobs' Stop stands first in the expression so that it always runs; behind a false
    // operand, && would skip it.
    return m_update_jobs.Stop(milliseconds) && firmwareEnded && workerEnded;
}

// A version check or a download under way ends at once instead of running to its end.
void DeviceMainDlg::OnStopRequested()
{
    m_task_queue.RequestStop();
    m_version_check.Cancel();
    m_download.Cancel();
    m_firmware_download.Cancel();
}

// Tasks outside the list, such as FirstRead, the restores and the factory reset, are pushed
// without replacing a waiting one.
void DeviceMainDlg::QueueTask(TaskCode code)
{
    if (std::find(std::begin(kSendsOfStoredRows), std::end(kSendsOfStoredRows), code) != std::end(kSendsOfStoredRows))
        m_task_queue.PushReplacing(code);
    else
        m_task_queue.Push(code);
}

// The function must not be empty, as Pause calls it without a test. A false result means stop:
// RestoreReportRate then returns without reading the rate.
void DeviceMainDlg::SetTaskPause(std::function<bool(DWORD milliseconds)> pause) { m_pause = std::move(pause); }

bool DeviceMainDlg::Pause(DWORD milliseconds) { return m_pause(milliseconds); }

// Callers such as DownloadSetup capture their locals by reference and read them right afterwards,
// so the call has to be finished when this returns.
void DeviceMainDlg::OnUiThread(const std::function<void()>& call)
{
    HWND window = m_uiWindow;
    if (!window) {
        call();
        return;
    }
    RunOnWindowThread(window, call);
}

void DeviceMainDlg::AddTrayIcon()
{
    const CString iconFile = GetSkinsFolder() + L"Vextor.ico";
    HICON icon = DUI::MRender::LoadIconFromFile(iconFile);
    // A missing icon is reported but does not end the method: the entry is still filled in and
    // offered to the tray.
    if (!icon)
        ReportRefusedFile(iconFile, GetLastError());
    m_tray_icon.hWnd = GetSafeHwnd();
    m_tray_icon.uID = kTrayIconId;
    m_tray_icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_tray_icon.uCallbackMessage = WM_TRAYNOTIFY;
    m_tray_icon.hIcon = icon;
    const CString name = DUI::Manager::GetDeviceName();
    // Cut to leave room for the terminator: a 128-character szTip takes at most 127 characters of
    // the name.
    const size_t length = std::min<size_t>(name.GetLength(), std::size(m_tray_icon.szTip) - 1);
    std::copy_n(name.GetString(), length, m_tray_icon.szTip);
    m_tray_icon.szTip[length] = L'\0';
    // The result is kept because a refused icon can be added later: AddTrayIconToNewArea tries
    // again while this is false.
    m_tray_icon_shown = Shell_NotifyIconW(NIM_ADD, &m_tray_icon) != FALSE;
    if (icon)
        SetIcon(icon);
}

// Reuses the entry that AddTrayIcon filled in; a null hWnd means that has not happened yet.
void DeviceMainDlg::AddTrayIconToNewArea()
{
    if (m_tray_icon_shown || !m_tray_icon.hWnd)
        return;
    m_tray_icon_shown = Shell_NotifyIconW(NIM_ADD, &m_tray_icon) != FALSE;
}

void DeviceMainDlg::RemoveTrayIcon()
{
    HICON icon = m_tray_icon.hIcon;
    if (!icon)
        return;
    // Cleared first, so that the second call, from the destructor after DestroyWindow, returns
    // early and does not destroy the icon twice. NIM_DELETE finds the entry by window and id and
    // does not need the handle.
    m_tray_icon.hIcon = nullptr;
    if (std::exchange(m_tray_icon_shown, false))
        Shell_NotifyIconW(NIM_DELETE, &m_tray_icon);
    DestroyIcon(icon);
}

// The lists are emptied before the read, so a file that cannot be read leaves no devices or modes,
// while the version and the addresses keep their earlier values. The steps after the block run
// either way.
void DeviceMainDlg::LoadDeviceConfig()
{
    m_modes_copy.clear();
    m_devices.clear();
    m_modes.clear();
    m_hid.ClearSupportedDevices();
    DeviceConfig config;
    const XmlFileStatus status
        = DeviceConfig::Read(GetConfigFolder() + L"config.xml", GetSkinsFolder() + L"device/", config);
    m_notices.Report(status);
    if (status.Ok()) {
        m_devices = config.devices;
        m_modes = config.modes;
        m_modes_copy = config.modes;
        FillDeviceList();
        config.RegisterSupportedDevices(m_hid);
        m_sw_version = config.swVersion;
        // With caption "Mouse" and version "1.2" all three transfers announce themselves as
        // "Mouse/1.2".
        m_download.SetUserAgent(config.caption + L"/" + m_sw_version);
        m_firmware_download.SetUserAgent(config.caption + L"/" + m_sw_version);
        m_version_check.SetUserAgent(config.caption + L"/" + m_sw_version);
        // Needs m_sw_version, which was set just above.
        ShowSoftwareVersion();
        m_website_url = config.websiteUrl;
        m_feedback_url = config.feedbackUrl;
        m_qa_url = config.qaUrl;
        m_store_url = config.storeUrl;
        m_upgrade_url = config.upgradeUrl;
        m_copyright = config.copyright;
    }
    SwitchInputMethodOff();
    RegisterDeviceNotify();
    RefreshDevices();
}

// Keys reach the window's controls as they are typed, never composed by an input method.
void DeviceMainDlg::SwitchInputMethodOff()
{
    HWND window = GetSafeHwnd();
    // The context is closed and released before the window loses it below; after that there would
    // be none to get.
    if (HIMC context = ImmGetContext(window)) {
        ImmSetOpenStatus(context, FALSE);
        ImmReleaseContext(window, context);
    }
    ImmAssociateContext(window, nullptr);
}
