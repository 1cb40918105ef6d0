#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/KeyCodes.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/keycapture/KeyNames.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/window/KeyCombinationName.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "platform/window/Messages.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/MEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MControlFont.h"
#include "ui/core/PaintManager.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace KeyPageId;

constexpr int kResetQuestionId = 170;
constexpr int kRestoreKeyQuestionId = 682;
constexpr int kResetCaptionId = 171;
constexpr int kRestoreKeyCaptionId = 813;
constexpr int kDisabledValue = 1;
constexpr int kFireCountNameId = 185;
constexpr int kFireIntervalNameId = 186;

// The modifier buttons in the order of their ids.
enum ModifierButton : size_t { CtrlButton, WinButton, AltButton, ShiftButton };

struct Modifier {
    ModifierButton button;
    int bit;
};
constexpr Modifier kModifiers[] = {
    { ShiftButton, CombinationShiftBit },
    { CtrlButton, CombinationCtrlBit },
    { WinButton, CombinationWinBit },
    { AltButton, CombinationAltBit },
};

int ModifierBit(ModifierButton button)
{
    const auto found = std::find_if(std::begin(kModifiers), std::end(kModifiers),
        [button](const Modifier& modifier) { return modifier.button == button; });
    return found != std::end(kModifiers) ? found->bit : 0;
}

}

// A finished click or choice on the key page.
int DeviceMainDlg::OnKeyPageMessage(UINT id)
{
    switch (id) {
    case KeyList:
        return OnKeyListSelected();
    case KeyCallouts:
        return OnMousePictureKeySelected();
    case ResetKeysButton:
        return OnResetKeysClicked();
    case RestoreKeyButton:
        return OnRestoreKeyClicked();
    case MouseFunctionCombo:
    case MultimediaCombo:
    case MacroCombo:
    case ShortcutCombo:
    case DpiFunctionCombo:
    case SpecialCombo:
        return OnKeyFunctionSelected(id);
    case ComboKeyButton:
        return OnComboKeyButtonClicked();
    case ComboCloseButton:
        ShowKeyComboPanel(0);
        return 1;
    case ComboSaveButton:
        return OnComboKeyConfirmed();
    case FireKeyButton:
        return OnFireKeyButtonClicked();
    case FireSaveButton:
        return OnFireKeyConfirmed();
    case FireCloseButton:
        ShowFireKeyPanel(0);
        return 1;
    case DisableKeyButton:
        return OnDisableKeyClicked();
    default:
        if (id < FirstModifierButton || id > LastModifierButton)
            return 0;
        // The modifier buttons toggle their own check; one the user pressed is the user's from then on.
        m_capture_typed_modifiers &= ~ModifierBit(static_cast<ModifierButton>(id - FirstModifierButton));
        ShowKeyCombination();
        return 1;
    }
}

int DeviceMainDlg::OnCaptureEditMessage(UINT code)
{
    if (code == DUI::NotifyEditShown) {
        StartKeyCapture(kCaptureKeyCombination);
        if (m_capture_edit)
            m_capture_edit->SetTitle(L"");
    } else if (code == DUI::NotifyEditEnded) {
        EndKeyCapture();
    }
    return 1;
}

int DeviceMainDlg::StoreAndSendKeys()
{
    QueueTask(TaskCode::WriteKeys);
    ShowSaveWait();
    return 1;
}

void DeviceMainDlg::ShowSelectedKey(int index, int keyValue)
{
    // A number being typed is kept for the key it was typed for.
    EndOpenEdits();
    m_current_key = keyValue;
    if (m_key_name_text && m_key_list)
        m_key_name_text->SetTitle(m_key_list->GetItemKeyName(index));
    ShowCurrentKeyFunction();
}

int DeviceMainDlg::OnKeyListSelected()
{
    if (!m_key_list || !m_key_callouts)
        return 0;
    const int index = m_key_list->GetSelectItem();
    m_key_callouts->SetSelectItem(index);
    ShowSelectedKey(index, m_key_list->GetItemKeyValue(index));
    return 1;
}

