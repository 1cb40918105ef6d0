#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/window/FrameControlIds.h"
#include "app/window/MacroEventText.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MainWindowControls.h"
#include "platform/base/Time.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MEdit.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MacroList.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

using namespace MacroPageId;

constexpr int kStartTextId = StartRecordingText;
constexpr int kStopTextId = StopRecordingText;
constexpr int kNoMacroTextId = NoMacroText;
constexpr int kEventTextId = 758;
constexpr int kPauseCutTextId = 908;
constexpr int kWaitingToStoreTextId = 1083;

// Everything a recording would disturb, the reset of every setting among them, which takes away the macro recorded
// into; the record button itself stays usable to stop it.
constexpr UINT kLockedWhileRecording[] = { FrameControlId::TabStrip, FrameControlId::ProfileButton,
    FrameControlId::ResetButton, MacroListId, NewMacroButton, DeleteButton, RecordListId, InsertButton,
    DeleteEventButton, ClearButton, OptionsPanel, EditorPanel, NoDelayRadio, RealDelayRadio, FixedDelayRadio,
    FixedDelayEdit, PlayType1Radio, PlayType2Radio, PlayCountRadio, PlayCountEdit, EventKindCombo, EventValueCaption,
    EventValueEdit, EventButtonCombo, MoveUpButton, MoveDownButton };

}

void DeviceMainDlg::SetRecordClock(std::function<DWORD()> clock) { m_record_clock = std::move(clock); }

// The time the input being handled came, not the time it is handled: a busy machine that handles a key's press and
// release together still records the pause a person made between them.
DWORD DeviceMainDlg::RecordClock() { return m_record_clock ? m_record_clock() : GetMessageTime(); }

void DeviceMainDlg::ShowMacroMessage(int textId, int captionId)
{
    ShowMessageBox(GetSafeHwnd(), LanguageText(textId), LanguageText(captionId), CUIMessageBox::kOneButton);
}

int DeviceMainDlg::ToggleMacroRecording()
{
    if (m_shown_macro <= 0) {
        ShowMacroMessage(kNoMacroTextId, kStartTextId);
        return 0;
    }
    m_record_limit = kRecordLimit;
    if (m_recording) {
        EndKeyCapture();
        m_capture_mode = 0;
        ReleaseRecordedKeys();
        m_recording = false;
        const bool waits = !StoreRecording();
        ShowRecordButton();
        if (!waits)
            SetMacroPageEnabled(1);
        TellRecordedCuts();
        RefillIfHeldBack();
        return 1;
    }
    m_record_keys_down.clear();
    m_record_cuts.clear();
    // A macro that takes no press with its release more is not recorded into.
    if (const int limit = RecordingLimitReached(0)) {
        ShowMacroMessage(limit, EventsCaptionText);
        return 0;
    }
    m_record_stamp = static_cast<int>(RecordClock());
    // The delay choice is how this recording takes its delays; the mouse plays the delays the events hold.
    m_record_delay_mode = 0;
    m_record_delay = 0;
    if (IsRadioChecked(m_macro_page, NoDelayRadio)) {
        m_record_delay_mode = 0;
    } else if (IsRadioChecked(m_macro_page, RealDelayRadio)) {
        m_record_delay_mode = 1;
    } else if (IsRadioChecked(m_macro_page, FixedDelayRadio)) {
        m_record_delay_mode = 2;
        if (auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, FixedDelayEdit)) {
            if (edit->GetEditText().IsEmpty())
                edit->SetTitle(DefaultFixedDelay);
            m_record_delay = _wtoi(edit->GetEditText().GetString());
        }
    }
    StartKeyCapture(kCaptureMacroRecording);
    m_recording = true;
    ShowRecordButton();
    SetMacroPageEnabled(0);
    return 1;
}

void DeviceMainDlg::ShowRecordButton()
{
    auto* button = MacroPageControl<DUI::CIconButton>(m_macro_page, RecordButton);
    if (!button)
        return;
    button->SetIconImage(m_recording ? L"icon/icon_stop_rec.png" : L"icon/icon_rec.png", 1);
    button->SetTitle(LanguageText(m_recording ? kStopTextId
            : m_waiting_recording             ? kWaitingToStoreTextId
                                              : kStartTextId));
    // A recording that waits for its store takes no other until it is stored.
    button->SetEnabled(m_waiting_recording ? 0 : 1);
}

// Keys typed on another page are not the macro's: leaving its page stops the recording as its button does.
void DeviceMainDlg::EndRecordingWithPage()
{
    if (m_recording)
        ToggleMacroRecording();
}

