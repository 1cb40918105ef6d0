#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/MacroDisplayName.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MainWindowControls.h"
#include "app/window/UnsentChangeText.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MacroList.h"

#include <algorithm>

namespace {

using namespace MacroPageId;

constexpr wchar_t kDefaultPlayCount[] = L"1";
constexpr int kUnreadMacroTextId = 1081;

enum MacroDelayType : int { kNoDelays = 0, kRealDelays = 1, kFixedDelay = 2 };
enum MacroPlayType : int { kPlayCount = 0, kPlayType1 = 1, kPlayType2 = 2 };

void Check(DUI::MControl* page, UINT id)
{
    if (auto* radio = MacroPageControl<DUI::CRadioButton>(page, id))
        radio->SetCheck(1);
}

void EnableEdit(DUI::MControl* page, UINT id, int enable)
{
    if (auto* edit = MacroPageControl<DUI::MEdit>(page, id))
        edit->SetEnabled(enable);
}

void SetNumber(DUI::MControl* page, UINT id, int value)
{
    CString text;
    text.Format(L"%d", value);
    if (auto* edit = MacroPageControl<DUI::MEdit>(page, id))
        edit->SetTitle(text);
}

// The edit's number; an empty edit is first given its default text.
int NumberOf(DUI::MControl* page, UINT id, const wchar_t* whenEmpty)
{
    auto* edit = MacroPageControl<DUI::MEdit>(page, id);
    if (!edit)
        return _wtoi(whenEmpty);
    if (edit->GetEditText().IsEmpty())
        edit->SetTitle(whenEmpty);
    return _wtoi(edit->GetEditText().GetString());
}

bool SameSettings(const MacroRow& one, const MacroRow& other)
{
    return one.play_type == other.play_type && one.play_times == other.play_times && one.delay_type == other.delay_type
        && one.delay_time == other.delay_time;
}

bool SameEvents(const std::vector<MacroEventRow>& one, const std::vector<MacroEventRow>& other)
{
    return std::equal(one.begin(), one.end(), other.begin(), other.end(), [](const auto& event, const auto& kept) {
        return event.type == kept.type && event.value == kept.value && event.delay_time == kept.delay_time
            && event.desc == kept.desc;
    });
}

}

void DeviceMainDlg::RefreshMacroPage()
{
    OnUiThread([this] {
        if (MacroPageBusy()) {
            m_macro_refill_held = true;
            return;
        }
        RefillMacroPage();
    });
}

// A recording, a rename or a key capture of the event editor works on what the page shows: a refill waits.
bool DeviceMainDlg::MacroPageBusy()
{
    const bool renaming = m_macro_list && m_macro_list->GetEditedItem() >= 0;
    const bool capturingEventKey = m_capture_mode == kCaptureEventKey && m_key_translator;
    return m_recording || m_waiting_recording || renaming || capturingEventKey;
}

void DeviceMainDlg::RefillIfHeldBack()
{
    if (!m_macro_refill_held || MacroPageBusy())
        return;
    m_macro_refill_held = false;
    RefillMacroPage();
}

void DeviceMainDlg::RefillMacroPage()
{
    if (m_macro_combo)
        m_macro_combo->DelAllItems();
    if (m_macro_list)
        m_macro_list->DeleteAllItems();
    if (auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId))
        records->DeleteAllItems();
    std::vector<MacroRow*> macros;
    const StoreRead read = ReadStored([this, &macros] { return m_database.ListMacros(macros); });
    // Macros that could not be read are listed as none, told; nothing is chosen that an edit could land in.
    TellUnread(read);
    if (!read.Found() || macros.empty() || !m_macro_list) {
        ShowNoMacro();
        return FreeRows(macros);
    }
    const CString customWord = LanguageText(kMacroCustomWordId);
    const CString copyWord = LanguageText(kMacroCopyWordId);
    for (const MacroRow* macro : macros) {
        const CString name = MacroDisplayName(macro->name, customWord, copyWord);
        m_macro_list->AddString(name, macro->macro_id, -1);
        if (m_macro_combo)
            m_macro_combo->AddItem(name, macro->macro_id, nullptr, Gdiplus::Color(0));
    }
    FreeRows(macros);
    m_macro_list->SetCurSel(0);
    ShowCurrentKeyMacro();
    ShowMacro(static_cast<int>(m_macro_list->GetItemData(0)));
}