int DeviceMainDlg::OnMousePictureKeySelected()
{
    if (!m_key_list || !m_key_callouts)
        return 0;
    const int index = m_key_callouts->GetSelectItem();
    m_key_list->SetSelectItem(index);
    ShowSelectedKey(index, m_key_callouts->GetItemKeyValue(index));
    return 1;
}

bool DeviceMainDlg::ConfirmKeyReset(int questionId)
{
    const int captionId = questionId == kRestoreKeyQuestionId ? kRestoreKeyCaptionId : kResetCaptionId;
    return ShowMessageBox(GetSafeHwnd(), LanguageText(questionId), LanguageText(captionId), CUIMessageBox::kTwoButtons)
        != static_cast<UINT>(IDCANCEL);
}

int DeviceMainDlg::OnResetKeysClicked()
{
    if (!ConfirmKeyReset(kResetQuestionId))
        return 0;
    const int profile = m_profile;
    // The page shows the defaults only once they are stored: a refused reset leaves it on what the keys hold.
    if (!StoreChange(TaskCode::WriteKeys, [this, profile] { return m_database.DeleteKeys(profile); }))
        return 1;
    m_current_key = 0;
    SelectKeyRow(0);
    ShowDefaultKeyTexts(std::nullopt);
    ShowCurrentKeyFunction();
    return StoreAndSendKeys();
}

int DeviceMainDlg::OnRestoreKeyClicked()
{
    // The restore of the selected key asks about that key alone.
    if (!ConfirmKeyReset(kRestoreKeyQuestionId))
        return 0;
    const int key = m_current_key;
    const auto model = std::find_if(
        m_default_keys.begin(), m_default_keys.end(), [key](const KeyRow& entry) { return entry.key_code == key; });
    const bool defaultIsLeftClick
        = model != m_default_keys.end() && model->macro_type == kMouseFunction && model->macro_value == LeftClickValue;
    if (!ConfirmLeftClickChange(defaultIsLeftClick))
        return 0;
    // Both values zero: the key's row goes and the model default stands.
    KeyRow row;
    row.macro_type = kMouseFunction;
    if (!SaveCurrentKey(row))
        return 1;
    ShowDefaultKeyTexts(key);
    ShowCurrentKeyFunction();
    return StoreAndSendKeys();
}

int DeviceMainDlg::OnKeyFunctionSelected(UINT comboId)
{
    struct FunctionCombo {
        DUI::MComboBox* combo;
        KeyFunctionType type;
    };
    FunctionCombo chosen {};
    switch (comboId) {
    case MouseFunctionCombo:
        chosen = { m_mouse_function_combo, kMouseFunction };
        break;
    case MultimediaCombo:
        chosen = { m_multimedia_combo, kMultimediaFunction };
        break;
    case MacroCombo:
        chosen = { m_macro_combo, kMacroFunction };
        break;
    case ShortcutCombo:
        chosen = { m_shortcut_combo, kSystemShortcut };
        break;
    case DpiFunctionCombo:
        chosen = { m_dpi_function_combo, kDpiFunction };
        break;
    case SpecialCombo:
        chosen = { m_special_combo, kSpecialFunction };
        break;
    default:
        return 0;
    }
    DUI::MComboBox* combo = chosen.combo;
    if (!combo)
        return 0;
    const int value = static_cast<int>(combo->GetCurData());
    if (!ConfirmLeftClickChange(chosen.type == kMouseFunction && value == LeftClickValue))
        return 0;
    ShowKeyComboPanel(0);
    ShowFireKeyPanel(0);
    KeyRow row;
    row.macro_type = chosen.type;
    row.macro_value = value;
    row.macro_desc = combo->GetTitle();
    if (!SaveCurrentKey(row))
        return 1;
    if (chosen.type == kMacroFunction)
        MarkMacroKeyPending(row.key_code);
    return StoreAndSendKeys();
}

