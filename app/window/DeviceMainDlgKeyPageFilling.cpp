#include "app/window/DeviceMainDlg.h"

#include "app/config/ModelDefinition.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/KeyFunctionName.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroNames.h"
#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "ui/core/MControlFont.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

constexpr const wchar_t* kDefaultFireInterval = L"5";
constexpr const wchar_t* kDefaultFireCount = L"1";
constexpr int kOnlyLeftClickTextId = 175;
constexpr int kLeftClickQuestionId = 176;
constexpr int kLeftClickCaptionId = 177;
constexpr int kKeyNotChangedTextId = 1084;

void SetShown(DUI::MControl* control, int show)
{
    if (control)
        control->SetVisible(show);
}

bool IsLeftClick(const KeyRow& row)
{
    return row.macro_type == kMouseFunction && row.macro_value == KeyPageId::LeftClickValue;
}

// A model default's text: its description is a language id.
CString DefaultText(const KeyRow& row) { return LanguageText(_wtoi(row.macro_desc.GetString())); }

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

}

// What the key plays, made from the numbers the mouse is sent and the macro's name as it is now: the text the row
// was stored with may be a file's, or a macro's earlier name.
CString DeviceMainDlg::FormatKeyFunction(const KeyRow& row, const std::map<int, CString>& macroNames)
{
    if (row.macro_type != kMacroFunction)
        return KeyFunctionName(row);
    const auto macro = macroNames.find(row.macro_value);
    return macro != macroNames.end() ? LocalizeMacroName(macro->second) : CString();
}

// A macro's name that could not be read shows no text, told.
CString DeviceMainDlg::FormatKeyFunction(const KeyRow& row)
{
    if (row.macro_type != kMacroFunction)
        return KeyFunctionName(row);
    MacroRow macro;
    const StoreRead read = ReadStored([this, &row, &macro] { return m_database.GetMacro(row.macro_value, macro); });
    TellUnread(read);
    return read.Found() ? LocalizeMacroName(macro.name) : CString();
}

void DeviceMainDlg::ShowKeyText(int keyCode, const CString& text)
{
    if (m_key_list)
        m_key_list->SetItemKeyDesc(keyCode, text);
    if (m_key_callouts)
        m_key_callouts->SetKeyText(keyCode, text);
}

void DeviceMainDlg::ShowDefaultKeyTexts(std::optional<int> keyCode)
{
    for (const KeyRow& key : m_default_keys) {
        if (!keyCode || key.key_code == *keyCode)
            ShowKeyText(key.key_code, DefaultText(key));
    }
}

void DeviceMainDlg::SelectKeyRow(int index)
{
    if (m_key_list)
        m_key_list->SetSelectItem(index);
    if (m_key_callouts)
        m_key_callouts->SetSelectItem(index);
    if (m_key_name_text && m_key_list)
        m_key_name_text->SetTitle(m_key_list->GetItemKeyName(index));
}

// The key the user chose stays chosen: a refill after a read must not turn the next change to another key.
void DeviceMainDlg::RefreshKeyPage()
{
    const int index = m_key_list ? std::max(m_key_list->GetSelectItem(), 0) : 0;
    m_current_key = m_key_list ? m_key_list->GetItemKeyValue(index) : 0;
    SelectKeyRow(index);
    const int profile = m_profile;
    std::vector<KeyRow*> rows;
    std::vector<MacroRow*> macros;
    const StoreRead read = ReadStored([this, profile, &rows, &macros] {
        const StoreRead keys = m_database.ListKeys(profile, rows);
        return keys.Found() ? m_database.ListMacros(macros) : keys;
    });
    std::map<int, CString> macroNames;
    for (const MacroRow* macro : macros)
        macroNames.emplace(macro->macro_id, macro->name);
    // Assignments that could not be read show no text: never the defaults a key may not hold.
    if (read.Found()) {
        ShowDefaultKeyTexts(std::nullopt);
        for (const KeyRow* row : rows)
            ShowKeyText(row->key_code, FormatKeyFunction(*row, macroNames));
    } else {
        ShowNoKeyTexts();
    }
    FreeRows(rows);
    FreeRows(macros);
    TellUnread(read);
    ShowCurrentKeyFunction();
}

void DeviceMainDlg::ShowNoKeyTexts()
{
    for (const KeyRow& key : m_default_keys)
        ShowKeyText(key.key_code, CString());
}

