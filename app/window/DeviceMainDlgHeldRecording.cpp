// A recording whose store another program's hold on the database outlasts: what the person recorded is kept on the
// page, locked and saying that it waits, and stored once the hold ends. A program that ends first names the macro at
// its next start, from a note in the settings file.
#include "app/window/DeviceMainDlg.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/UnsentChangeText.h"

#include <chrono>

namespace {

constexpr wchar_t kUnstoredRecordingValue[] = L"unstored_recording";
// Between two looks at a hold that lasts, the others that use the database get their turn.
constexpr auto kHoldLookPause = std::chrono::milliseconds(50);

}

bool DeviceMainDlg::StoreRecording()
{
    const int macroId = m_shown_macro;
    const CString name = ListedMacroName(macroId);
    bool held = false;
    if (SaveMacroEvents(LeadingDelays::Dropped, &held) || !held) {
        // The program's end cut the store short, and told it: the next start names it too.
        if (m_database.LockWaitsEnded())
            NoteUnstoredRecording(name);
        return true;
    }
    m_waiting_recording = WaitingRecording { macroId, m_database.ModelFile(), ShownMacroEvents(), name };
    NoteUnstoredRecording(name);
    WatchForHoldEnd();
    return false;
}

void DeviceMainDlg::WatchForHoldEnd()
{
    EndHoldWatch();
    const std::string file = m_waiting_recording->modelFile;
    const HWND window = GetSafeHwnd();
    // A read waits for the lock as long as a store does: it is read again until the hold ends, the program ends, or
    // another model's database takes its place.
    m_hold_watch = std::thread([this, file, window] {
        while (!m_database.LockWaitsEnded()) {
            bool held = false;
            const bool sameModel = m_database.WithModelFile(file, [&] {
                int version = 0;
                const StoreRead read = m_database.DataVersion(version);
                held = read.Failed() && read.Problem().ReasonCause() == DatabaseProblem::Cause::InUse;
            });
            if (!sameModel || !held)
                break;
            std::this_thread::sleep_for(kHoldLookPause);
        }
        ::PostMessageW(window, WM_HOLDENDED, 0, 0);
    });
}

void DeviceMainDlg::EndHoldWatch()
{
    if (m_hold_watch.joinable())
        m_hold_watch.join();
}

int DeviceMainDlg::OnHoldEnded()
{
    EndHoldWatch();
    // The program's end told the recording as not kept; its note names it at the next start.
    if (!m_waiting_recording || m_database.LockWaitsEnded())
        return 1;
    const WaitingRecording waiting = *m_waiting_recording;
    if (m_database.ModelFile() != waiting.modelFile) {
        m_notices.ReportEachTime(LostMacroChangeText(waiting.name));
        FinishWaitingRecording(false);
        return 1;
    }
    bool held = false;
    const bool stored = StoreMacroChange(
        waiting.macroId, [this, &waiting] { return m_database.ReplaceMacroEvents(waiting.macroId, waiting.events); },
        nullptr, &held);
    if (!stored && held) {
        WatchForHoldEnd();
        return 1;
    }
    if (stored && m_shown_macro == waiting.macroId)
        m_stored_events = waiting.events;
    FinishWaitingRecording(stored);
    return 1;
}

// Stored, or refused and told: the page takes input again and shows what is stored.
void DeviceMainDlg::FinishWaitingRecording(bool stored)
{
    const CString name = m_waiting_recording->name;
    m_waiting_recording.reset();
    if (ReadSettingString(kUnstoredRecordingValue) == name)
        TellIfOptionNotKept(DeleteSetting(kUnstoredRecordingValue));
    if (!stored)
        ShowStoredMacro();
    ShowRecordButton();
    SetMacroPageEnabled(1);
    RefillIfHeldBack();
}

void DeviceMainDlg::NoteUnstoredRecording(const CString& name)
{
    TellIfOptionNotKept(WriteSettingString(kUnstoredRecordingValue, name));
}

void DeviceMainDlg::TellUnstoredRecording()
{
    const CString name = ReadSettingString(kUnstoredRecordingValue);
    if (name.IsEmpty())
        return;
    m_notices.ReportUntilShown(LostMacroChangeText(name), [this, name] {
        // A recording that waits in this run keeps its own note.
        if (ReadSettingString(kUnstoredRecordingValue) == name && !m_waiting_recording)
            TellIfOptionNotKept(DeleteSetting(kUnstoredRecordingValue));
    });
}