int DeviceMainDlg::OnComboKeyButtonClicked()
{
    m_capture_vk = 0;
    m_capture_text.Empty();
    // No name shows without the key it names.
    if (m_capture_edit)
        m_capture_edit->SetTitle(L"");
    ShowFireKeyPanel(0);
    ShowKeyComboPanel(1);
    // The panel opens waiting for the key: the first key pressed is the combination's. A box that kept the focus
    // since the panel last closed takes it anew, which opens it again.
    if (m_capture_edit && m_capture_edit->GetManager()) {
        DUI::PaintManager* manager = m_capture_edit->GetManager();
        if (manager->GetFocusControl() == m_capture_edit)
            manager->SetFocusControl(nullptr);
        manager->SetFocusControl(m_capture_edit);
    }
    if (const std::optional<KeyRow> held = CurrentKeyAssignment())
        ShowHeldCombination(*held);
    return 1;
}

// The panel shows the combination the key holds as if it had just been typed: a key pressed now replaces it whole,
// and a Save that nobody changed stores it again.
void DeviceMainDlg::ShowHeldCombination(const KeyRow& row)
{
    if (row.macro_type != kKeyCombination)
        return;
    int held = 0;
    for (const Modifier& modifier : kModifiers) {
        DUI::MButton3* button = m_modifier_buttons[modifier.button];
        if (!button)
            continue;
        const bool on = row.macro_value2 & modifier.bit;
        button->SetCheck(on ? 1 : 0);
        if (on)
            held |= modifier.bit;
    }
    m_capture_typed_modifiers = held;
    m_capture_vk = HidUsageToVirtualKey(row.macro_value);
    // The key as the mouse plays it, whatever text the row was stored with.
    m_capture_text = m_capture_vk ? VirtualKeyName(m_capture_vk) : CString();
    ShowKeyCombination();
}

int DeviceMainDlg::OnFireKeyButtonClicked()
{
    m_capture_vk = 0;
    m_capture_text.Empty();
    ShowKeyComboPanel(0);
    // An assignment that could not be read opens the panel on the defaults of a new fire key.
    OpenFireKeyPanel(CurrentKeyAssignment().value_or(KeyRow()));
    return 1;
}

// Enter in the fire-key panel works as its Save button, Escape as its close button. A box being typed in takes the
// key first, as the program's other editors do, so that Enter saves the number typed, brought into its range.
bool DeviceMainDlg::OnFireKeyPanelKey(MSG& message)
{
    if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE))
        return false;
    if (!m_fire_panel || !m_fire_panel->IsVisible() || !m_fire_panel->IsParentVisible())
        return false;
    const bool typing = IsFireKeyEditWindow(message.hwnd);
    if (!typing && message.hwnd != GetSafeHwnd())
        return false;
    // A key held down saves once.
    if (HIWORD(message.lParam) & KF_REPEAT)
        return true;
    m_fire_box_refused = false;
    if (typing)
        ::DispatchMessageW(&message);
    // The box's end refused, its key not read: the Save of the same key would make the key what the box did not show.
    if (message.wParam == VK_RETURN && m_fire_box_refused)
        return true;
    OnMessage(message.wParam == VK_RETURN ? FireSaveButton : FireCloseButton, DUI::NotifyActionDone, 0, 0);
    return true;
}

bool DeviceMainDlg::IsFireKeyEditWindow(HWND window) const
{
    for (DUI::MControlFont* control : { m_fire_count_edit, m_fire_interval_edit }) {
        const auto* edit = dynamic_cast<DUI::MEdit*>(control);
        if (window && edit && edit->GetEditWindow() && edit->GetEditWindow()->GetSafeHwnd() == window)
            return true;
    }
    return false;
}

CString DeviceMainDlg::KeyCombinationText(const CString& keyText, int& bits) const
{
    bits = 0;
    for (const Modifier& modifier : kModifiers) {
        const DUI::MButton3* button = m_modifier_buttons[modifier.button];
        if (button && button->GetCheck())
            bits |= modifier.bit;
    }
    return KeyCombinationName(keyText, bits);
}

// The text names only what is sent: the captured key when it has a usage, and the modifiers.
CString DeviceMainDlg::CapturedCombination(int& usage, int& bits) const
{
    usage = m_capture_vk ? VirtualKeyToHidUsage(m_capture_vk) : 0;
    return KeyCombinationText(usage > 0 ? m_capture_text : CString(), bits);
}

void DeviceMainDlg::ShowKeyCombination()
{
    int usage = 0;
    int bits = 0;
    const CString text = CapturedCombination(usage, bits);
    if (m_capture_edit)
        m_capture_edit->SetControlTitle(text);
}

