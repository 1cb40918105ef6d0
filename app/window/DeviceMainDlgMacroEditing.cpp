/*
 * Turns notifications from the macro page's lists, edits, radios and buttons, and the choices of
 * three popup menus, into changes of macros and their events. OnMacroPageMessage dispatches by
 * control id, while a popup opened through ShowMenu is answered in OnMacroMenu, OnRecordListMenu
 * or OnRecordInsertMenu. Event changes are made in the record list first and stored afterwards
 * with SaveMacroEvents, so the list is the working copy. Delay and play settings go through
 * SaveMacroSettings, and names through StoreMacroName. The handlers share the record list's
 * current selection, m_shown_macro and m_stored_macro.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/KeyFunctionType.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/DialogStyle.h"
#include "app/dialogs/RecordEditDlg.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/storage/profiles/NameRule.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroFileMessages.h"
#include "app/window/MacroNames.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MainWindowControls.h"
#include "app/window/UnsentChangeText.h"
#include "platform/base/Time.h"
#include "platform/text/WideNumber.h"
#include "platform/window/WinUser.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MenuWnd.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MacroList.h"

#include <algorithm>
#include <optional>

namespace {

using namespace MacroPageId;

static_assert(DUI::MacroList::NameLimit == LongestMacroName, "a rename takes the names a macro may have");
static_assert(LongestMacroDelay == kLongestMacroDelay, "a macro holds no delay longer than the mouse waits");
static_assert(ShortestMacroDelay == kShortestMacroDelay, "a macro holds no delay shorter than the mouse waits");

// Ids of language texts, given to LanguageText for labels or to ShowMacroMessage as text and
// caption.
constexpr int kInsertCaptionId = 368;
constexpr int kFixedDelayNameId = 363;
constexpr int kPlayCountNameId = 367;
constexpr int kMacroListCaptionId = 352;
constexpr int kNameNotTakenTextId = 757;
constexpr int kPressKeyTipId = PressKeyTipText;
constexpr int kMouseKindId = MouseEventKindText;
constexpr int kKeyKindId = KeyEventKindText;
constexpr int kDelayKindId = DelayEventKindText;

// The macro list's menu items.
constexpr UINT kImportItem = 101;
constexpr UINT kExportItem = 102;
constexpr UINT kImportAllItem = 105;
constexpr UINT kExportAllItem = 106;
// The insert menu's items.
constexpr UINT kInsertKeyItem = 101;
// Item numbers repeat between the menus: 101 is an import, a key insertion or a move up. Each menu
// has its own window message, and that message decides which handler reads the number.
constexpr UINT kInsertDelayItem = 103;
constexpr UINT kInsertLeftItem = 105;
constexpr UINT kInsertMiddleItem = 106;
constexpr UINT kInsertRightItem = 107;
// The event list's menu items.
constexpr UINT kMoveTopItem = 100;
constexpr UINT kMoveUpItem = 101;
constexpr UINT kMoveDownItem = 102;
constexpr UINT kMoveBottomItem = 103;

// The kinds of the event editor's first combo (its item data).
constexpr long kMouseKind = MouseEventKind;
constexpr long kKeyKind = KeyEventKind;
constexpr long kDelayKind = DelayEventKind;

// Milliseconds, both for a delay inserted alone and for the one put between an inserted press and
// its release.
constexpr int kInsertedDelay = 50;
constexpr NumberRange kPlayCounts { 1, MostMacroPlayTimes };
constexpr int kKeyNameLimit = 10;

const CPoint kMacroMenuOffset { 2, 2 };
// Places the menu to the left of the cursor: 120 wide and starting 125 to the left, it ends 5
// before the cursor.
const CPoint kRecordMenuOffset { -125, 2 };
// How far above the insert button's top edge its menu starts. The value is fixed, so adding items
// to that menu means looking at it again.
constexpr int kInsertMenuRise = 140;
constexpr int kMacroMenuWidth = 150;
constexpr int kRecordMenuWidth = 120;
constexpr int kInsertMenuWidth = 170;

// Joins the two numberings of a mouse button: comboData is the item data in the editor's button
// combo, bit is the value stored in a macro event. They do not run in parallel: combo data 3 is
// bit 2, but combo data 2 is bit 4.
struct MouseButton {
    long comboData;
    int bit;
};
constexpr MouseButton kMouseButtons[] = {
    { 1, 1 },
    { 3, 2 },
    { 2, 4 },
    { 5, 16 },
    { 6, 8 },
};

// The insert menu's clicks: the item, its language text and the button bit.
struct ClickItem {
    UINT item;
    int textId;
    int bit;
};
// ShowInsertMenu reads these entries by index 0 to 2 and in this order, so their order is the
// menu's order. The bits are those of kMouseButtons.
constexpr ClickItem kClickItems[]
    = { { kInsertLeftItem, 396, 1 }, { kInsertMiddleItem, 399, 4 }, { kInsertRightItem, 405, 2 } };

// Gives a pointer into the static table, which the caller does not own, or null when no button has
// the bit.
const MouseButton* ButtonOfBit(int bit)
{
    const auto found = std::find_if(
        std::begin(kMouseButtons), std::end(kMouseButtons), [bit](const auto& b) { return b.bit == bit; });
    return found == std::end(kMouseButtons) ? nullptr : found;
}

// The chosen event of the kind (a key's or a button's press or release) and the event it pairs with take the new key
// or button together, each keeping its direction: the macro never presses one key and releases another.
bool SetPairedEvents(DUI::CRecordList& records, int selected, int press, int release, int value)
{
    CString text;
    int type = 0;
    int old = 0;
    int stamp = 0;
    // The chosen record's type is checked before anything is written: a delay, or an event of the
    // other kind, gives false and leaves the list as it was, and callers then skip the save.
    records.GetRecordInfo(selected, text, type, old, stamp);
    if (type != press && type != release)
        return false;
    // Both indexes are worked out before the loop changes a record, so rewriting the first cannot
    // influence which partner is found. A negative partner means there is none, and the chosen
    // event changes alone.
    for (int index : { selected, records.GetPairedRecord(selected) }) {
        if (index < 0)
            continue;
        // Read again for each index, because the type and stamp must be the record's own. Changing
        // a pair from key 65 to 66 leaves one record a press of 66 and the other a release of 66,
        // each with its old stamp.
        records.GetRecordInfo(index, text, type, old, stamp);
        records.SetRecordInfo(index, MacroEventText(type, value), type, value, stamp);
    }
    return true;
}

CString DelayText(int milliseconds)
{
    CString text;
    text.Format(L"%d ms", milliseconds);
    return text;
}

// Screen coordinates: with the cursor at (600, 300), the record menu's offset gives (475, 302).
CPoint CursorOffset(CPoint offset)
{
    POINT cursor {};
    GetCursorPos(&cursor);
    return CPoint(cursor.x + offset.x, cursor.y + offset.y);
}

// A menu whose window could not be created is deleted here and nothing is shown. Once created, no
// pointer to it is kept in this code, and the chosen item reaches the dialog through the given
// message.
void ShowMenu(HWND owner, CPoint at, UINT message, int width, std::initializer_list<std::pair<CString, UINT>> items)
{
    auto* menu = new DUI::MenuWnd(nullptr);
    if (!menu->Create(owner, at, message, width)) {
        delete menu;
        return;
    }
    for (const auto& [text, id] : items)
        menu->AddMenu(text, id, CString(), 0, -1);
    menu->ShowWindow(SW_SHOW);
}

// The radio that takes a number enables its edit, starting from the default number; the others disable it.
void FollowNumberRadio(DUI::MEdit* edit, bool takesNumber, const wchar_t* defaultNumber)
{
    if (!edit)
        return;
    // Choosing the number radio puts the default in again, replacing what the box held. The other
    // radios leave the text alone and just disable the box.
    if (takesNumber)
        edit->SetTitle(defaultNumber);
    edit->SetEnabled(takesNumber);
}

}

// Works in two stages. The lists and edits come first because they tell several notification codes
// apart, and the rest reacts to NotifyActionDone alone. A new control that needs other codes
// belongs in the first switch, since the second is not reached with them.
int DeviceMainDlg::OnMacroPageMessage(UINT id, UINT code)
{
    const bool done = code == DUI::NotifyActionDone;
    const bool ended = code == DUI::NotifyEditEnded;
    switch (id) {
    case MacroListId:
        return OnMacroListNotify(code);
    case RecordListId:
        return OnRecordListNotify(code);
    case EventValueEdit:
        return OnEventValueEdit(code);
    // The two number edits answer every notification as handled; only the end of an edit clamps and stores.
    case FixedDelayEdit:
        return ended ? OnFixedDelayEnded() : 1;
    case PlayCountEdit:
        return ended ? OnPlayCountEnded() : 1;
    default:
        break;
    }
    // Other codes from buttons, radios and combos are answered 0, as unhandled.
    if (!done)
        return 0;
    switch (id) {
    case NewMacroButton:
        return NewMacro();
    case DeleteButton:
        return DeleteMacro();
    case InsertButton:
        return ShowInsertMenu();
    case DeleteEventButton:
        return DeleteMacroEvent();
    case ClearButton:
        return ClearMacroEvents();
    case RecordButton:
        return ToggleMacroRecording();
    case NoDelayRadio:
    case RealDelayRadio:
    case FixedDelayRadio:
        return OnDelayTypeRadio(id);
    case PlayType1Radio:
    case PlayType2Radio:
    case PlayCountRadio:
        return OnPlayTypeRadio(id);
    case EventKindCombo:
        return OnEventKindCombo();
    case EventButtonCombo:
        return OnEventButtonCombo();
    case MoveUpButton:
        return MoveMacroEventUp();
    case MoveDownButton:
        return MoveMacroEventDown();
    default:
        return 0;
    }
}

int DeviceMainDlg::OnMacroListNotify(UINT code)
{
    // A missing list counts as no selection, so the branches that test row below 0 may use
    // m_macro_list afterwards without a test of their own.
    const int row = m_macro_list ? m_macro_list->GetCurSel() : -1;
    switch (code) {
    case DUI::MacroList::NotifyRowReleased:
        if (row < 0)
            return 0;
        // The item data holds the macro's id, which is what the store and m_shown_macro use; the
        // row number is just a position in the list.
        ShowMacro(static_cast<int>(m_macro_list->GetItemData(row)));
        return 1;
    case DUI::MacroList::NotifyRightReleased:
        // The selection is shown before the menu opens, because the menu's items carry no macro
        // id.
        ShowSelectedMacro();
        return ShowMacroListMenu();
    case DUI::MacroList::NotifyRenamed: {
        if (row < 0)
            return 0;
        const int macroId = static_cast<int>(m_macro_list->GetItemData(row));
        // The list already holds the typed name when this notification arrives, so a refused
        // rename has to be undone in the row.
        const CString name = m_macro_list->GetItemText(row);
        // The name the row showed before, which the key page's macro choice shows in the same row until a rename is
        // stored.
        const CString shown = m_macro_combo ? m_macro_combo->GetItemText(row) : CString();
        // A name a rename does not give (empty, blanks only), or one the store refused, gives the row the name it
        // showed back: the store's refusal was told, the name's rule is said.
        const bool allowed = IsAllowedMacroName(name);
        // The order matters: a name that breaks the rule never reaches the store, and only that
        // case gets the message below.
        if (!allowed || !StoreMacroName(macroId, shown, name)) {
            m_macro_list->ModifyItemString(row, shown);
            if (!allowed)
                ShowMacroMessage(kNameNotTakenTextId, kMacroListCaptionId);
            RefillIfHeldBack();
            return 0;
        }
        // Changed only after the store succeeded, because until then this row is the source of the
        // old name that a refused rename puts back.
        if (m_macro_combo)
            m_macro_combo->SetItemText(row, name);
        RefillIfHeldBack();
        return 1;
    }
    default:
        return 1;
    }
}

// Exports need a chosen macro; imports do not: a backup of every macro restores into an empty list.
int DeviceMainDlg::ShowMacroListMenu()
{
    const CPoint at = CursorOffset(kMacroMenuOffset);
    if (m_macro_list && m_macro_list->GetCurSel() >= 0)
        ShowMenu(GetSafeHwnd(), at, WM_MACROMENU, kMacroMenuWidth,
            { { LanguageText(ImportText), kImportItem }, { LanguageText(ExportText), kExportItem },
                { LanguageText(ImportAllText), kImportAllItem }, { LanguageText(ExportAllText), kExportAllItem } });
    else
        ShowMenu(GetSafeHwnd(), at, WM_MACROMENU, kMacroMenuWidth,
            { { LanguageText(ImportText), kImportItem }, { LanguageText(ImportAllText), kImportAllItem } });
    return 1;
}

// The macro and the current profile's keys that play it take the new name together; other profiles keep theirs.
bool DeviceMainDlg::StoreMacroName(int macroId, const CString& shownName, const CString& name)
{
    // The profile is read once, so that listing the keys and writing their descriptions concern
    // the same one.
    const int profile = m_profile;
    std::vector<int> playing;
    // The lambda stops with false at the first step that fails. It collects the affected key codes
    // in playing, which is declared outside so that the key page can be updated after the store
    // has succeeded.
    const bool stored = StoreWhole(LostMacroChangeText(shownName), [&] {
        std::vector<KeyRow*> keys;
        const bool complete = m_database.ListKeys(profile, keys).Found();
        for (const KeyRow* key : keys) {
            // Both fields must match: macro_value names a macro only when the key's function is
            // the macro function.
            if (key->macro_type == kMacroFunction && key->macro_value == macroId)
                playing.push_back(key->key_code);
        }
        // Freed before the check for completeness, so that the rows of a listing that broke off
        // are released too. The key codes were copied out beforehand, and no row may be used from
        // here on.
        FreeRows(keys);
        if (!complete)
            return false;
        for (int keyCode : playing) {
            if (!m_database.SetKeyMacroDesc(profile, keyCode, name))
                return false;
        }
        return m_database.RenameMacro(macroId, name);
    });
    if (!stored)
        return false;
    // m_stored_macro describes the shown macro, so renaming another one must not touch it.
    if (m_shown_macro == macroId)
        m_stored_macro.name = name;
    // The database receives the name as typed; the localized form is for display.
    for (int keyCode : playing)
        ShowKeyText(keyCode, LocalizeMacroName(name));
    return true;
}

int DeviceMainDlg::OnMacroMenu(LPARAM item)
{
    switch (item) {
    case kImportItem:
        ImportMacro();
        break;
    case kExportItem:
        ExportMacro();
        break;
    case kImportAllItem:
        ImportAllMacros();
        break;
    case kExportAllItem:
        ExportAllMacros();
        break;
    default:
        break;
    }
    return 1;
}

int DeviceMainDlg::OnRecordListNotify(UINT code)
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return 0;
    const int selected = records->GetCurSel();
    // The rows draw no button of their own: the right button opens their menu. An open editor follows the record it
    // selected, so that no edit lands in another.
    if (code == DUI::NotifySecondaryArea || code == DUI::CRecordList::NotifyRightReleased) {
        // With no record selected there is nothing to move, so no menu opens.
        if (selected < 0)
            return 1;
        if (EventEditorShown())
            ShowEventInEditor(selected);
        return ShowRecordListMenu();
    }
    if (code != DUI::CRecordList::NotifyReleased)
        return 1;
    if (selected < 0)
        return 0;
    ShowEventInEditor(selected);
    return 1;
}

// Fills the editor from one record of the list: the kind combo gets the event's kind, and the
// value appears either in the edit or in the button combo. Nothing is stored here, which is why it
// also serves to put the old value back after a refused key.
void DeviceMainDlg::ShowEventInEditor(int record)
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return;
    CString text;
    int type = 0;
    int value = 0;
    int stamp = 0;
    records->GetRecordInfo(record, text, type, value, stamp);
    ShowEventEditor(1);
    auto* kind = MacroPageControl<DUI::MComboBox>(m_macro_page, EventKindCombo);
    auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, EventValueEdit);
    auto* buttons = MacroPageControl<DUI::MComboBox>(m_macro_page, EventButtonCombo);
    if (!kind || !edit || !buttons)
        return;
    // Puts back what an event of another kind may have left behind, before the switch sets up the
    // present one.
    buttons->SetVisible(0);
    edit->EnableCharMessage(1);
    edit->SetTitle(L"");
    // The combo is rebuilt with the single kind of this event, so it offers no change from, say, a
    // key to a delay.
    kind->DelAllItems();
    switch (type) {
    case kKeyDownEvent:
    case kKeyUpEvent: {
        kind->AddItem(LanguageText(kKeyKindId), kKeyKind, nullptr, Gdiplus::Color(0));
        kind->SetCurSel(0);
        edit->SetNumberOnly(0);
        // Typed characters are turned off because a key event takes its value from the captured
        // key, not from text.
        edit->EnableCharMessage(0);
        edit->SetLimitText(kKeyNameLimit);
        edit->SetTipInfo(LanguageText(kPressKeyTipId));
        // The record's text is an arrow and two spaces before the key's name.
        const int nameStart = text.Find(L"  ");
        // With the arrow at position 0, the two spaces are found at 1 and the name starts at 3. A
        // text without two spaces is shown whole.
        edit->SetTitle(nameStart < 0 ? text : text.Mid(nameStart + 2));
        break;
    }
    case kButtonDownEvent:
    case kButtonUpEvent:
        kind->AddItem(LanguageText(kMouseKindId), kMouseKind, nullptr, Gdiplus::Color(0));
        kind->SetCurSel(0);
        // The event stores a bit while the combo knows its items by comboData, so the row is
        // searched for: bit 2 selects the item whose data is 3. A bit outside the table leaves the
        // combo's selection unchanged.
        if (const MouseButton* button = ButtonOfBit(value)) {
            for (int i = 0; i < buttons->GetItemCount(); ++i) {
                if (buttons->GetItemData(i) == button->comboData)
                    buttons->SetCurSel(i);
            }
        }
        edit->SetVisible(0);
        buttons->SetVisible(1);
        break;
    case kDelayEvent: {
        kind->AddItem(LanguageText(kDelayKindId), kDelayKind, nullptr, Gdiplus::Color(0));
        kind->SetCurSel(0);
        edit->SetNumberOnly(1);
        edit->SetLimitText(DelayDigits);
        CString number;
        number.Format(L"%d", value);
        edit->SetTitle(number);
        break;
    }
    default:
        break;
    }
}

int DeviceMainDlg::ShowRecordListMenu()
{
    ShowMenu(GetSafeHwnd(), CursorOffset(kRecordMenuOffset), WM_RECORDLISTMENU, kRecordMenuWidth,
        { { LanguageText(400), kMoveTopItem }, { LanguageText(401), kMoveUpItem }, { LanguageText(402), kMoveDownItem },
            { LanguageText(403), kMoveBottomItem } });
    return 1;
}

int DeviceMainDlg::OnRecordListMenu(LPARAM item)
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return 1;
    const int selected = records->GetCurSel();
    bool moved = false;
    // The first record cannot go higher, so moves upwards need a selection of at least 1.
    if (item == kMoveTopItem && selected >= 1) {
        records->MoveTop(selected);
        moved = true;
    } else if (item == kMoveUpItem && selected >= 1) {
        records->SwapItem(selected, selected - 1);
        // SwapItem exchanges the records, and the selection then moves to the event's new row, so
        // that repeating the command carries the same event further.
        records->SetCurSel(selected - 1);
        moved = true;
    } else if (item == kMoveDownItem && selected >= 0) {
        records->SwapItem(selected, selected + 1);
        records->SetCurSel(selected + 1);
        moved = true;
    } else if (item == kMoveBottomItem && selected >= 0) {
        records->MoveBottom(selected);
        moved = true;
    }
    if (moved) {
        records->UpdateControl(1, 0);
        // A move can bring a delay to the top of the list, and so passes LeadingDelays::Refused;
        // edits and deletions use the default argument.
        SaveMacroEvents(LeadingDelays::Refused);
    }
    return 1;
}

// Prepares the input controls for the chosen kind without touching the selected event. That
// changes later, when the value edit ends or a button is chosen.
int DeviceMainDlg::OnEventKindCombo()
{
    auto* kind = MacroPageControl<DUI::MComboBox>(m_macro_page, EventKindCombo);
    auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, EventValueEdit);
    auto* buttons = MacroPageControl<DUI::MComboBox>(m_macro_page, EventButtonCombo);
    if (!kind || !edit || !buttons)
        return 1;
    buttons->SetVisible(0);
    edit->SetVisible(1);
    edit->EnableCharMessage(1);
    edit->SetTitle(L"");
    switch (kind->GetCurData()) {
    case kDelayKind:
        edit->SetLimitText(DelayDigits);
        // The same number as kInsertedDelay, written as text.
        edit->SetTitle(L"50");
        edit->SetNumberOnly(1);
        break;
    case kKeyKind:
        edit->SetLimitText(kKeyNameLimit);
        edit->EnableCharMessage(0);
        edit->SetTipInfo(LanguageText(kPressKeyTipId));
        edit->SetNumberOnly(0);
        break;
    case kMouseKind:
        edit->SetVisible(0);
        buttons->SetVisible(1);
        break;
    default:
        break;
    }
    return 1;
}

// Handles the value edit's whole life. For a key, showing the edit starts the capture and ending
// it stores the captured key; for a delay, the end of the edit takes the typed number.
int DeviceMainDlg::OnEventValueEdit(UINT code)
{
    auto* kind = MacroPageControl<DUI::MComboBox>(m_macro_page, EventKindCombo);
    auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, EventValueEdit);
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!kind || !edit || !records)
        return 1;
    const long eventKind = kind->GetCurData();
    if (code == DUI::NotifyEditShown && eventKind == kKeyKind) {
        StartKeyCapture(kCaptureEventKey);
        edit->SetTitle(L"");
        return 1;
    }
    if (code != DUI::NotifyEditEnded)
        return 1;
    // An edit that ends as its panel closes (another macro shown, a refused edit undone) changes no event.
    const int selected = EventEditorShown() ? records->GetCurSel() : -1;
    if (eventKind == kKeyKind) {
        // The capture ends even when no event is selected, so it cannot go on after its edit has
        // closed. The captured key is read afterwards, so EndKeyCapture has to leave m_capture_vk
        // and m_capture_text in place.
        EndKeyCapture();
        m_capture_mode = 0;
        // Leaving the field without pressing a key fails this test, and the event keeps its key.
        const bool captured = m_capture_vk > 0 && !m_capture_text.IsEmpty();
        int result = 1;
        if (selected < 0) {
            result = 0;
        } else if (captured && !IsPlayableMacroKey(m_capture_vk)) {
            // The field shows the event's key again, which stays.
            ShowEventInEditor(selected);
            ShowMacroMessage(UnplayableKeyText, EventsCaptionText);
        } else if (captured && SetPairedEvents(*records, selected, kKeyDownEvent, kKeyUpEvent, m_capture_vk)) {
            SaveMacroEvents();
        }
        RefillIfHeldBack();
        return result;
    }
    if (eventKind == kDelayKind) {
        if (selected < 0)
            return 0;
        CString text;
        int type = 0;
        int value = 0;
        int stamp = 0;
        // Supplies the stored delay, which the number box takes as its current value, and the
        // stamp, which has to survive the change.
        records->GetRecordInfo(selected, text, type, value, stamp);
        // A delay the store refused leaves the macro shown as stored.
        LeaveNumberBox(
            *edit, NumberBox { EventDelayName(selected), MacroDelayRange, KeptBy::Leaving, value }, [&](int delay) {
                // The record is rewritten before the save because SaveMacroEvents is not handed
                // the new delay. The callback refers to local variables of this method, so it must
                // not be kept beyond this call.
                records->SetRecordInfo(selected, DelayText(delay), type, delay, stamp);
                return SaveMacroEvents();
            });
    }
    return 1;
}

int DeviceMainDlg::OnEventButtonCombo()
{
    auto* buttons = MacroPageControl<DUI::MComboBox>(m_macro_page, EventButtonCombo);
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!buttons || !records)
        return 1;
    const long data = buttons->GetCurData();
    const auto found = std::find_if(std::begin(kMouseButtons), std::end(kMouseButtons),
        [data](const MouseButton& button) { return button.comboData == data; });
    // Combo data 3 becomes bit 2, the value the insert menu's right click uses. Data missing from
    // the table falls back to bit 1, the left button.
    const int bit = found == std::end(kMouseButtons) ? 1 : found->bit;
    const int selected = records->GetCurSel();
    if (selected < 0)
        return 0;
    // A selected delay or key event is left alone and not saved.
    if (SetPairedEvents(*records, selected, kButtonDownEvent, kButtonUpEvent, bit))
        SaveMacroEvents();
    return 1;
}

int DeviceMainDlg::DeleteMacroEvent()
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    const int selected = records ? records->GetCurSel() : -1;
    if (selected < 0)
        return 0;
    // What the list lights goes: a key or button event with the event it pairs with, so that no press is left
    // without its release.
    const int paired = records->GetPairedRecord(selected);
    // The higher index goes first, because deleting a record moves up those below it. With records
    // 2 and 4, removing 4 leaves 2 valid. Without a partner the index is negative, the maximum is
    // the selection itself, and the second deletion is skipped.
    records->DeleteItem(std::max(selected, paired));
    if (paired >= 0)
        records->DeleteItem(std::min(selected, paired));
    // The editor showed the event that is gone.
    ShowEventEditor(0);
    SaveMacroEvents();
    return 1;
}

int DeviceMainDlg::ClearMacroEvents()
{
    if (auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId))
        records->DeleteAllItems();
    // The panel is closed before saving, as its event no longer exists.
    ShowEventEditor(0);
    SaveMacroEvents();
    return 1;
}

// Does the same as kMoveUpItem in OnRecordListMenu, so a change to one belongs in the other as
// well.
int DeviceMainDlg::MoveMacroEventUp()
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    const int selected = records ? records->GetCurSel() : -1;
    if (selected >= 1) {
        records->SwapItem(selected, selected - 1);
        records->SetCurSel(selected - 1);
        records->UpdateControl(1, 0);
        SaveMacroEvents(LeadingDelays::Refused);
    }
    return 1;
}

// The counterpart of kMoveDownItem in OnRecordListMenu, with the same steps in the same order.
int DeviceMainDlg::MoveMacroEventDown()
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    const int selected = records ? records->GetCurSel() : -1;
    if (selected >= 0) {
        records->SwapItem(selected, selected + 1);
        records->SetCurSel(selected + 1);
        records->UpdateControl(1, 0);
        SaveMacroEvents(LeadingDelays::Refused);
    }
    return 1;
}

int DeviceMainDlg::OnDelayTypeRadio(UINT id)
{
    // The box is filled and enabled before the settings are saved, so a switch to a fixed delay
    // starts with 50 in it.
    FollowNumberRadio(MacroPageControl<DUI::MEdit>(m_macro_page, FixedDelayEdit), id == FixedDelayRadio, L"50");
    SaveMacroSettings();
    return 1;
}

int DeviceMainDlg::OnPlayTypeRadio(UINT id)
{
    // Follows the pattern of the delay radios: choosing the counted play type starts again from 1,
    // even if another count stood there before.
    FollowNumberRadio(MacroPageControl<DUI::MEdit>(m_macro_page, PlayCountEdit), id == PlayCountRadio, L"1");
    SaveMacroSettings();
    return 1;
}

// Without a macro shown the box goes back to what a new macro starts with: nothing typed is kept.
int DeviceMainDlg::OnFixedDelayEnded()
{
    auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, FixedDelayEdit);
    if (!edit || m_shown_macro <= 0) {
        SaveMacroSettings();
        return 1;
    }
    // Taken before LeaveNumberBox, which may replace the box's text.
    const CString typed = edit->GetTitle();
    // The box is open only while the macro keeps a fixed delay: it showed the stored one.
    const NumberBox box { LanguageText(kFixedDelayNameId), MacroDelayRange, KeptBy::Leaving,
        TypedNumber(edit->GetOpeningText()) };
    LeaveNumberBox(*edit, box, [this](int) { return SaveMacroSettings(); });
    // When the number kept differs from the one typed, the tooltip shows the kept one. The two are
    // compared as numbers, not as text, and an entry that holds no number gets no tooltip.
    if (HoldsNumber(typed) && TypedNumber(edit->GetTitle()) != TypedNumber(typed))
        edit->SetTooltip(edit->GetTitle());
    return 1;
}

int DeviceMainDlg::OnPlayCountEnded()
{
    auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, PlayCountEdit);
    if (!edit || m_shown_macro <= 0) {
        SaveMacroSettings();
        return 1;
    }
    // The count last stored for the shown macro is the box's current value, and the range starts
    // at 1, so a count of 0 lies outside it.
    LeaveNumberBox(*edit,
        NumberBox { LanguageText(kPlayCountNameId), kPlayCounts, KeptBy::Leaving, m_stored_macro.play_times },
        [this](int) { return SaveMacroSettings(); });
    return 1;
}

int DeviceMainDlg::ShowInsertMenu()
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return 0;
    // As the record button says: an insertion would go into no macro.
    if (m_shown_macro <= 0) {
        ShowMacroMessage(NoMacroText, kInsertCaptionId);
        return 0;
    }
    // An early refusal for a list that is already full. OnRecordInsertMenu checks again, because
    // there the chosen item tells how many records are needed.
    if (records->GetItemCount() >= MostMacroEvents) {
        ShowMacroMessage(ListLimitText, kInsertCaptionId);
        return 0;
    }
    DUI::MControl* insert = m_macro_page->GetControl(InsertButton);
    if (!insert)
        return 0;
    CRect button = insert->GetRect();
    // The control's rectangle is relative to the dialog while the menu is placed on the screen. A
    // button whose top is at 700 on the screen opens the menu at 560.
    ClientToScreen(&button);
    ShowMenu(GetSafeHwnd(), CPoint(button.left, button.top - kInsertMenuRise), WM_RECORDINSERTMENU, kInsertMenuWidth,
        { { LanguageText(kClickItems[0].textId), kClickItems[0].item },
            { LanguageText(kClickItems[1].textId), kClickItems[1].item },
            { LanguageText(kClickItems[2].textId), kClickItems[2].item }, { LanguageText(397), kInsertKeyItem },
            { LanguageText(398), kInsertDelayItem } });
    return 1;
}

int DeviceMainDlg::OnRecordInsertMenu(LPARAM item)
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return 1;
    // The cast keeps the low 32 bits of the tick count, so the stamp wraps after about 49.7 days
    // and can be negative. It should not be relied on as an ever-growing time.
    const int stamp = static_cast<int>(static_cast<DWORD>(GetTickCount64()));
    const int selected = records->GetCurSel();
    // With record 4 selected, offsets 1 to 3 give rows 5, 6 and 7, directly after it. With no
    // selection all three calls get -1, and the order of the calls has to provide the order of the
    // events.
    const auto at = [selected](int offset) { return selected < 0 ? -1 : selected + offset; };
    // A click or a key inserts three records, a delay one: none goes beyond the list's limit.
    const int inserted = item == kInsertDelayItem ? 1 : 3;
    if (records->GetItemCount() + inserted > MostMacroEvents) {
        ShowMacroMessage(ListLimitText, kInsertCaptionId);
        return 1;
    }
    if (item == kInsertDelayItem) {
        // Uses the selected index itself, unlike the press and release below, which start one row
        // after it.
        records->InsertString(selected, DelayText(kInsertedDelay), kDelayEvent, kInsertedDelay, stamp);
        SaveMacroEvents(LeadingDelays::Refused);
        return 1;
    }
    // A pair of events more: refused when the mouse could no longer take the macro.
    if (records->GetEventCount() + 2 > kMaxMacroEntries) {
        ShowMacroMessage(MouseEntriesLimitText, kInsertCaptionId);
        return 1;
    }
    int downType = kButtonDownEvent;
    int upType = kButtonUpEvent;
    int value = 0;
    const auto click = std::find_if(
        std::begin(kClickItems), std::end(kClickItems), [item](const ClickItem& c) { return c.item == item; });
    // For a click the menu item alone gives the value; a key has to be asked for in a dialog.
    if (click != std::end(kClickItems)) {
        value = click->bit;
    } else if (item == kInsertKeyItem) {
        RecordEditDlg dialog(LanguageText(397));
        if (!dialog.Create(GetSafeHwnd(), RecordEditDlg::kWindowName, kDialogStyle, 0,
                CRect(0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight)))
            return 1;
        dialog.CenterWindow(nullptr);
        // Cancelling, or confirming without a key, inserts nothing.
        if (dialog.ShowModal(SW_SHOW) != IDOK || dialog.GetKeyCode() == 0)
            return 1;
        // The same rule as for a key captured in the event editor, so neither way puts an
        // unplayable key into the macro.
        if (!IsPlayableMacroKey(dialog.GetKeyCode())) {
            ShowMacroMessage(UnplayableKeyText, kInsertCaptionId);
            return 1;
        }
        downType = kKeyDownEvent;
        upType = kKeyUpEvent;
        value = dialog.GetKeyCode();
    } else {
        return 1;
    }
    // The three records form one unit: press, 50 ms, release. The press and release share a stamp
    // while the delay gets the next one, and SetPairedEvents keeps these stamps when it later
    // changes the key or button.
    records->InsertString(at(1), MacroEventText(downType, value), downType, value, stamp);
    records->InsertString(at(2), DelayText(kInsertedDelay), kDelayEvent, kInsertedDelay, stamp + 1);
    records->InsertString(at(3), MacroEventText(upType, value), upType, value, stamp);
    SaveMacroEvents();
    return 1;
}
