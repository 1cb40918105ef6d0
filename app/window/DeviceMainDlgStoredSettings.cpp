#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/window/AnsweringWait.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/MacroNames.h"
#include "app/window/UnsentChangeText.h"
#include "platform/text/WideNumber.h"

#include <utility>

StoreRead DeviceMainDlg::ReadStored(const std::function<StoreRead()>& reads)
{
    if (const std::optional<StoreRead> atOnce = m_database.ReadAtOnce(reads))
        return *atOnce;
    std::optional<StoreRead> read;
    WaitAnswering([&] {
        read.emplace(reads());
        return read->Found();
    });
    return *read;
}

void DeviceMainDlg::TellUnread(const StoreRead& read)
{
    if (read.Failed())
        m_notices.Report(DatabaseProblemText(read.Problem()));
}

void DeviceMainDlg::TellUnreadAction(const StoreRead& read)
{
    if (read.Failed())
        m_notices.ReportEachTime(DatabaseProblemText(read.Problem()));
}

std::optional<DeviceMainDlg::ProfileSettings> DeviceMainDlg::ReadProfileSettings()
{
    const int profile = m_profile;
    std::vector<ProfileDatabase::ConfigValue> rows;
    const StoreRead read = ReadStored([&] { return m_database.ListConfig(profile, rows); });
    if (!read.Found()) {
        TellUnread(read);
        return std::nullopt;
    }
    ProfileSettings settings;
    for (const auto& [key, value] : rows)
        settings.emplace(key.GetString(), value);
    return settings;
}

std::optional<CString> DeviceMainDlg::SettingOf(const std::optional<ProfileSettings>& settings, const CString& key)
{
    if (!settings)
        return std::nullopt;
    const auto found = settings->find(key.GetString());
    if (found == settings->end())
        return std::nullopt;
    return found->second;
}

std::optional<CString> DeviceMainDlg::StoredIfRead(const CString& key)
{
    const int profile = m_profile;
    CString value;
    const StoreRead read = ReadStored([&] { return m_database.GetConfig(profile, key, value); });
    TellUnread(read);
    if (!read.Found())
        return std::nullopt;
    return value;
}

void DeviceMainDlg::StoreText(const CString& key, const CString& value)
{
    if (!m_database.SetConfig(m_profile, key, value))
        return TellRefusedStore();
    NoteStoredSettings(m_profile, { { key, value } });
}

void DeviceMainDlg::TellStoreProblem() { m_notices.Report(DatabaseProblemText(m_database.TakeWriteProblem())); }

void DeviceMainDlg::TellRefusedStore() { m_notices.ReportEachTime(DatabaseProblemText(m_database.TakeWriteProblem())); }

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

bool DeviceMainDlg::StoreChange(TaskCode send, const std::function<bool()>& writes, bool* held)
{
    return StoreWhole(LostChangeText(send),
        [this, send, &writes] { return m_database.StoreChange(static_cast<int>(send), writes); }, held);
}

bool DeviceMainDlg::StoreWhole(const CString& lostText, const std::function<bool()>& writes, bool* held)
{
    // Another program may hold the database for seconds: the window answers meanwhile. An exit asked for meanwhile
    // waits for the store, which gives up at once, so that what was not kept is said before the program ends.
    return StoreAnswering([this, &writes] { return m_database.WriteWhole(writes); },
        [this, &lostText, held](bool stored) {
            if (stored)
                return;
            const DatabaseProblem problem = m_database.TakeWriteProblem();
            const bool ending = m_database.LockWaitsEnded();
            if (held && !ending && problem.ReasonCause() == DatabaseProblem::Cause::InUse) {
                *held = true;
                return;
            }
            m_notices.ReportEachTime(DatabaseProblemText(problem));
            if (ending)
                m_notices.Report(lostText);
        });
}

bool DeviceMainDlg::StoreAnswering(const std::function<bool()>& store, const std::function<void(bool stored)>& told)
{
    ++m_change_stores;
    const bool stored = WaitAnswering(store);
    --m_change_stores;
    if (told)
        told(stored);
    if (m_change_stores == 0 && std::exchange(m_notices_after_store, false))
        PostMessageW(WM_USERNOTICE, 0, 0);
    AskExitAgainAfterWaits();
    return stored;
}

bool DeviceMainDlg::WaitAnswering(const std::function<bool()>& work)
{
    ++m_answering_waits;
    const bool done = RunWhileWindowAnswers(m_uiWindow, work);
    --m_answering_waits;
    // A store asks for the exit again itself, once it has told what it did not keep.
    AskExitAgainAfterWaits();
    return done;
}

void DeviceMainDlg::AskExitAgainAfterWaits()
{
    if (m_change_stores == 0 && m_answering_waits == 0 && std::exchange(m_exit_after_wait, false))
        PostMessageW(WM_APPEXIT, 0, kAppExitCode);
}

bool DeviceMainDlg::StoreSettings(TaskCode send, const std::vector<SettingText>& settings, bool queue, bool* held)
{
    const int profile = m_profile;
    const bool stored = StoreChange(
        send,
        [this, profile, &settings] {
            for (const SettingText& setting : settings) {
                if (!m_database.SetConfig(profile, setting.first, setting.second))
                    return false;
            }
            return true;
        },
        held);
    if (stored)
        NoteStoredSettings(profile, settings);
    if (stored && queue)
        QueueTask(send);
    return stored;
}

void DeviceMainDlg::SendStored(TaskCode task, const std::function<bool()>& send)
{
    m_database.KeepThisThreadsFailure();
    int changes = 0;
    // A count that could not be read leaves the mark, and the send is made again; its failure is told with the send's.
    const bool counted = m_database.PendingChanges(static_cast<int>(task), changes).Found();
    const int toldBefore = m_worker_notices;
    m_refused_macros.clear();
    const bool sent = send();
    const DatabaseProblem unread = m_database.TakeThisThreadsFailure();
    const std::vector<int> refusedMacros = std::exchange(m_refused_macros, {});
    // A mark that could not be cleared sends again later; the failure is told below.
    if (sent && counted && changes > 0)
        static_cast<void>(m_database.ClearPending(static_cast<int>(task), changes));
    if (!sent && !unread.Ok()) {
        // What the send could not read was not sent: the mouse refused nothing.
        const CString told = UnreadChangeText(task, StoreReasonText(unread));
        m_notices.ReportEachTime(told.IsEmpty() ? DatabaseProblemText(unread) : told);
    } else {
        m_notices.Report(DatabaseProblemText(unread));
        // Each refusal of the mouse is told once; without a mouse there is nobody to refuse, and the next connection
        // sends. Nor does a mouse that is leaving refuse: the refresh after its removal sends to the one left.
        if (!sent && m_worker_notices == toldBefore && m_hid.GetConnectionType() != -1 && m_removals_pending == 0) {
            const std::optional<std::vector<CString>> names = RefusedMacroNames(refusedMacros);
            m_notices.ReportMouseRefusal(names ? RefusedMacrosText(*names) : RefusedChangeText(task));
        }
    }
    TellStoreProblem();
}

std::optional<std::vector<CString>> DeviceMainDlg::RefusedMacroNames(const std::vector<int>& macroIds)
{
    if (macroIds.empty())
        return std::nullopt;
    std::vector<CString> names;
    for (const int id : macroIds) {
        MacroRow macro;
        const StoreRead read = m_database.GetMacro(id, macro);
        if (read.Failed())
            return std::nullopt;
        names.push_back(read.Found() ? LocalizeMacroName(macro.name) : CString());
    }
    return names;
}
