#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/window/AnsweringWait.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/MacroNames.h"
#include "app/window/UnsentChangeText.h"
#include "platform/text/WideNumber.h"

#include <utility>

CString DeviceMainDlg::StoredText(const CString& key)
{
    CString value;
    m_database.GetConfig(m_profile, key, value);
    return value;
}

int DeviceMainDlg::StoredNumber(const CString& key) { return _wtoi(StoredText(key).GetString()); }

std::optional<CString> DeviceMainDlg::StoredIfRead(const CString& key)
{
    CString value;
    if (!m_database.GetConfig(m_profile, key, value))
        return std::nullopt;
    return value;
}

void DeviceMainDlg::StoreText(const CString& key, const CString& value)
{
    if (!m_database.SetConfig(m_profile, key, value))
        TellStoreProblem();
}

void DeviceMainDlg::TellStoreProblem() { m_notices.Report(DatabaseProblemText(m_database.TakeWriteProblem())); }

void DeviceMainDlg::StoreNumber(const CString& key, int value)
{
    CString text;
    text.Format(L"%d", value);
    StoreText(key, text);
}

CString DeviceMainDlg::StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key;
}

CString DeviceMainDlg::NumberText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

bool DeviceMainDlg::StoreChange(TaskCode send, const std::function<bool()>& writes)
{
    return StoreWhole(
        LostChangeText(send), [this, send, &writes] { return m_database.StoreChange(static_cast<int>(send), writes); });
}

bool DeviceMainDlg::StoreWhole(const CString& lostText, const std::function<bool()>& writes)
{
    // Another program may hold the database for seconds: the window answers meanwhile. An exit asked for meanwhile
    // waits for the store, which gives up at once, so that what was not kept is said before the program ends.
    ++m_change_stores;
    const bool stored = RunWhileWindowAnswers(m_uiWindow, [this, &writes] { return m_database.WriteWhole(writes); });
    --m_change_stores;
    if (!stored) {
        TellStoreProblem();
        if (m_database.LockWaitsEnded())
            m_notices.Report(lostText);
    }
    if (m_change_stores == 0 && std::exchange(m_exit_after_store, false))
        PostMessageW(WM_APPEXIT, 0, kAppExitCode);
    return stored;
}

bool DeviceMainDlg::StoreSettings(TaskCode send, const std::vector<SettingText>& settings, bool queue)
{
    const int profile = m_profile;
    const bool stored = StoreChange(send, [this, profile, &settings] {
        for (const SettingText& setting : settings) {
            if (!m_database.SetConfig(profile, setting.first, setting.second))
                return false;
        }
        return true;
    });
    if (stored && queue)
        QueueTask(send);
    return stored;
}

void DeviceMainDlg::SendStored(TaskCode task, const std::function<bool()>& send)
{
    m_database.KeepThisThreadsFailure();
    const int changes = m_database.PendingChanges(static_cast<int>(task));
    const int toldBefore = m_worker_notices;
    m_refused_macros.clear();
    const bool sent = send();
    const DatabaseProblem unread = m_database.TakeThisThreadsFailure();
    const std::vector<int> refusedMacros = std::exchange(m_refused_macros, {});
    if (sent && changes > 0)
        m_database.ClearPending(static_cast<int>(task), changes);
    if (!sent && !unread.Ok()) {
        // What the send could not read was not sent: the mouse refused nothing.
        const CString told = UnreadChangeText(task, StoreReasonText(unread));
        m_notices.ReportEachTime(told.IsEmpty() ? DatabaseProblemText(unread) : told);
    } else {
        m_notices.Report(DatabaseProblemText(unread));
        // Each refusal of the mouse is told once; without a mouse there is nobody to refuse, and the next connection
        // sends. Nor does a mouse that is leaving refuse: the refresh after its removal sends to the one left.
        if (!sent && m_worker_notices == toldBefore && m_hid.GetConnectionType() != -1 && m_removals_pending == 0)
            m_notices.ReportMouseRefusal(
                refusedMacros.empty() ? RefusedChangeText(task) : RefusedMacrosText(RefusedMacroNames(refusedMacros)));
    }
    TellStoreProblem();
}

std::vector<CString> DeviceMainDlg::RefusedMacroNames(const std::vector<int>& macroIds)
{
    std::vector<CString> names;
    for (const int id : macroIds) {
        MacroRow macro;
        names.push_back(m_database.GetMacro(id, macro) ? LocalizeMacroName(macro.name) : CString());
    }
    return names;
}
