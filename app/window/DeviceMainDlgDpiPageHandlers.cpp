#include "app/window/DeviceMainDlg.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/window/DpiPageSensorBits.h"
#include "app/window/MainWindowControls.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/NumberEdit.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/DPIControl.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr int kCancelled = 2;
constexpr int kLowestResponseTime = 0;
constexpr int kResponseTimeNameId = 525;
constexpr int kHighestChannel = 255;
constexpr int kRestoreDpiCaptionId = 253;
constexpr int kRestoreDpiQuestionId = 258;

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

}

int DeviceMainDlg::OnDpiStageNotify(UINT, UINT code)
{
    switch (code) {
    case DUI::NotifyActionDone:
        return OnDpiStageChosen();
    case DUI::NotifySecondaryArea:
        return OnDpiStageColorClicked();
    case DUI::NotifyEditEnded:
        return OnDpiStageValueTyped();
    case DUI::NotifyEditShown:
        return OnDpiStageEditOpened();
    default:
        return 0;
    }
}

int DeviceMainDlg::OnDpiStageChosen()
{
    const int stage = m_dpi_control->GetSelectItem();
    DpiStageCache& cache = m_notifications.StageCache();
    if (stage == cache.Index()) {
        StoreNumber(L"dpi_index", stage);
        ShowSliderAt(stage);
        return 1;
    }
    if (!StoreSettings(TaskCode::WriteDpiStages, { { L"dpi_index", NumberText(stage) } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSliderAt(stage);
    cache.Set(stage, cache.Count());
    ShowDpiPopup(m_dpi_control->GetDPIValue(stage));
    ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

int DeviceMainDlg::OnDpiStageColorClicked()
{
    const int stage = m_dpi_control->GetColorItem();
    std::vector<MousePaletteDlg::KeptChannel> kept;
    const COLORREF color = PickStageColor(static_cast<COLORREF>(m_dpi_control->GetDPIColorValue(stage)), &kept);
    // No colour means the dialog was cancelled, and black cannot be chosen.
    if (color == 0)
        return 1;
    // The colour the stage has already is stored and sent no more; one the store refused leaves the band as stored.
    const int held = m_dpi_control->GetDPIColorValue(stage);
    const bool changed = static_cast<int>(color) != held;
    const bool stored = !changed
        || StoreSettings(
            TaskCode::WriteDpiColors, { { StageKey(L"dpi_group%d_rgb", stage), NumberText(static_cast<int>(color)) } });
    m_dpi_control->SetDPIColorValue(stage, stored ? static_cast<int>(color) : held);
    // The band of another stage than the chosen one may have been clicked: the slider keeps showing the chosen
    // stage, which a drag of it changes.
    ShowSliderAt(m_dpi_control->GetSelectItem());
    if (!stored)
        return 1;
    for (const MousePaletteDlg::KeptChannel& channel : kept) {
        TellTypedNumberKept(StageColourChannelName(stage, static_cast<size_t>(channel.channel)),
            NumberRange { 0, kHighestChannel }, channel.typed, channel.kept, KeptBy::Leaving);
    }
    if (changed)
        ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

int DeviceMainDlg::OnDpiStageValueTyped()
{
    // Stored and shown as the mouse will hold it, so that a read of the mouse gives the same value back.
    const auto asSent = [this](int typed) { return DpiAsSent(m_sensor_id, SnapTypedDpi(m_sensor_id, typed)); };
    const int stage = m_dpi_control->GetSelectItem();
    const NumberBox box { DpiStageName(stage), { asSent(0), asSent(INT_MAX), NumberRange::Words::MouseSteps },
        KeptBy::Leaving, m_dpi_control->GetDPIValue(stage), asSent };
    const auto show = [this, stage](int value) {
        m_dpi_control->SetTitle(Decimal(value));
        m_dpi_control->SetDPIValue(stage, value);
        m_dpi_slider->SetProgress(DpiToSensorCode(m_sensor_id, value));
    };
    const std::optional<int> stored = LeaveNumberBox(m_dpi_control->GetEditText(), box, show, [&](int value) {
        return StoreSettings(
            TaskCode::WriteDpiStages, { { StageKey(L"dpi_group%d_value", stage), NumberText(value) } });
    });
    if (!stored)
        return 1;
    ShowDpiPopup(*stored);
    ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

// Opening a stage's value chooses the stage as a press on it does: the mouse is written only when the stage changes,
// once, so that a value typed then is one write more.
int DeviceMainDlg::OnDpiStageEditOpened()
{
    const int stage = m_dpi_control->GetSelectItem();
    DpiStageCache& cache = m_notifications.StageCache();
    if (stage == cache.Index()) {
        StoreNumber(L"dpi_index", stage);
        ShowSliderAt(stage);
        return 1;
    }
    const bool stored = StoreSettings(TaskCode::WriteDpiStages, { { L"dpi_index", NumberText(stage) } });
    ShowSliderAt(stage);
    if (!stored)
        return 1;
    cache.Set(stage, cache.Count());
    ShowDpiPopup(m_dpi_control->GetDPIValue(stage));
    return 1;
}

int DeviceMainDlg::OnDpiSliderNotify(UINT code)
{
    const int position = m_dpi_slider->GetProgress();
    const int stage = m_dpi_control->GetSelectItem();
    // Every drag step is stored, and marked as still to be sent; the release sends it. A step that another program's
    // hold keeps out, or that comes while a store waits, is left to a later step or the release: the drag goes on
    // under the person's hand, and only the value let go of is told when it is not kept.
    const bool released = code == DUI::NotifyActionDone;
    bool stored = true;
    if (stage >= 0) {
        const int value = SliderPositionToDpi(m_sensor_id, position);
        m_dpi_control->SetDPIValue(stage, value);
        if (!released && m_change_stores > 0)
            return 1;
        bool held = false;
        stored = StoreSettings(TaskCode::WriteDpiStages,
            { { StageKey(L"dpi_group%d_value", stage), NumberText(value) } }, false, released ? nullptr : &held);
        if (held)
            return 1;
    }
    if (!stored) {
        ShowDpiPageAsStored();
        return 1;
    }
    if (!released)
        return 1;
    QueueTask(TaskCode::WriteDpiStages);
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnDpiCountSelected()
{
    const int count = static_cast<int>(m_dpi_count_combo->GetCurData());
    const int profile = m_profile;
    int stage = 0;
    // The chosen stage is read with the change: one that could not be read fails the store rather than pass for 0.
    const bool stored = StoreChange(TaskCode::WriteDpiStages, [this, profile, count, &stage] {
        CString index;
        const StoreRead read = m_database.GetConfig(profile, L"dpi_index", index);
        if (read.Failed())
            return false;
        stage = std::min(_wtoi(index.GetString()), count - 1);
        return m_database.SetConfig(profile, L"dpi_count", NumberText(count))
            && m_database.SetConfig(profile, L"dpi_index", NumberText(stage));
    });
    if (!stored) {
        ShowDpiPageAsStored();
        return 1;
    }
    QueueTask(TaskCode::WriteDpiStages);
    NoteStoredSettings(profile, { { L"dpi_count", NumberText(count) }, { L"dpi_index", NumberText(stage) } });
    m_dpi_control->ClearList();
    AddStoredStages(count, ReadProfileSettings());
    m_dpi_control->SetSelectItem(stage);
    ShowSliderAt(stage);
    // The stage sent with the count is the one the mouse runs: choosing another stage later sends it.
    m_notifications.StageCache().Set(stage, count);
    ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

int DeviceMainDlg::OnRestoreDpiClicked()
{
    if (ShowMessageBox(GetSafeHwnd(), LanguageText(kRestoreDpiQuestionId), LanguageText(kRestoreDpiCaptionId),
            CUIMessageBox::kTwoButtons)
        == kCancelled)
        return 0;
    const std::optional<ModelDefaults> defaults = ReadModelDefaults();
    if (!defaults)
        return 1;
    // The stages and the mark that the mouse is still to restore its own go in together; the page shows them at
    // once, and the mouse is sent nothing when they were not stored.
    if (!StoreSettings(TaskCode::RestoreDpi, ModelDefaultsWriter::Settings(*defaults, true), false))
        return 1;
    ShowRestoredStages();
    QueueTask(TaskCode::RestoreDpi);
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnRestoreReportRateClicked()
{
    QueueTask(TaskCode::RestoreReportRate);
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnApplyDpiClicked()
{
    QueueTask(TaskCode::WriteDpiStages);
    ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

int DeviceMainDlg::OnReportRateSelected()
{
    const int item = m_report_rate->GetSelectItem();
    if (item < 0)
        return 0;
    const int rate = m_report_rate->GetItemKeyValue(item);
    // Both or neither: a failure between them would leave the wired and the wireless rate apart.
    if (!StoreSettings(TaskCode::WriteReportRate,
            { { L"report_rate", NumberText(rate) }, { L"report_rate_wireless", NumberText(rate) } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

int DeviceMainDlg::OnResponseTimeNotify(UINT code)
{
    if (code == DUI::NotifyEditEnded) {
        // The time stored, or the one the box showed before it was typed in when the store cannot be read. Such a
        // read is not told: nothing is shown from it, and the store that follows waits for the same database and
        // tells its own failure.
        const int profile = m_profile;
        CString stored;
        const bool read
            = ReadStored([&] { return m_database.GetConfig(profile, L"button_respondtime", stored); }).Found();
        const NumberBox box { LanguageText(kResponseTimeNameId),
            { kLowestResponseTime, HighestResponseTime, NumberRange::Words::Milliseconds }, KeptBy::Leaving,
            TypedNumber(read ? stored : m_response_edit->GetOpeningText()) };
        // A typed time reaches the mouse as one set with the buttons does, without the notice.
        LeaveNumberBox(*m_response_edit, box, [this](int value) {
            return StoreSettings(TaskCode::WriteSleepOptions, { { L"button_respondtime", NumberText(value) } });
        });
        return 1;
    }
    if (code != DUI::NotifyActionDone)
        return 0;
    if (!StoreSettings(TaskCode::WriteSleepOptions, { { L"button_respondtime", m_response_edit->GetTitle() } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSaveNoticeIf(m_show_dpi_tips);
    return 1;
}

int DeviceMainDlg::OnLiftOffClicked(UINT)
{
    if (!StoreSettings(
            TaskCode::WriteSensorOptions, { { L"liftoff_height", m_liftoff_radios[1]->GetCheck() ? L"2" : L"1" } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

// The flag holds bits the page has no box for: a click changes the bit of its own box and keeps the rest.
int DeviceMainDlg::OnSensorOptionClicked(UINT id)
{
    const size_t box = id - kFirstSensorBoxId;
    if (box >= m_sensor_checks.size())
        return 0;
    const int bit = kSensorBits[box];
    const bool ticked = m_sensor_checks[box]->GetCheck() != 0;
    const int profile = m_profile;
    CString flag;
    const bool stored = StoreChange(TaskCode::WriteSensorOptions, [this, profile, bit, ticked, &flag] {
        CString flags;
        // Options that could not be read are never stored over as none.
        if (m_database.GetConfig(profile, L"sensor_flag", flags).Failed())
            return false;
        const int kept = _wtoi(flags.GetString()) & ~bit;
        flag = NumberText(ticked ? kept | bit : kept);
        return m_database.SetConfig(profile, L"sensor_flag", flag);
    });
    if (!stored) {
        ShowDpiPageAsStored();
        return 1;
    }
    NoteStoredSettings(profile, { { L"sensor_flag", flag } });
    QueueTask(TaskCode::WriteSensorOptions);
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnSleepTimeSelected()
{
    if (!StoreSettings(TaskCode::WriteSleepOptions,
            { { L"sleep_light", NumberText(static_cast<int>(m_sleep_combo->GetCurData())) } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnMoveWakeupClicked()
{
    if (!StoreSettings(TaskCode::WriteSleepOptions, { { L"move_wakeup", m_wakeup_check->GetCheck() ? L"1" : L"0" } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

int DeviceMainDlg::OnMoveCloseLightClicked()
{
    if (!StoreSettings(
            TaskCode::WriteSleepOptions, { { L"move_closelight", m_close_light_check->GetCheck() ? L"1" : L"0" } })) {
        ShowDpiPageAsStored();
        return 1;
    }
    ShowSaveNoticeIf(m_show_save_wait);
    return 1;
}

std::optional<LRESULT> DeviceMainDlg::OnDpiPageMessage(UINT id, UINT code)
{
    if (!m_dpi_control)
        return std::nullopt;
    switch (id) {
    case 113:
        return OnDpiStageNotify(id, code);
    case 114:
        return OnDpiSliderNotify(code);
    case 136:
        return OnResponseTimeNotify(code);
    case 112:
    case 115:
    case 117:
    case 121:
    case 122:
    case 126:
    case 127:
    case 131:
    case 132:
    case 133:
    case 140:
    case 141:
    case 142:
    case 146:
        break;
    default:
        return std::nullopt;
    }
    if (code != DUI::NotifyActionDone)
        return 0;
    switch (id) {
    case 112:
        return OnRestoreDpiClicked();
    case 115:
        return OnApplyDpiClicked();
    case 117:
        return OnDpiCountSelected();
    case 121:
        return OnRestoreReportRateClicked();
    case 122:
        return OnReportRateSelected();
    case 126:
    case 127:
        return OnLiftOffClicked(id);
    case 140:
        return OnMoveWakeupClicked();
    case 141:
        return OnMoveCloseLightClicked();
    case 142:
        return OnSleepTimeSelected();
    case 146:
        return OnMouseSettingsClicked();
    default:
        return OnSensorOptionClicked(id);
    }
}
