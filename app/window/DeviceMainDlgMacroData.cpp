#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/window/MacroDisplayName.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MainWindowControls.h"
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
    return m_recording || renaming || capturingEventKey;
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
    m_database.ListMacros(macros);
    if (macros.empty() || !m_macro_list) {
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

void DeviceMainDlg::ShowMacro(int macroId)
{
    if (macroId <= 0)
        return ShowNoMacro();
    m_shown_macro = macroId;
    MacroRow macro;
    m_database.GetMacro(macroId, macro);
    ShowMacroSettings(macro);
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return;
    records->DeleteAllItems();
    std::vector<MacroEventRow*> events;
    m_database.ListMacroEvents(macroId, events);
    for (size_t i = LeadingMacroDelays(events); i < events.size(); ++i)
        records->AddString(MacroEventText(events[i]->type, events[i]->value), events[i]->type, events[i]->value,
            events[i]->delay_time);
    FreeRows(events);
}

// With no macro chosen the boxes show what a new macro starts with: nothing of a macro that is gone.
void DeviceMainDlg::ShowNoMacro()
{
    m_shown_macro = 0;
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
    // The fixed delay a macro plays with, or the one it gets when the fixed delay is chosen.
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

int DeviceMainDlg::SaveMacroSettings()
{
    const int macroId = m_shown_macro;
    // With no macro the boxes keep showing what a new macro starts with: nothing took the edit.
    if (macroId <= 0) {
        ShowNoMacro();
        return 0;
    }
    MacroRow stored;
    m_database.GetMacro(macroId, stored);
    MacroRow macro = stored;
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
    // A refused store leaves the page on what is stored.
    if (!SameSettings(macro, stored)
        && !StoreMacroChange(macroId, [this, macroId, &macro] { return m_database.UpdateMacro(macroId, macro); }))
        ShowMacro(macroId);
    return 1;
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

bool DeviceMainDlg::SaveMacroEvents(LeadingDelays leading)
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
            ShowMacro(macroId);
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
        ShowMacro(macroId);
        ShowMacroMessage(unpaired, EventsCaptionText);
        return false;
    }
    if (StoredEventsAre(macroId, rows))
        return true;
    // The mouse waits after an event no longer than one entry holds: the page never shows a longer wait.
    if (EncodeMacroForDevice(rows).result == MacroEncoding::Result::DelayTooLong) {
        ShowMacro(macroId);
        ShowMacroMessage(WaitTooLongText, EventsCaptionText);
        return false;
    }
    if (StoreMacroChange(macroId, [this, macroId, &rows] { return m_database.ReplaceMacroEvents(macroId, rows); }))
        return true;
    WriteLog(kLogLevel, "The events of macro %d were not stored", macroId);
    ShowMacro(macroId);
    return false;
}

bool DeviceMainDlg::StoredEventsAre(int macroId, const std::vector<MacroEventRow>& rows)
{
    std::vector<MacroEventRow*> stored;
    m_database.ListMacroEvents(macroId, stored);
    const bool same = std::equal(rows.begin(), rows.end(), stored.begin(), stored.end(),
        [](const MacroEventRow& row, const MacroEventRow* kept) {
            return row.type == kept->type && row.value == kept->value && row.delay_time == kept->delay_time
                && row.desc == kept->desc;
        });
    FreeRows(stored);
    return same;
}

// A key of the current profile that plays the macro takes the change as its assignment did: the mouse never
// keeps the macro as it was. A store that was refused is told.
bool DeviceMainDlg::StoreMacroChange(int macroId, const std::function<bool()>& writes)
{
    if (!MacroPlayedByKeys(macroId)) {
        if (writes())
            return true;
        TellStoreProblem();
        return false;
    }
    if (!StoreChange(TaskCode::WriteKeys, writes))
        return false;
    MarkMacroEdited(macroId);
    QueueTask(TaskCode::WriteKeys);
    return true;
}

bool DeviceMainDlg::MacroPlayedByKeys(int macroId)
{
    std::vector<KeyRow*> keys;
    m_database.ListKeys(m_profile, keys);
    const bool played = std::any_of(keys.begin(), keys.end(),
        [macroId](const KeyRow* key) { return key->macro_type == kMacroFunction && key->macro_value == macroId; });
    FreeRows(keys);
    return played;
}

int DeviceMainDlg::NewMacro()
{
    if (!m_macro_list)
        return 1;
    CString name;
    name.Format(L"%s %d", LanguageText(kMacroCustomWordId).GetString(), m_macro_list->GetItemCount() + 1);
    const int macroId = m_database.AddMacro(name);
    if (macroId <= 0)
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
    const bool played = MacroPlayedByKeys(macroId);
    if (!StoreMacroChange(macroId, [this, macroId] { return m_database.DeleteMacro(macroId); }))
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