// A key without a row of the profile holds its model default; none, told, when its row could not be read.
std::optional<KeyRow> DeviceMainDlg::CurrentKeyAssignment()
{
    StoreRead read = StoreRead::NoRow();
    const std::optional<KeyRow> row = ReadCurrentKey(read);
    TellUnread(read);
    return row;
}

// A change of the key needs what it holds: one that cannot be read is not made, and said so each time.
std::optional<KeyRow> DeviceMainDlg::KeyAssignmentToChange() { return KeyToChange(m_current_key); }

std::optional<KeyRow> DeviceMainDlg::KeyToChange(int key)
{
    StoreRead read = StoreRead::NoRow();
    const std::optional<KeyRow> row = ReadKey(key, read);
    if (read.Failed())
        m_notices.ReportEachTime(
            FillPlaces(LanguageText(kKeyNotChangedTextId), StoreReasonText(read.Problem()), CString()));
    return row;
}

std::optional<KeyRow> DeviceMainDlg::ReadCurrentKey(StoreRead& read) { return ReadKey(m_current_key, read); }

std::optional<KeyRow> DeviceMainDlg::ReadKey(int key, StoreRead& read)
{
    const int profile = m_profile;
    KeyRow row;
    read = ReadStored([this, profile, key, &row] { return m_database.GetKey(profile, key, row); });
    if (read.Found())
        return row;
    if (read.Failed())
        return std::nullopt;
    const auto model = std::find_if(
        m_default_keys.begin(), m_default_keys.end(), [key](const KeyRow& entry) { return entry.key_code == key; });
    return model != m_default_keys.end() ? *model : KeyRow();
}

void DeviceMainDlg::ShowCurrentKeyMacro()
{
    if (!m_macro_combo)
        return;
    const std::optional<KeyRow> row = CurrentKeyAssignment();
    if (!row || row->macro_type != kMacroFunction || !m_macro_combo->SelectData(row->macro_value))
        m_macro_combo->SetCurSel(-1);
}

void DeviceMainDlg::ShowCurrentKeyFunction()
{
    ShowKeyComboPanel(0);
    ShowFireKeyPanel(0);
    const std::optional<KeyRow> row = CurrentKeyAssignment();
    ShowFunctionBoxes(row);
    if (row && row->macro_type == kFireKey)
        OpenFireKeyPanel(*row);
}

// The panel opens on the numbers the key holds: a Save that nobody changed writes them again, not the defaults.
void DeviceMainDlg::OpenFireKeyPanel(const KeyRow& row)
{
    ShowFireKeyPanel(1);
    if (row.macro_type != kFireKey || !m_fire_interval_edit || !m_fire_count_edit)
        return;
    m_fire_interval_edit->SetTitle(Number(row.macro_value));
    m_fire_count_edit->SetTitle(Number(row.macro_value2));
}

// Each box shows the assignment where it belongs, and the others nothing: no box keeps what another key or a default
// item left in it. The box or button of the assignment's kind is the checked one of the group; none is for an
// assignment that could not be read.
void DeviceMainDlg::ShowFunctionBoxes(const std::optional<KeyRow>& assignment)
{
    if (!m_mouse_function_combo)
        return;
    m_shown_assignment = assignment;
    DUI::MComboBox* const boxes[] = { m_mouse_function_combo, m_multimedia_combo, m_macro_combo, m_shortcut_combo,
        m_dpi_function_combo, m_special_combo };
    for (DUI::MComboBox* box : boxes) {
        if (box)
            box->SetCurSel(-1);
    }
    if (!assignment) {
        m_mouse_function_combo->SetControlCheck(0);
        m_mouse_function_combo->ResetGroupCheck();
        return;
    }
    const KeyRow& row = *assignment;
    DUI::MComboBox2* combo = m_mouse_function_combo;
    DUI::MButton2* button = nullptr;
    switch (row.macro_type) {
    case kMultimediaFunction:
        combo = m_multimedia_combo;
        break;
    case kMacroFunction:
        combo = dynamic_cast<DUI::MComboBox2*>(m_macro_combo);
        break;
    case kSystemShortcut:
        combo = m_shortcut_combo;
        break;
    case kDpiFunction:
        combo = m_dpi_function_combo;
        break;
    case kSpecialFunction:
        combo = m_special_combo;
        break;
    case kKeyCombination:
        button = m_combo_key_button;
        break;
    case kDisabledKey:
        button = m_disable_key_button;
        break;
    case kFireKey:
        button = m_fire_key_button;
        break;
    default:
        break;
    }
    if (button) {
        button->SetCheck(1);
        return;
    }
    if (!combo)
        return;
    combo->SetCheck(1);
    combo->SelectData(row.macro_value);
}

