#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/DialogStyle.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/window/DesktopHidCollection.h"
#include "app/window/UnsentChangeText.h"
#include "platform/base/Process.h"
#include "platform/text/CodePage.h"
#include "platform/window/Messages.h"
#include "ui/core/Manager.h"

#include <cwctype>

namespace {

// Posted to every top-level window when a notification area comes to the desktop.
UINT TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// What names a mode's interfaces: its vendor and product id, and for a removal the command interface.
CString MatchText(const DeviceListEntry& mode, bool removal)
{
    CString text;
    text.Format(L"VID_%04X&PID_%04X", static_cast<unsigned>(mode.vid), static_cast<unsigned>(mode.pid));
    if (removal)
        text += L"&MI_02";
    return text;
}

// Modal over the main window; nothing of the program sends the command, another process may.
void ShowAbout(HWND owner, HidDeviceManager& devices)
{
    AboutDlg about(devices);
    if (!about.Create(owner, AboutDlg::kWindowName, kDialogStyle, 0, CRect(0, 0, AboutDlg::kWidth, AboutDlg::kHeight)))
        return;
    about.CenterWindow(nullptr);
    about.ShowModal(SW_SHOW);
}

}

LRESULT DeviceMainDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = HandleWindowMessage(message, wParam, lParam);
    // A store waiting meanwhile tells its own failure, as the failure of what the person did.
    if (m_change_stores == 0)
        TellStoreProblem();
    return result;
}

int DeviceMainDlg::PreTranslateMessage(MSG* message)
{
    if (message && OnFireKeyPanelKey(*message))
        return 1;
    return MDialog::PreTranslateMessage(message);
}

LRESULT DeviceMainDlg::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        const LRESULT result = MDialog::OnWindowMessage(message, wParam, lParam);
        if (m_startup_timeline.firstPainted == 0)
            m_startup_timeline.firstPainted = StartupTimeline::Now();
        if (m_startup_waits_for_frame)
            FinishStartup();
        return result;
    }
    case WM_GETMINMAXINFO:
        return OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_DEVICECHANGE: {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && header
            && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
            OnDeviceChange(reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam), wParam);
        return 0;
    }
    case WM_PROFILEACTION:
        return OnProfileAction(wParam, lParam);
    case WM_MACROMENU:
        return OnMacroMenu(lParam);
    case WM_RECORDINSERTMENU:
        return OnRecordInsertMenu(lParam);
    case WM_RECORDLISTMENU:
        return OnRecordListMenu(lParam);
    case WM_INPUT:
        return OnRawInput(reinterpret_cast<HRAWINPUT>(lParam));
    case WM_WORKERNOTICE:
        return OnWorkerNotice(wParam);
    case WM_HOLDENDED:
        return OnHoldEnded();
    case WM_TRAYNOTIFY:
        // The icon's messages carry its id; a download's progress carries 0.
        if (wParam == 0)
            return OnSetupDownloadProgress(lParam);
        return OnTrayNotify(lParam);
    case WM_USERNOTICE:
        if (m_change_stores > 0)
            m_notices_after_store = true;
        else
            m_notices.ShowWaiting(GetSafeHwnd(), DUI::Manager::GetDeviceName());
        return 0;
    case WM_UPDATECHECKED:
        return OnUpdateChecked(wParam, lParam);
    case WM_APPEXIT:
        if (lParam == kAppExitCode)
            ExitProgram();
        return 0;
    case WM_RELOADLANGUAGE:
        ApplyLanguage();
        break;
    case WM_COMMAND:
        if (wParam == ID_TRAY_EXIT) {
            ExitProgram();
            return 0;
        }
        if (wParam == ID_ABOUT)
            ShowAbout(GetSafeHwnd(), m_hid);
        break;
    default:
        if (message == TaskbarCreatedMessage())
            AddTrayIconToNewArea();
        break;
    }
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

void DeviceMainDlg::OnDeviceChange(const DEV_BROADCAST_DEVICEINTERFACE_W* broadcast, WPARAM event)
{
    if (!broadcast)
        return;
    CString name(broadcast->dbcc_name);
    for (int i = 0; i < name.GetLength(); ++i)
        name.SetAt(i, static_cast<wchar_t>(std::towupper(static_cast<wint_t>(name[i]))));
    WriteLog(kLogLevel, "UpdateUSBDevice path: %s", platform::ToUtf8(name.GetString()).c_str());
    if (event == DBT_DEVICEARRIVAL) {
        for (const DeviceListEntry& mode : m_modes) {
            if (name.Find(MatchText(mode, false)) < 0)
                continue;
            if (IsDesktopHidCollection(m_hid, broadcast->dbcc_name)) {
                EndOpenEdits();
                ++m_arrivals_pending;
                QueueTask(TaskCode::DeviceArrived);
            }
            return;
        }
        return;
    }
    if (event != DBT_DEVICEREMOVECOMPLETE || (!m_devices_present && !m_arrivals_pending))
        return;
    for (const DeviceListEntry& mode : m_modes) {
        if (name.Find(MatchText(mode, true)) >= 0) {
            ++m_removals_pending;
            EndOpenEdits();
            QueueTask(TaskCode::DeviceRemoved);
            return;
        }
    }
}

int DeviceMainDlg::OnProfileAction(WPARAM action, LPARAM profile)
{
    EndOpenEdits();
    const int id = static_cast<int>(profile);
    switch (action) {
    case SelectProfile:
        if (!StoreChange(TaskCode::WriteProfile, [this, id] { return m_database.SetActiveProfile(id); }))
            break;
        m_profile = id;
        ShowProfileName();
        QueueTask(TaskCode::WriteProfile);
        break;
    case ImportProfileFile:
        ImportProfile(id);
        break;
    case ExportProfileFile:
        ExportProfile(id);
        break;
    default:
        break;
    }
    return 1;
}

void DeviceMainDlg::ExitProgram()
{
    // The process-wide objects close at exit: nothing may still be running on them. A write waiting for another
    // program's lock on the database gives up, so that the worker ends soon; what it cut short stays pending.
    m_database.EndLockWaits();
    // A number still being typed is kept as Enter keeps it, or told as not kept.
    EndOpenEdits();
    // A change whose store waits, or a read or a file that waits, ends first, and asks for the exit again.
    if (m_answering_waits > 0) {
        m_exit_after_wait = true;
        return;
    }
    // A recording that waits for its store is not kept; its note names it at the next start as well.
    EndHoldWatch();
    if (m_waiting_recording)
        m_notices.Report(LostMacroChangeText(m_waiting_recording->name));
    StopWorker(INFINITE);
    m_paintManager.KillMTimer();
    RemoveTrayIcon();
    EndProcess(0);
}

void DeviceMainDlg::EndProcess(UINT exitCode) { ExitProcess(exitCode); }
