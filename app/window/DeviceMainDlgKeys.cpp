#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"
#include "app/device/protocol/KeyFunctionTable.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"

namespace {

constexpr int kMacrosCaptionId = 352;
constexpr int kMacroTooLongId = 413;
constexpr int kMacroEventUnusableId = 414;
constexpr int kMacroWaitTooLongId = 647;

int NotSentTextId(MacroEncoding::Result result)
{
    switch (result) {
    case MacroEncoding::Result::TooLong:
        return kMacroTooLongId;
    case MacroEncoding::Result::DelayTooLong:
        return kMacroWaitTooLongId;
    default:
        return kMacroEventUnusableId;
    }
}

}

void DeviceMainDlg::MarkMacroKeyPending(int keyCode)
{
    // Every key given a macro since the last key write: each one's macro goes with the next.
    std::lock_guard lock(m_edited_macros_lock);
    m_macro_keys.insert(keyCode);
}

bool DeviceMainDlg::MacroKeysPending()
{
    std::lock_guard lock(m_edited_macros_lock);
    return !m_macro_keys.empty();
}

void DeviceMainDlg::MarkMacroEdited(int macroId)
{
    std::lock_guard lock(m_edited_macros_lock);
    m_edited_macros.insert(macroId);
}

std::set<int> DeviceMainDlg::TakeMacroKeys(const std::vector<KeyRow*>& keys)
{
    std::set<int> edited;
    std::set<int> assigned;
    {
        std::lock_guard lock(m_edited_macros_lock);
        edited.swap(m_edited_macros);
        assigned.swap(m_macro_keys);
    }
    std::set<int> macroKeys;
    for (const KeyRow* key : keys) {
        if (key->macro_type != kMacroFunction)
            continue;
        if (assigned.count(key->key_code) || edited.count(key->macro_value))
            macroKeys.insert(key->key_code);
    }
    return macroKeys;
}

void DeviceMainDlg::WriteKeys()
{
    SendStored(TaskCode::WriteKeys, [this] { return SendKeys(KeyMacros::Marked); });
}

bool DeviceMainDlg::SendKeys(KeyMacros which)
{
    std::vector<KeyRow*> keys;
    std::vector<MacroRow*> macros;
    // A table made without the stored assignments would give the buttons other functions than the profile's.
    const bool keysRead = m_database.ListKeys(m_profile, keys).Found();
    // The marks are taken either way: every macro sent covers the marked ones too.
    const std::set<int> marked = TakeMacroKeys(keys);
    // A macro the mouse did not take, or that could not be read, leaves the send to be made again: its key would play
    // what the mouse held.
    bool macrosSent = true;
    for (const KeyRow* key : keys) {
        if (key->macro_type != kMacroFunction || (which == KeyMacros::Marked && !marked.count(key->key_code)))
            continue;
        MacroRow macro;
        const StoreRead macroRead = m_database.GetMacro(key->macro_value, macro);
        if (macroRead.Found())
            macrosSent = SendKeyMacro(key->key_code, macro.macro_id) && macrosSent;
        else if (macroRead.Failed())
            macrosSent = false;
    }
    const bool read = keysRead && m_database.ListMacros(macros).Found();
    KeyFunctionTable table;
    table.Apply(keys, macros);
    FreeRows(keys);
    FreeRows(macros);
    if (!read) {
        WriteLog(kLogLevel, "0x09: the key functions cannot be read, not sent");
        return false;
    }
    CommandReport report = table.Report();
    if (m_hid.SendCommand(report.Bytes()))
        return macrosSent;
    WriteLog(kLogLevel, "0x09: key functions");
    return false;
}

bool DeviceMainDlg::SendKeyMacro(int keyCode, int macroId)
{
    std::vector<MacroEventRow*> events;
    // Events that could not be read are never sent as a macro without them.
    if (!m_database.ListMacroEvents(macroId, events).Found()) {
        FreeRows(events);
        WriteLog(kLogLevel, "0x08: the events of macro %d cannot be read, not sent", macroId);
        return false;
    }
    const MacroEncoding encoding = EncodeMacroForDevice(events);
    FreeRows(events);
    if (encoding.result != MacroEncoding::Result::Encoded) {
        WriteLog(kLogLevel, "0x08: macro %d of key %d not sent", macroId, keyCode);
        TellUser(NotSentTextId(encoding.result));
        return false;
    }
    // The mouse was told how many chunks come: all are sent, and one unacknowledged fails the whole.
    bool acknowledged = true;
    for (CommandReport& report : EncodeMacroCommand(keyCode, encoding.entries)) {
        if (!m_hid.SendCommand(report.Bytes())) {
            WriteLog(kLogLevel, "0x08: macro of a key");
            acknowledged = false;
        }
    }
    if (!acknowledged)
        m_refused_macros.push_back(macroId);
    return acknowledged;
}

void DeviceMainDlg::SendKeyReport()
{
    CommandReport report = CommandReport::KeyReport(m_current_key);
    if (!m_hid.SendCommand(report.Bytes()))
        WriteLog(kLogLevel, "0x52: selected key");
}

void DeviceMainDlg::TellUser(int textId)
{
    // Not a modal box inside a hand-over: the worker would wait for the user, and an exit chosen meanwhile
    // would wait for the worker.
    ++m_worker_notices;
    PostMessageW(WM_WORKERNOTICE, static_cast<WPARAM>(textId), 0);
}

int DeviceMainDlg::OnWorkerNotice(WPARAM textId)
{
    if (textId != kMacroTooLongId && textId != kMacroEventUnusableId && textId != kMacroWaitTooLongId)
        return 0;
    CString text = GetLanguageString(L"LAN", static_cast<int>(textId));
    if (textId == kMacroTooLongId) {
        // The text ends where the limit follows; a language file never formats it.
        CString limited;
        limited.Format(L"%s %d", text.GetString(), kMaxMacroEntries);
        text = limited;
    }
    ShowMessageBox(GetSafeHwnd(), text, GetLanguageString(L"LAN", kMacrosCaptionId), CUIMessageBox::kOneButton);
    return 1;
}
