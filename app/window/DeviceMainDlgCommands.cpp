/*
 * Takes the notifications of the main window's controls and carries out the frame's own commands:
 * switching tabs, opening the settings page, choosing a device, closing, and opening web links.
 * OnMessage is the way in. It passes each message to DispatchControlMessage, which offers it to
 * the macro, DPI and light pages before its own two switches, and leaves ids it does not know to
 * the key page. Handlers that leave a page or a device first call EndOpenEdits, while the old
 * state still holds. m_current_tab carries the shown tab from one selection to the next, and
 * LeaveNumberBox settles a typed number against the value already held.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/FrameControlIds.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroPageIds.h"
#include "app/window/MainWindowControls.h"
#include "app/window/PointerSettingIds.h"
#include "platform/text/WideNumber.h"
#include "platform/window/WinUser.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MControlFont.h"
#include "ui/device/CDeviceList.h"

#include <algorithm>

namespace {

using namespace FrameControlId;

// These ids are matched in the second switch of DispatchControlMessage. An id that an earlier step
// also claims would never get that far.
constexpr UINT kFirmwareUpdateButton = 245;
constexpr UINT kApplicationUpdateButton = 246;
constexpr UINT kSettingsResetButton = 247;
constexpr UINT kReturnButton = 270;
constexpr UINT kCheckUpdatesButton = 273;
constexpr UINT kLanguageCombo = 275;
constexpr UINT kShowTipsCheck = 276;
constexpr UINT kAutorunCheck = 278;
constexpr UINT kAutorunMinimizeCheck = 279;
constexpr UINT kExitHideRadio = 283;
constexpr UINT kExitQuitRadio = 284;
constexpr UINT kWebsiteLink = 286;
// ShellExecuteW returns a value above this when it opened the address.
constexpr INT_PTR kShellExecuteFailures = 32;
constexpr int kLinkNotOpenedTextId = 587;
constexpr int kLinkNoticeCaptionId = 576;
constexpr UINT kFeedbackLink = 287;
constexpr UINT kQaLink = 288;

// Tab numbers here are the ids that GetItemID returns, not positions in the strip.
constexpr int kHomeTab = 1;
// The DPI page's panel, as wide as its boxes, need not reach over the model's picture: the picture hides there.
constexpr int kDpiTab = 3;
// Where the paint manager says the pointer is once it left a control.
const CPoint kPointerGone(-1, -1);

}

// While m_dropping_edits is set, a message is not acted on: its id is noted in m_dropped_edits and
// 0 is returned. Otherwise the handler's result is kept aside, so TellRefusedStore can run after
// the handler without changing the answer.
LRESULT DeviceMainDlg::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (m_dropping_edits) {
        m_dropped_edits.push_back(id);
        return 0;
    }
    const LRESULT result = DispatchControlMessage(id, code, wParam, lParam);
    TellRefusedStore();
    return result;
}

// Stage 1 takes its ids whatever the code; stage 2 only finished clicks and choices.
LRESULT DeviceMainDlg::DispatchControlMessage(UINT id, UINT code, WPARAM wParam, LPARAM)
{
    if (id >= MacroPageId::FirstId && id <= MacroPageId::LastId)
        return OnMacroPageMessage(id, code);
    // An empty optional means the page leaves the message to the next step. A page that answers 0
    // has still handled it, so the test is for a value being present, not for a nonzero one.
    if (std::optional<LRESULT> handled = OnDpiPageMessage(id, code))
        return *handled;
    if (std::optional<LRESULT> handled = OnLightPageMessage(id, code))
        return *handled;
    switch (id) {
    case TabStrip:
        return OnTabSelected(wParam);
    case KeyPageId::CaptureEdit:
        return OnCaptureEditMessage(code);
    case KeyPageId::FireCountEdit:
    case KeyPageId::FireIntervalEdit:
        // Codes other than the end of the edit are answered with 1 and change nothing.
        return code == DUI::NotifyEditEnded ? OnFireKeyEditEnded(id) : 1;
    case PointerSettingId::SpeedSlider:
        return OnMouseSpeedChanged(code);
    case PointerSettingId::WheelLinesEdit:
        return OnWheelScrollLinesEdit(code);
    default:
        break;
    }
    if (code != DUI::NotifyActionDone)
        return 0;
    switch (id) {
    case CloseButton:
        return OnCloseButton();
    case MinimizeButton:
        OnMinimize();
        return 1;
    case MaximizeButton:
        return OnMaximizeButton();
    case SettingsButton:
        return OnSettingsButton();
    case DeviceList:
        return OnDeviceSelected();
    case ProfileButton:
        return OnProfileButton();
    case ResetButton:
    case kSettingsResetButton:
        return ResetAll();
    case kReturnButton:
        return CloseSettingsPage();
    case kCheckUpdatesButton:
        QueueTask(TaskCode::CheckSoftwareVersion);
        return 1;
    case kLanguageCombo:
        return OnLanguageSelected();
    case kFirmwareUpdateButton:
        return OnFirmwareUpdateClicked();
    case kApplicationUpdateButton:
        return OnSoftwareUpdateClicked();
    case kShowTipsCheck:
        return OnShowDpiTipsClicked();
    case kAutorunCheck:
        return OnAutorunClicked();
    case kAutorunMinimizeCheck:
        return OnAutorunMinimizeClicked();
    case kExitHideRadio:
    case kExitQuitRadio:
        return OnExitModeClicked();
    case kWebsiteLink:
        return OpenWebPage(m_website_url);
    case kFeedbackLink:
        return OpenWebPage(m_feedback_url);
    case kQaLink:
        return OpenWebPage(m_qa_url);
    case PointerSettingId::PrecisionCheck:
        return OnPointerPrecisionClicked();
    case PointerSettingId::PageScrollRadio:
    case PointerSettingId::LineScrollRadio:
        return OnWheelScrollModeClicked();
    default:
        return OnKeyPageMessage(id);
    }
}

DUI::MControl* DeviceMainDlg::FindControl(UINT id) { return GetControl(id); }

void DeviceMainDlg::ShowControl(UINT id, int visible)
{
    if (DUI::MControl* control = FindControl(id))
        control->SetVisible(visible);
}

// The index is a position in the strip and is turned into a tab id before it is compared. Without
// a strip the id is 0, which matches neither the home nor the DPI tab.
int DeviceMainDlg::OnTabSelected(WPARAM index)
{
    EndOpenEdits();
    DUI::MControl* settings = FindControl(SoftwareSettings);
    // Puts back the frame controls that OnSettingsButton hid.
    if (settings && settings->IsVisible()) {
        settings->SetVisible(0);
        for (UINT frameControl : { CloseButton, MinimizeButton, SettingsButton, MaximizeButton, StatusText })
            ShowControl(frameControl, 1);
    }
    auto* tabs = dynamic_cast<DUI::MTabCtrl*>(FindControl(TabStrip));
    const int tab = tabs ? tabs->GetItemID(static_cast<int>(index)) : 0;
    const DUI::TabItemInfo* shown = tabs ? tabs->GetItemInfo(static_cast<int>(index)) : nullptr;
    // A recording goes on only when the chosen page is the macro page. A missing strip or item
    // ends it too, and the null test comes first so that page is not read through a null pointer.
    if (!shown || shown->page != m_macro_page)
        EndRecordingWithPage();
    // The page that goes keeps no hover look for when it comes back: the pointer is on the strip.
    for (int i = 0; tabs && i < tabs->GetItemCount(); ++i) {
        if (DUI::MControl* page = tabs->GetItemInfo(i)->page)
            page->OnMouseMove(0, kPointerGone);
    }
    // The picture is touched only when home or DPI is left or DPI is entered. From tab 1 to 3 it
    // is hidden, from 3 to 2 it is shown, and from 2 to 4 it stays as it was.
    if (m_current_tab == kHomeTab || m_current_tab == kDpiTab || tab == kDpiTab)
        ShowControl(MousePicture, tab == kDpiTab ? 0 : 1);
    ShowControl(BatteryGauge, 1);
    // Must follow the two calls above: going from DPI to home, they show the picture and the
    // gauge, and this loop hides them again.
    if (tab == kHomeTab) {
        // The home page shows without the strip; the device list leads back to the other tabs.
        for (UINT hidden :
            { MousePicture, TabBackground, TabStrip, DeviceState, ProfileButton, ResetButton, BatteryGauge })
            ShowControl(hidden, 0);
    }
    // Set last, because the picture test above needs the tab being left.
    m_current_tab = tab;
    return 1;
}

int DeviceMainDlg::OnCloseButton()
{
    EndOpenEdits();
    // An exit_mode of 1 hides the window; any other value ends the program. Open edits are
    // finished before either.
    if (ReadSettingInt(L"exit_mode") == 1) {
        HideToNotificationArea();
        return 1;
    }
    ExitProgram();
    return 1;
}

void DeviceMainDlg::OnSystemClose() { OnCloseButton(); }

int DeviceMainDlg::OnMaximizeButton()
{
    OnMaximize();
    // IsZoomed is asked after OnMaximize, so the image fits the window's new state.
    if (auto* button = dynamic_cast<DUI::MControlFont*>(FindControl(MaximizeButton)))
        button->SetImage(IsZoomed(GetSafeHwnd()) ? L"sysbtn_restore.png" : L"sysbtn_maximize.png", 4);
    return 1;
}

// m_current_tab is not assigned here. The visible SoftwareSettings control is what tells
// OnTabSelected that the settings page was open.
int DeviceMainDlg::OnSettingsButton()
{
    EndOpenEdits();
    EndRecordingWithPage();
    ShowControl(TabBackground, 0);
    ShowControl(TabStrip, 0);
    if (auto* tabs = dynamic_cast<DUI::MTabCtrl*>(FindControl(TabStrip)))
        tabs->SetTabCtrlVisible(0);
    // The layout shows the status bar's save statement above its links.
    for (UINT hidden : { MousePicture, BatteryGauge, SettingsButton, MaximizeButton, StatusText })
        ShowControl(hidden, 0);
    ShowControl(SoftwareSettings, 1);
    return 1;
}

int DeviceMainDlg::OnDeviceSelected()
{
    EndOpenEdits();
    auto* list = dynamic_cast<DUI::CDeviceList*>(FindControl(DeviceList));
    const int type = list ? list->GetSelectDevice() : 0;
    // Choosing the current device again skips the store and the reload, but the steps below still
    // run.
    if (type != m_current_device_type) {
        m_current_device_type = type;
        m_hid.SetCurrentDeviceType(type);
        // Must come before LoadSelectedDevice, which learns the type through ReadDeviceType and
        // not from m_current_device_type.
        TellIfOptionNotKept(WriteDeviceType(type));
        LoadSelectedDevice();
    }
    // Read after SetCurrentDeviceType, so it concerns the newly chosen device.
    const int connection = m_hid.GetConnectionType();
    if (connection == kConnectionReceiver)
        QueueTask(TaskCode::ReadAgain);
    m_home_view.ShowDevicePages(type, connection);
    return 0;
}

// Leaving a number edit puts what it holds into its range; a text that is no number becomes the lower bound.
int DeviceMainDlg::ClampEditNumber(UINT id, int low, int high)
{
    if (auto* edit = dynamic_cast<DUI::MControlFont*>(FindControl(id)))
        KeepNumberWithin(*edit, low, high);
    return 1;
}

// Needs lowest <= highest, as std::clamp is undefined otherwise. With a range of 1 to 20, "35"
// becomes 20 and "007" is rewritten as "7"; the title is set only when its text differs.
int DeviceMainDlg::KeepNumberWithin(DUI::MControlFont& box, int lowest, int highest)
{
    const int kept = std::clamp(TypedNumber(box.GetTitle()), lowest, highest);
    CString number;
    number.Format(L"%d", kept);
    // An empty box, or one of leading zeros, shows the number it stands for.
    if (box.GetTitle() != number)
        box.SetTitle(number);
    return kept;
}

// Returns a number only when it differs from box.held and was stored. With 400 held and a highest
// of 5000, typing 9000 shows, stores and returns 5000. Typing 9000 again stores nothing and
// returns nullopt, yet the user is still told of the correction.
std::optional<int> DeviceMainDlg::LeaveNumberBox(const CString& typed, const NumberBox& box,
    const std::function<void(int shown)>& show, const std::function<bool(int kept)>& store)
{
    if (!HoldsNumber(typed)) {
        show(box.held);
        return std::nullopt;
    }
    const int number = TypedNumber(typed);
    // A box with its own keep function bypasses the clamp; its range then serves only the notice.
    const int kept = box.keep ? box.keep(number) : std::clamp(number, box.range.lowest, box.range.highest);
    show(kept);
    const bool changed = kept != box.held;
    // store is not called for an unchanged number. If it refuses, the held value returns to the
    // box and the notice about a corrected number is skipped.
    if (changed && !store(kept)) {
        show(box.held);
        return std::nullopt;
    }
    if (kept != number)
        TellTypedNumberKept(box.name, box.range, typed, kept, box.by);
    return changed ? std::optional(kept) : std::nullopt;
}

std::optional<int> DeviceMainDlg::LeaveNumberBox(
    DUI::MControlFont& control, const NumberBox& box, const std::function<bool(int kept)>& store)
{
    return LeaveNumberBox(
        control.GetTitle(), box, [&control](int shown) { control.SetTitle(NumberText(shown)); }, store);
}

void DeviceMainDlg::TellTypedNumberKept(
    const CString& box, const NumberRange& range, const CString& typed, int kept, KeptBy by)
{
    m_notices.ReportEachTime(TypedNumberKeptText(box, range, typed, kept, by));
}

// The desktop's handler tells whether it opened the page; the window answers while it decides.
int DeviceMainDlg::OpenWebPage(const CString& url)
{
    // The lambda holds url by reference, so the string must stay alive and unchanged until
    // WaitAnswering returns.
    const bool opened = WaitAnswering([&url] {
        return reinterpret_cast<INT_PTR>(
                   ShellExecuteW(nullptr, L"open", url.GetString(), nullptr, nullptr, SW_SHOWNORMAL))
            > kShellExecuteFailures;
    });
    if (opened)
        return 1;
    // The address is shown under the text, so the user can still open it by hand. The message
    // counts as handled either way.
    ShowMessageBox(GetSafeHwnd(), LanguageText(kLinkNotOpenedTextId) + L"\n" + url, LanguageText(kLinkNoticeCaptionId),
        CUIMessageBox::kOneButton);
    return 1;
}