bool DeviceMainDlg::SaveCurrentKey(KeyRow& row)
{
    row.profile = m_profile;
    row.fn_layer = 0;
    row.key_code = m_current_key;
    int id = 0;
    if (!StoreChange(TaskCode::WriteKeys, [this, &row, &id] { return m_database.StoreKey(row, &id); })) {
        ShowFunctionBoxes(m_shown_assignment);
        return false;
    }
    if (id > 0)
        ShowKeyText(row.key_code, FormatKeyFunction(row));
    // The boxes show what the key now holds, not what it held before.
    ShowFunctionBoxes(CurrentKeyAssignment());
    return true;
}

std::optional<bool> DeviceMainDlg::IsLeftClickKey(int key)
{
    const std::optional<KeyRow> row = KeyToChange(key);
    return row ? std::optional<bool>(IsLeftClick(*row)) : std::nullopt;
}

// A refused change leaves the function pane showing what the key still holds, not what was clicked. Keys that could
// not be read refuse it: the last left click is never given away unseen.
bool DeviceMainDlg::ConfirmLeftClickChange(bool newIsLeftClick)
{
    if (newIsLeftClick)
        return true;
    const std::optional<bool> leftClick = IsLeftClickKey(m_current_key);
    if (!leftClick) {
        ShowFunctionBoxes(m_shown_assignment);
        return false;
    }
    if (!*leftClick)
        return true;
    const CString caption = LanguageText(kLeftClickCaptionId);
    for (const KeyRow& key : m_default_keys) {
        if (key.key_code == m_current_key)
            continue;
        const std::optional<bool> other = IsLeftClickKey(key.key_code);
        if (!other) {
            ShowFunctionBoxes(m_shown_assignment);
            return false;
        }
        if (*other) {
            if (ShowMessageBox(GetSafeHwnd(), LanguageText(kLeftClickQuestionId), caption, CUIMessageBox::kTwoButtons)
                != IDCANCEL)
                return true;
            ShowCurrentKeyFunction();
            return false;
        }
    }
    ShowMessageBox(GetSafeHwnd(), LanguageText(kOnlyLeftClickTextId), caption, CUIMessageBox::kOneButton);
    ShowCurrentKeyFunction();
    return false;
}

// Shown or hidden, the panel's modifiers are left unchecked.
void DeviceMainDlg::ShowKeyComboPanel(int show)
{
    for (DUI::MControlFont* control :
        { m_combo_panel, m_combo_caption, m_capture_edit, m_combo_save_button, m_combo_close_button })
        SetShown(control, show);
    if (m_capture_edit)
        m_capture_edit->OnFocus(0);
    for (DUI::MButton3* modifier : m_modifier_buttons) {
        SetShown(modifier, show);
        if (modifier)
            modifier->SetCheck(0);
    }
    m_capture_typed_modifiers = 0;
}

// Shown or hidden, the panel's numbers start from their defaults.
void DeviceMainDlg::ShowFireKeyPanel(int show)
{
    for (DUI::MControlFont* control : { m_fire_panel, m_fire_caption, m_fire_count_label, m_fire_count_edit,
             m_fire_interval_label, m_fire_interval_edit, m_fire_note, m_fire_save_button, m_fire_close_button })
        SetShown(control, show);
    for (DUI::MControl* edit : { m_fire_count_edit, m_fire_interval_edit }) {
        if (edit)
            edit->OnFocus(0);
    }
    if (m_fire_interval_edit)
        m_fire_interval_edit->SetTitle(kDefaultFireInterval);
    if (m_fire_count_edit)
        m_fire_count_edit->SetTitle(kDefaultFireCount);
}

void DeviceMainDlg::ShowModelKeys(const std::vector<ModelKey>& keys)
{
    if (!m_key_list || !m_key_callouts)
        return;
    m_key_list->DeleteAllItems();
    m_key_callouts->DeleteAllItems();
    for (const ModelKey& key : keys) {
        const CString name = LanguageText(key.nameId);
        m_key_callouts->AddItem(name, key.keyValue, key.direction, key.lineStart, key.lineEnd);
        m_key_list->AddItem(name, LanguageText(key.descriptionId), key.keyValue);
    }
    m_key_list->SetSelectItem(0);
    m_key_callouts->SetSelectItem(0);
}