void DeviceMainDlg::TakeTypedModifiers(int bits)
{
    int typed = 0;
    for (const Modifier& modifier : kModifiers) {
        DUI::MButton3* button = m_modifier_buttons[modifier.button];
        if (!button)
            continue;
        const bool byKeyboard = m_capture_typed_modifiers & modifier.bit;
        if (bits & modifier.bit) {
            if (!button->GetCheck()) {
                button->SetCheck(1);
                typed |= modifier.bit;
            } else if (byKeyboard) {
                typed |= modifier.bit;
            }
        } else if (byKeyboard && button->GetCheck()) {
            button->SetCheck(0);
        }
    }
    m_capture_typed_modifiers = typed;
}

int DeviceMainDlg::OnComboKeyConfirmed()
{
    if (!ConfirmLeftClickChange(false))
        return 0;
    KeyRow row;
    row.macro_type = kKeyCombination;
    row.macro_desc = CapturedCombination(row.macro_value, row.macro_value2);
    if (row.macro_value <= 0 && row.macro_value2 <= 0)
        return 1;
    if (!SaveCurrentKey(row))
        return 1;
    return StoreAndSendKeys();
}

KeyRow DeviceMainDlg::FireKeyOfPanel() const
{
    KeyRow row;
    row.macro_type = kFireKey;
    row.macro_value = m_fire_interval_edit ? _wtoi(m_fire_interval_edit->GetTitle().GetString()) : 0;
    row.macro_value2 = m_fire_count_edit ? _wtoi(m_fire_count_edit->GetTitle().GetString()) : 0;
    row.macro_desc = m_fire_caption ? m_fire_caption->GetTitle() : CString();
    return row;
}

int DeviceMainDlg::OnFireKeyConfirmed()
{
    if (!ConfirmLeftClickChange(false))
        return 0;
    KeyRow row = FireKeyOfPanel();
    // A key that fires with the panel's numbers already stays as it is: nothing is stored or sent. One whose row
    // could not be read, told, takes nothing either.
    const std::optional<KeyRow> held = KeyAssignmentToChange();
    if (!held
        || (held->macro_type == kFireKey && held->macro_value == row.macro_value
            && held->macro_value2 == row.macro_value2))
        return 1;
    if (!SaveCurrentKey(row))
        return 1;
    return StoreAndSendKeys();
}

// A key that fires already takes its numbers however a box is left; another becomes a fire key by the panel's Save,
// and its box stands for the number it showed until then.
int DeviceMainDlg::OnFireKeyEditEnded(UINT id)
{
    const bool count = id == FireCountEdit;
    auto* edit = dynamic_cast<DUI::MEdit*>(FindControl(id));
    if (!edit)
        return 1;
    const std::optional<KeyRow> held = KeyAssignmentToChange();
    if (!held) {
        // Told as the change not made: the box shows what it showed, and nothing is written from a guess.
        edit->SetTitle(edit->GetOpeningText());
        m_fire_box_refused = true;
        return 1;
    }
    const bool fires = held->macro_type == kFireKey;
    const NumberBox box { LanguageText(count ? kFireCountNameId : kFireIntervalNameId),
        { count ? 0 : LowestFireInterval, HighestKeyByte }, fires ? KeptBy::Leaving : KeptBy::Panel,
        fires ? (count ? held->macro_value2 : held->macro_value) : TypedNumber(edit->GetOpeningText()) };
    const std::optional<int> stored = LeaveNumberBox(*edit, box, [this, fires](int) {
        KeyRow row = FireKeyOfPanel();
        return !fires || SaveCurrentKey(row);
    });
    return fires && stored ? StoreAndSendKeys() : 1;
}

int DeviceMainDlg::OnDisableKeyClicked()
{
    if (!ConfirmLeftClickChange(false))
        return 0;
    ShowKeyComboPanel(0);
    ShowFireKeyPanel(0);
    KeyRow row;
    row.macro_type = kDisabledKey;
    row.macro_value = kDisabledValue;
    row.macro_desc = LanguageText(DisabledText);
    if (!SaveCurrentKey(row))
        return 1;
    return StoreAndSendKeys();
}