// Read as a store stores, the window answering. A macro that could not be read is not chosen, told: the page never
// shows it empty, and no edit stores its boxes over the row.
void DeviceMainDlg::ShowMacro(int macroId)
{
    if (macroId <= 0)
        return ShowNoMacro();
    // While the read waits the window answers: the page shows no macro meanwhile, so that no edit lands in the one
    // shown before.
    ShowNoMacro();
    MacroRow macro;
    std::vector<MacroEventRow*> events;
    const StoreRead read = ReadStored([this, macroId, &macro, &events] {
        const StoreRead settings = m_database.GetMacro(macroId, macro);
        return settings.Failed() ? settings : m_database.ListMacroEvents(macroId, events);
    });
    if (read.Failed()) {
        FreeRows(events);
        const CString name = ListedMacroName(macroId);
        if (m_macro_list && static_cast<int>(m_macro_list->GetItemData(m_macro_list->GetCurSel())) == macroId)
            m_macro_list->SetCurSel(-1);
        ShowNoMacro();
        m_notices.ReportEachTime(FillPlaces(LanguageText(kUnreadMacroTextId), name, StoreReasonText(read.Problem())));
        return;
    }
    m_shown_macro = macroId;
    m_stored_macro = macro;
    m_stored_events.clear();
    for (const MacroEventRow* event : events)
        m_stored_events.push_back(*event);
    FreeRows(events);
    ShowStoredMacro();
}

void DeviceMainDlg::ShowStoredMacro()
{
    ShowMacroSettings(m_stored_macro);
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return;
    records->DeleteAllItems();
    const std::vector<MacroEventRow>& events = m_stored_events;
    for (size_t i = LeadingMacroDelays(events); i < events.size(); ++i)
        records->AddString(
            MacroEventText(events[i].type, events[i].value), events[i].type, events[i].value, events[i].delay_time);
}

// With no macro chosen the boxes show what a new macro starts with: nothing of a macro that is gone.
void DeviceMainDlg::ShowNoMacro()
{
    m_shown_macro = 0;
    m_stored_macro = MacroRow();
    m_stored_events.clear();
    MacroRow fresh;
    fresh.delay_type = kRealDelays;
    fresh.play_type = kPlayCount;
    fresh.play_times = _wtoi(kDefaultPlayCount);
    ShowMacroSettings(fresh);
    if (auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId))
        records->DeleteAllItems();
}

void DeviceMainDlg::ShowMacroSettings(const MacroRow& macro)
{
    DUI::MControl* page = m_macro_page;
    ShowEventEditor(0);
    EnableEdit(page, FixedDelayEdit, 0);
    EnableEdit(page, PlayCountEdit, 0);
    // The boxes show the macro's own numbers, greyed or not: nothing of a macro shown before.
    // The fixed delay the macro's recordings take, or the one choosing the fixed delay gives.
    SetNumber(page, FixedDelayEdit, macro.delay_type == kFixedDelay ? macro.delay_time : _wtoi(DefaultFixedDelay));
    SetNumber(page, PlayCountEdit, macro.play_times);
    switch (macro.delay_type) {
    case kNoDelays:
        Check(page, NoDelayRadio);
        break;
    case kRealDelays:
        Check(page, RealDelayRadio);
        break;
    case kFixedDelay:
        Check(page, FixedDelayRadio);
        EnableEdit(page, FixedDelayEdit, 1);
        break;
    default:
        break;
    }
    switch (macro.play_type) {
    case kPlayType1:
        Check(page, PlayType1Radio);
        break;
    case kPlayType2:
        Check(page, PlayType2Radio);
        break;
    case kPlayCount:
        Check(page, PlayCountRadio);
        EnableEdit(page, PlayCountEdit, 1);
        break;
    default:
        break;
    }
}

// A row the list selected without a choice of it (the right button's menu) shows its macro too: no edit of the
// page lands in a macro other than the one it shows.
void DeviceMainDlg::ShowSelectedMacro()
{
    const int row = m_macro_list ? m_macro_list->GetCurSel() : -1;
    const int macroId = row < 0 ? 0 : static_cast<int>(m_macro_list->GetItemData(row));
    if (macroId == m_shown_macro)
        return;
    if (macroId > 0)
        ShowMacro(macroId);
    else
        ShowNoMacro();
}

