#include "app/window/DeviceMainDlg.h"

#include "app/config/ModelDefinition.h"
#include "app/window/MainWindowControls.h"
#include "ui/core/MControlFont.h"
#include "ui/device/MButton3.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

namespace {

constexpr const wchar_t* kDefaultFireInterval = L"5";
constexpr const wchar_t* kDefaultFireCount = L"1";

void SetShown(DUI::MControl* control, int show)
{
    if (control)
        control->SetVisible(show);
}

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