// Room is kept for the release of every key held: a press is taken only with the releases it and the keys held need.
int DeviceMainDlg::RecordingLimitReached(int delayBeforePress)
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!records)
        return 0;
    const int releases = static_cast<int>(m_record_keys_down.size()) + 1;
    if (records->GetEventCount() + 1 + releases > std::min(m_record_limit, kMaxMacroEntries))
        return m_record_limit <= kMaxMacroEntries ? RecordingLimitText : MouseEntriesLimitText;
    if (records->GetItemCount() + (delayBeforePress != 0 ? 1 : 0) + 1 + releases > MostMacroEvents)
        return ListLimitText;
    return 0;
}

void DeviceMainDlg::ReleaseRecordedKeys()
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    for (auto key = m_record_keys_down.rbegin(); records && key != m_record_keys_down.rend(); ++key)
        records->AddString(MacroEventText(kKeyUpEvent, *key), kKeyUpEvent, *key, ++m_record_stamp);
    m_record_keys_down.clear();
}

void DeviceMainDlg::RecordMacroEvent(const RawKeyEvent& event)
{
    auto* records = MacroPageControl<DUI::CRecordList>(m_macro_page, RecordListId);
    if (!m_recording || !records || event.kind != RawKeyTranslator::kKeyboard || !IsPlayableMacroKey(event.vk))
        return;
    // Only what was pressed is recorded: a key released without its press in this recording is left out. A held key
    // repeating its press is one press: the mouse holds it until its release as the keyboard did.
    const auto held = std::find(m_record_keys_down.begin(), m_record_keys_down.end(), event.vk);
    if (event.up ? held == m_record_keys_down.end() : held != m_record_keys_down.end())
        return;
    int delay = 0;
    if (m_record_delay_mode == 1) {
        const DWORD now = RecordClock();
        if (m_record_delay != 0)
            delay = static_cast<int>(std::min<DWORD>(now - static_cast<DWORD>(m_record_delay), INT_MAX));
        m_record_delay = static_cast<int>(now);
    } else if (m_record_delay_mode == 2) {
        delay = m_record_delay;
    }
    // The mouse waits only after a key or button: none is recorded before the macro's first.
    if (records->GetEventCount() == 0)
        delay = 0;
    // A pause is cut to what the mouse still waits there: the longest wait after an event, less the delays already
    // at the end of the macro.
    if (delay != 0) {
        const int kept = std::min(delay, MacroWaitRoom(ShownMacroEvents()));
        if (kept != delay)
            m_record_cuts.push_back({ records->GetItemCount(), delay, kept });
        delay = kept;
    }
    if (!event.up) {
        if (const int limit = RecordingLimitReached(delay)) {
            ToggleMacroRecording();
            ShowMacroMessage(limit, EventsCaptionText);
            return;
        }
    } else if (records->GetItemCount() + static_cast<int>(m_record_keys_down.size()) >= MostMacroEvents) {
        // The release's place was kept; the delay before it finds none.
        delay = 0;
    }
    if (delay != 0) {
        CString text;
        text.Format(L"%d ms", delay);
        records->AddString(text, kDelayEvent, delay, ++m_record_stamp);
    }
    const int type = event.up ? kKeyUpEvent : kKeyDownEvent;
    records->AddString(MacroEventText(type, event.vk), type, event.vk, ++m_record_stamp);
    if (event.up)
        m_record_keys_down.erase(held);
    else
        m_record_keys_down.push_back(event.vk);
    // Stopped as soon as nothing more fits, not at the next key.
    if (m_record_keys_down.empty()) {
        if (const int limit = RecordingLimitReached(0)) {
            ToggleMacroRecording();
            ShowMacroMessage(limit, EventsCaptionText);
        }
    }
}

void DeviceMainDlg::TellRecordedCuts()
{
    CString told;
    for (const RecordedCut& cut : std::exchange(m_record_cuts, {})) {
        const CString pause = FillPlaces(LanguageText(kPauseCutTextId), NumberText(cut.pause), NumberText(cut.kept));
        told += (told.IsEmpty() ? L"" : L"\n")
            + FillPlaces(LanguageText(kEventTextId), NumberText(cut.event + 1), pause);
    }
    if (!told.IsEmpty())
        m_notices.ReportEachTime(told);
}

void DeviceMainDlg::SetMacroPageEnabled(int enable)
{
    for (UINT id : kLockedWhileRecording) {
        const bool onFrame = id == FrameControlId::TabStrip || id == FrameControlId::ProfileButton
            || id == FrameControlId::ResetButton;
        DUI::MControl* control = onFrame ? FindControl(id) : m_macro_page ? m_macro_page->GetControl(id) : nullptr;
        if (control)
            control->SetEnabled(enable);
    }
    if (!enable)
        return;
    // The number edits stay usable only beside their chosen radio.
    if (auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, FixedDelayEdit))
        edit->SetEnabled(IsRadioChecked(m_macro_page, FixedDelayRadio));
    if (auto* edit = MacroPageControl<DUI::MEdit>(m_macro_page, PlayCountEdit))
        edit->SetEnabled(IsRadioChecked(m_macro_page, PlayCountRadio));
}