bool DeviceMainDlg::SaveMacroSettings()
{
    const int macroId = m_shown_macro;
    // With no macro the boxes keep showing what a new macro starts with: nothing took the edit.
    if (macroId <= 0) {
        ShowNoMacro();
        return false;
    }
    MacroRow macro = m_stored_macro;
    DUI::MControl* page = m_macro_page;
    if (IsRadioChecked(page, NoDelayRadio) || IsRadioChecked(page, RealDelayRadio)) {
        macro.delay_type = IsRadioChecked(page, NoDelayRadio) ? kNoDelays : kRealDelays;
        macro.delay_time = 0;
    } else if (IsRadioChecked(page, FixedDelayRadio)) {
        macro.delay_type = kFixedDelay;
        macro.delay_time = NumberOf(page, FixedDelayEdit, DefaultFixedDelay);
    }
    if (IsRadioChecked(page, PlayType1Radio) || IsRadioChecked(page, PlayType2Radio)) {
        macro.play_type = IsRadioChecked(page, PlayType1Radio) ? kPlayType1 : kPlayType2;
        macro.play_times = 1;
    } else if (IsRadioChecked(page, PlayCountRadio)) {
        macro.play_type = kPlayCount;
        macro.play_times = std::clamp(NumberOf(page, PlayCountEdit, kDefaultPlayCount), 1, MostMacroPlayTimes);
    }
    if (SameSettings(macro, m_stored_macro))
        return true;
    if (!StoreMacroChange(macroId, [this, macroId, &macro] { return m_database.UpdateMacro(macroId, macro); })) {
        // A refused store leaves the page on what is stored.
        ShowStoredMacro();
        return false;
    }
    if (m_shown_macro == macroId)
        m_stored_macro = macro;
    return true;
}

std::vector<MacroEventRow> DeviceMainDlg::ShownMacroEvents()
{
    std::vector<MacroEventRow> rows;
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return rows;
    for (const DUI::RecordItem& record : records->GetRecordItems()) {
        MacroEventRow row;
        row.macro_id = m_shown_macro;
        row.type = record.type;
        row.record_index = static_cast<int>(rows.size());
        row.value = record.value;
        row.delay_time = record.timeStamp;
        row.desc = record.text;
        rows.push_back(row);
    }
    return rows;
}

bool DeviceMainDlg::SaveMacroEvents(LeadingDelays leading, bool* held)
{
    const int macroId = m_shown_macro;
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return false;
    if (macroId <= 0) {
        ShowNoMacro();
        return false;
    }
    std::vector<MacroEventRow> rows = ShownMacroEvents();
    // The mouse waits only after a key or button: the page never shows a wait before the first one.
    if (const int first = static_cast<int>(LeadingMacroDelays(rows)); first > 0) {
        if (leading == LeadingDelays::Refused) {
            ShowStoredMacro();
            ShowMacroMessage(LeadingDelayText, EventsCaptionText);
            return false;
        }
        const int selected = records->GetCurSel();
        for (int i = 0; i < first; ++i)
            records->DeleteItem(0);
        records->SetCurSel(selected >= first ? selected - first : -1);
        if (selected >= 0 && selected < first)
            ShowEventEditor(0);
        rows = ShownMacroEvents();
    }
    // The mouse would hold a key or a button that a move put before its press, or took from behind it; or the list
    // would show a release of what is not down, which the mouse skips.
    const int unpaired = !PressesLeftHeld(rows).empty() ? PressLeftHeldText
        : !ReleasesWithoutPress(rows).empty()           ? ReleaseNotDownText
                                                        : 0;
    if (unpaired != 0) {
        ShowStoredMacro();
        ShowMacroMessage(unpaired, EventsCaptionText);
        return false;
    }
    if (SameEvents(rows, m_stored_events))
        return true;
    // The mouse waits after an event no longer than one entry holds: the page never shows a longer wait.
    if (EncodeMacroForDevice(rows).result == MacroEncoding::Result::DelayTooLong) {
        ShowStoredMacro();
        ShowMacroMessage(WaitTooLongText, EventsCaptionText);
        return false;
    }
    if (StoreMacroChange(
            macroId, [this, macroId, &rows] { return m_database.ReplaceMacroEvents(macroId, rows); }, nullptr, held)) {
        if (m_shown_macro == macroId)
            m_stored_events = std::move(rows);
        return true;
    }
    WriteLog(kLogLevel, "The events of macro %d were not stored", macroId);
    if (!held || !*held)
        ShowStoredMacro();
    return false;
}

