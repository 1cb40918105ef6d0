#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr DWORD kArrivalSettleMs = 1000;
constexpr DWORD kRemovalSettleMs = 500;
// The long tasks that the UI thread may wait for under the spinner.
constexpr TaskCode kTasksEndingAWait[] = { TaskCode::ReadAgain, TaskCode::WriteProfile, TaskCode::FactoryReset };

}

// Each task code once, with what the worker runs for it. Tasks of the setting writes, restores, updates
// and the factory reset join with the code that carries them out.
const DeviceMainDlg::TaskEntry DeviceMainDlg::kTaskTable[] = {
    { TaskCode::FirstRead, &DeviceMainDlg::FirstRead },
    { TaskCode::DeviceArrived, &DeviceMainDlg::DeviceArrived },
    { TaskCode::DeviceRemoved, &DeviceMainDlg::DeviceRemoved },
    { TaskCode::ReadAgain, &DeviceMainDlg::ReadAgain },
    { TaskCode::WriteProfile, &DeviceMainDlg::WriteProfile },
    { TaskCode::WriteKeys, &DeviceMainDlg::WriteKeys },
    { TaskCode::SendKeyReport, &DeviceMainDlg::SendKeyReport },
    { TaskCode::WriteLighting, &DeviceMainDlg::WriteLight },
    { TaskCode::WriteDpiStages, &DeviceMainDlg::WriteDpiStages },
    { TaskCode::WriteDpiColors, &DeviceMainDlg::WriteDpiColors },
    { TaskCode::WriteReportRate, &DeviceMainDlg::WriteReportRate },
    { TaskCode::WriteSensorOptions, &DeviceMainDlg::WriteSensorOptions },
    { TaskCode::WriteSleepOptions, &DeviceMainDlg::WriteSleepOptions },
    { TaskCode::RestoreLighting, &DeviceMainDlg::RestoreLight },
    { TaskCode::RestoreDpi, &DeviceMainDlg::RestoreDpi },
    { TaskCode::RestoreReportRate, &DeviceMainDlg::RestoreReportRate },
    { TaskCode::FactoryReset, &DeviceMainDlg::ResetMouse },
    { TaskCode::ApplyPointerSettings, &DeviceMainDlg::ApplyPointerSettings },
    { TaskCode::ResponseTimeChanged, &DeviceMainDlg::NoAction },
    { TaskCode::NoAction15, &DeviceMainDlg::NoAction },
    { TaskCode::NoAction16, &DeviceMainDlg::NoAction },
    { TaskCode::NoAction21, &DeviceMainDlg::NoAction },
    { TaskCode::CheckSoftwareVersion, &DeviceMainDlg::CheckSoftwareVersion },
    { TaskCode::CheckFirmwareVersion, &DeviceMainDlg::CheckFirmwareOnRequest },
    { TaskCode::NoAction25, &DeviceMainDlg::NoAction },
    { TaskCode::DownloadSetup, &DeviceMainDlg::StartSetupDownload },
    { TaskCode::UpgradeFirmware, &DeviceMainDlg::RunFirmwareUpdate },
    { TaskCode::WriteFirmware, &DeviceMainDlg::WriteDownloadedFirmware },
};

void DeviceMainDlg::Run()
{
    // Idle, the worker sleeps here: tasks and the notifications of the devices' readers wake it.
    const std::optional<WorkItem> item = m_task_queue.WaitPop();
    if (!item)
        return;
    if (item->task)
        RunTask(*item->task);
    else if (m_devices_present)
        HandleNotification();
    TellStoreProblem();
}

void DeviceMainDlg::RunTask(TaskCode code)
{
    const auto entry = std::find_if(
        std::begin(kTaskTable), std::end(kTaskTable), [code](const TaskEntry& entry) { return entry.code == code; });
    if (entry != std::end(kTaskTable))
        (this->*entry->handler)();
    else
        WriteLog(kLogLevel, "task %d has no handler", static_cast<int>(code));
    // Whatever the task did, its end releases a spinner waiting for it.
    if (std::find(std::begin(kTasksEndingAWait), std::end(kTasksEndingAWait), code) != std::end(kTasksEndingAWait))
        EndWaitFor(code);
}

void DeviceMainDlg::NoAction() { }

void DeviceMainDlg::LogReadFailure(bool withConnection)
{
    if (withConnection)
        WriteLog(kLogLevel, "Reading the mouse data failed, connection type %d", m_hid.GetConnectionType());
    else
        WriteLog(kLogLevel, "Reading the mouse data failed");
}

void DeviceMainDlg::FirstRead()
{
    if (m_first_read_done || m_hid.GetConnectionType() == -1)
        return;
    EnsureDefaultProfiles();
    RefreshMacroPage();
    if (m_has_light)
        OnUiThread([this] { RefreshLightPage(); });
    if (!ReadDeviceSettings()) {
        LogReadFailure(true);
        return;
    }
    RefreshPages();
    ShowVersionInfo();
    CheckFirmwareVersion();
    m_first_read_done = 1;
}

void DeviceMainDlg::DeviceArrived()
{
    // Until this task ends, a removal is acted on even before the refresh has found the device.
    struct ArrivalEnd {
        std::atomic<int>& pending;
        ~ArrivalEnd() { --pending; }
    } arrivalEnd { m_arrivals_pending };
    // The refresh closes every interface: their readers end meanwhile.
    m_hid.StopReading();
    if (!Pause(kArrivalSettleMs))
        return;
    m_link_state = 0;
    RefreshDevices();
    if (m_hid.GetConnectionType() == -1) {
        FirstRead();
        return;
    }
    EnsureDefaultProfiles();
    RefreshMacroPage();
    RefreshPages();
    if (ReadDeviceSettings()) {
        RefreshPages();
        ShowVersionInfo();
        CheckFirmwareVersion();
    } else {
        LogReadFailure(true);
    }
    FirstRead();
}

void DeviceMainDlg::DeviceRemoved()
{
    m_hid.StopReading();
    const bool settled = Pause(kRemovalSettleMs);
    if (settled) {
        m_link_state = 0;
        RefreshDevices();
    }
    // The refresh has found the mouse that is left, if any: a change it does not take from now on is its refusal.
    if (m_removals_pending > 0)
        --m_removals_pending;
    if (!settled)
        return;
    RefreshMacroPage();
    if (m_hid.GetConnectionType() == -1)
        return;
    if (ReadDeviceSettings()) {
        RefreshPages();
        ShowVersionInfo();
    } else {
        LogReadFailure(false);
    }
}

void DeviceMainDlg::ReadAgain()
{
    EnsureDefaultProfiles();
    RefreshMacroPage();
    RefreshPages();
    if (ReadDeviceSettings()) {
        RefreshPages();
        ShowVersionInfo();
    } else {
        LogReadFailure(false);
    }
}
