#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/ProfileDlg.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroPageIds.h"
#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/NumberEdit.h"
#include "ui/core/MControl.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MacroList.h"

#include <algorithm>

namespace {

constexpr UINT kDpiStageEditor = 113;
constexpr UINT kResponseTimeEdit = 136;

struct TransientWindow {
    const wchar_t* title;
    bool hideOnly;
    // Left open while a failed update is told.
    bool staysForUpdateFailure;
    WPARAM closeCode;
    LPARAM closeParameter;
};

// The pop-ups and dialogs that a change of the device's state makes stale.
constexpr TransientWindow kTransientWindows[] = {
    { L"CloseWindowTipDlg", false, false, 0, 0 },
    { L"CustomKeyDlg", false, false, 0, 0 },
    { L"MessageBox", false, true, IDCANCEL, IDCANCEL },
    { L"WaitDlg", false, false, 0, 0 },
    { L"Menu Window", false, false, 0, 0 },
    { L"KeyboardTip Window", true, false, 0, 0 },
    { L"ComboWnd", true, false, 0, 0 },
    // Closed, not hidden: hidden, its modal loop would run on unseen over the disabled window. A close
    // without OK leaves no colour for the stage.
    { L"PaletteDlg", false, false, 0, 0 },
    // Closed without a choice: nothing is inserted into a macro of the device that went.
    { L"RecordEditDlg", false, false, 0, 0 },
};

}

// The pop-ups that stand over the main window without disabling it go when it is hidden or minimised, as a click
// outside them would close them.
void DeviceMainDlg::DismissPopUps()
{
    if (HWND dropDown = FindWindowW(L"MWindow", L"ComboWnd"))
        ::ShowWindow(dropDown, SW_HIDE);
    if (HWND menu = FindWindowW(L"MWindow", L"Menu Window"))
        ::PostMessageW(menu, WM_CLOSE, 0, 0);
    if (m_profile_list)
        m_profile_list->Dismiss();
}

void DeviceMainDlg::CloseTransientWindows()
{
    for (const TransientWindow& transient : kTransientWindows) {
        HWND window = FindWindowW(L"MWindow", transient.title);
        if (!window || (transient.staysForUpdateFailure && m_update_failure_shown))
            continue;
        if (transient.hideOnly)
            ::ShowWindow(window, SW_HIDE);
        else
            ::PostMessageW(window, WM_CLOSE, transient.closeCode, transient.closeParameter);
    }
    if (m_recording)
        ToggleMacroRecording();
    EndOpenEdits();
}

void DeviceMainDlg::EndOpenEdits()
{
    if (m_dropping_edits || m_ending_edits)
        return;
    m_ending_edits = true;
    if (IsNumberBox(m_paintManager.GetFocusControl()))
        SetFocusControl(nullptr);
    // The stage's value may be open without the control's focus, which a loss of it does not reach.
    if (m_dpi_control)
        m_dpi_control->HideEdit();
    m_ending_edits = false;
    DropOpenEdits();
}

bool DeviceMainDlg::IsNumberBox(DUI::MControl* control)
{
    if (!control)
        return false;
    std::vector<DUI::MControl*> boxes { m_dpi_control, m_response_edit, m_fire_count_edit, m_fire_interval_edit };
    boxes.insert(boxes.end(), m_rgb_edits.begin(), m_rgb_edits.end());
    if (m_macro_page) {
        for (UINT id : { MacroPageId::FixedDelayEdit, MacroPageId::PlayCountEdit })
            boxes.push_back(m_macro_page->GetControl(id));
        // The event's value is a number while the event is a delay; a key is captured.
        auto* kind = dynamic_cast<DUI::MComboBox*>(m_macro_page->GetControl(MacroPageId::EventKindCombo));
        if (kind && kind->GetCurData() == MacroPageId::DelayEventKind)
            boxes.push_back(m_macro_page->GetControl(MacroPageId::EventValueEdit));
    }
    return std::find(boxes.begin(), boxes.end(), control) != boxes.end();
}

// Closing an editor makes it report its end as a confirmation would: OnMessage acts on none of its reports
// meanwhile, and collects who reported, so that those controls show the stored values again.
void DeviceMainDlg::DropOpenEdits()
{
    if (m_dropping_edits)
        return;
    m_dropping_edits = true;
    m_dropped_edits.clear();
    SetFocusControl(nullptr);
    // Their pages may be hidden already, or the editor opened without the focus, which a loss of it does not reach.
    if (m_dpi_control)
        m_dpi_control->HideEdit();
    if (m_macro_list && m_macro_list->GetEditedItem() >= 0)
        m_macro_list->HideEdit(1);
    if (m_capture_mode == kCaptureKeyCombination || m_capture_mode == kCaptureEventKey) {
        EndKeyCapture();
        m_capture_mode = 0;
    }
    if (m_profile_list)
        m_profile_list->Abandon();
    // Keys typed from now on go to the window, not to an editor that no longer shows.
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(GetSafeHwnd(), focus) && !::IsWindowVisible(focus))
        ::SetFocus(GetSafeHwnd());
    m_dropping_edits = false;
    const auto dropped = [this](std::initializer_list<UINT> ids) {
        return std::any_of(ids.begin(), ids.end(), [this](UINT id) {
            return std::find(m_dropped_edits.begin(), m_dropped_edits.end(), id) != m_dropped_edits.end();
        });
    };
    if (dropped({ kDpiStageEditor }) && m_dpi_control) {
        // A value that could not be read leaves the one shown, which the typing never changed.
        const std::optional<ProfileSettings> settings = ReadProfileSettings();
        for (int stage = 0; stage < m_dpi_control->GetItemCount(); ++stage) {
            if (const std::optional<CString> value = SettingOf(settings, StageKey(L"dpi_group%d_value", stage)))
                m_dpi_control->SetDPIValue(stage, _wtoi(value->GetString()));
        }
        ShowSliderAt(m_dpi_control->GetSelectItem());
    }
    if (dropped({ kResponseTimeEdit }) && m_response_edit) {
        const std::optional<CString> response = StoredIfRead(L"button_respondtime");
        m_response_edit->SetTitle(response.value_or(CString()));
        m_response_edit->SetEnabled(response ? 1 : 0);
    }
    if (dropped({ KeyPageId::CaptureEdit, KeyPageId::FireCountEdit, KeyPageId::FireIntervalEdit }))
        ShowCurrentKeyFunction();
    if (dropped({ MacroPageId::MacroListId }))
        ShowStoredMacroNames();
    if (dropped({ MacroPageId::FixedDelayEdit, MacroPageId::PlayCountEdit, MacroPageId::EventValueEdit }))
        ShowMacro(m_shown_macro);
    // Typed colours went out keystroke by keystroke: only the notice of their end is left out.
    m_rgb_color_typed = false;
    RefillIfHeldBack();
}