// A key of the current profile that plays the macro takes the change as its assignment did: the mouse never
// keeps the macro as it was. Whether one does is read with the change: keys that could not be read fail the store
// rather than pass for none.
bool DeviceMainDlg::StoreMacroChange(int macroId, const std::function<bool()>& writes, bool* played, bool* held)
{
    const int profile = m_profile;
    bool sent = false;
    const bool stored = StoreWhole(
        LostMacroChangeText(ListedMacroName(macroId)),
        [&] {
            const std::optional<bool> keysPlayIt = MacroPlayedByKeys(profile, macroId);
            sent = keysPlayIt.value_or(false);
            return keysPlayIt && writes() && (!sent || m_database.MarkPending(static_cast<int>(TaskCode::WriteKeys)));
        },
        held);
    if (!stored)
        return false;
    if (sent) {
        MarkMacroEdited(macroId);
        QueueTask(TaskCode::WriteKeys);
    }
    if (played)
        *played = sent;
    return true;
}

std::optional<bool> DeviceMainDlg::MacroPlayedByKeys(int profile, int macroId)
{
    std::vector<KeyRow*> keys;
    const bool complete = m_database.ListKeys(profile, keys).Found();
    const bool played = std::any_of(keys.begin(), keys.end(),
        [macroId](const KeyRow* key) { return key->macro_type == kMacroFunction && key->macro_value == macroId; });
    FreeRows(keys);
    if (!complete)
        return std::nullopt;
    return played;
}

CString DeviceMainDlg::ListedMacroName(int macroId)
{
    for (int row = 0; m_macro_list && row < m_macro_list->GetItemCount(); ++row) {
        if (static_cast<int>(m_macro_list->GetItemData(row)) == macroId)
            return m_macro_list->GetItemText(row);
    }
    return CString();
}

int DeviceMainDlg::NewMacro()
{
    if (!m_macro_list)
        return 1;
    CString name;
    name.Format(L"%s %d", LanguageText(kMacroCustomWordId).GetString(), m_macro_list->GetItemCount() + 1);
    int macroId = 0;
    if (!StoreWhole(LostMacroChangeText(name), [this, &name, &macroId] {
            macroId = m_database.AddMacro(name);
            return macroId > 0;
        }))
        return 1;
    if (m_macro_combo)
        m_macro_combo->AddItem(name, macroId, nullptr, Gdiplus::Color(0));
    m_macro_list->AddString(name, macroId, -1);
    m_macro_list->SetCurSel(m_macro_list->GetItemCount() - 1);
    ShowMacro(macroId);
    return 1;
}

int DeviceMainDlg::DeleteMacro()
{
    const int row = m_macro_list ? m_macro_list->GetCurSel() : -1;
    if (row < 0)
        return 0;
    const int macroId = static_cast<int>(m_macro_list->GetItemData(row));
    if (macroId <= 0)
        return 1;
    // The keys that play the macro go back to their defaults with it; the current profile's reach the mouse.
    bool played = false;
    if (!StoreMacroChange(
            macroId, [this, macroId] { return m_database.DeleteMacro(macroId); }, &played))
        return 1;
    m_macro_list->DeleteItem(row);
    m_macro_list->SetCurSel(row - 1);
    if (m_macro_combo) {
        m_macro_combo->DeleteItem(row);
        ShowCurrentKeyMacro();
    }
    // The page shows the macro now selected: its events must not be saved over by those of another.
    if (row > 0)
        ShowMacro(static_cast<int>(m_macro_list->GetItemData(row - 1)));
    else
        ShowNoMacro();
    if (played)
        RefreshKeyPage();
    return 1;
}
