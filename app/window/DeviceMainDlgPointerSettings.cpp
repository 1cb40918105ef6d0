/*
 * Handles the pointer settings: the handlers read a control or take a position, bring the value to
 * Windows and store it under a text key. Speed and double click time are left in members, with
 * m_pointer_apply_mode telling the queued ApplyPointerSettings task which one changed. Precision
 * and wheel settings call SystemParametersInfoW directly and are stored only once that succeeds.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/device/log/WriteLog.h"
#include "app/window/PointerSettingIds.h"
#include "platform/text/WideNumber.h"
#include "platform/window/WinUser.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/SliderControl.h"
#include "ui/core/ControlCodes.h"

namespace {

using namespace PointerSettingId;

constexpr int kAccelerationWord = 2;
constexpr int kFewestWheelLines = 1;
constexpr int kMostWheelLines = 20;
constexpr int kDefaultWheelLines = 3;
constexpr int kSlowestDoubleClickMs = 900;
constexpr int kDoubleClickStepMs = 70;
constexpr int kFastestDoubleClickPosition = 10;

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

}

int DeviceMainDlg::OnMouseSpeedChanged(UINT code)
{
    auto* slider = dynamic_cast<DUI::SliderControl*>(FindControl(SpeedSlider));
    if (!slider)
        return 1;
    const int position = slider->GetProgress();
    // The slider counts from 0 but the label and the stored text from 1: position 9 is shown and
    // stored as 10, while m_pointer_speed keeps 9.
    const CString shown = Number(position + 1);
    if (auto* label = dynamic_cast<DUI::MControlFont*>(FindControl(SpeedLabel)))
        label->SetTitle(shown);
    m_pointer_speed = position;
    // Label, member and stored text follow every call; the task is queued only when the action is
    // done.
    if (code == DUI::NotifyActionDone) {
        m_pointer_apply_mode = kPointerSpeedMode;
        QueueTask(TaskCode::ApplyPointerSettings);
    }
    StoreText(L"mouse_speed", shown);
    return 1;
}

int DeviceMainDlg::OnPointerPrecisionClicked()
{
    auto* check = dynamic_cast<DUI::CCheckButton*>(FindControl(PrecisionCheck));
    if (!check)
        return 1;
    const int enhanced = check->GetCheck() ? 1 : 0;
    // SPI_SETMOUSE writes two thresholds and the acceleration together, so all three are read
    // first and only the last is replaced.
    int mouse[3] = {};
    if (!SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0)) {
        WriteLog(
            kLogLevel, "the pointer acceleration was not read, error %lu", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    mouse[kAccelerationWord] = enhanced;
    if (!SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, SPIF_UPDATEINIFILE)) {
        WriteLog(
            kLogLevel, "the pointer acceleration was not set, error %lu", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    StoreNumber(L"mouse_sensitivity", enhanced);
    return 1;
}

int DeviceMainDlg::OnWheelScrollModeClicked()
{
    auto* pageRadio = dynamic_cast<DUI::CRadioButton*>(FindControl(PageScrollRadio));
    const bool page = pageRadio && pageRadio->GetCheck();
    const UINT lines = page ? WHEEL_PAGESCROLL : kDefaultWheelLines;
    if (!SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, SPIF_UPDATEINIFILE)) {
        WriteLog(kLogLevel, "the wheel scrolling was not set, error %lu", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    // Page scrolling has no line count, so the box shows 0 and is disabled, and 0 is stored
    // instead of the WHEEL_PAGESCROLL value given to Windows.
    const int shown = page ? 0 : kDefaultWheelLines;
    if (auto* edit = dynamic_cast<DUI::MControlFont*>(FindControl(WheelLinesEdit))) {
        edit->SetTitle(Number(shown));
        edit->SetEnabled(page ? 0 : 1);
    }
    m_wheel_scroll_lines = shown;
    StoreNumber(L"wheel_scrollflag", page ? 0 : 1);
    StoreNumber(L"wheel_scrolllines", shown);
    return 1;
}

int DeviceMainDlg::OnWheelScrollLinesEdit(UINT code)
{
    auto* edit = dynamic_cast<DUI::MControlFont*>(FindControl(WheelLinesEdit));
    if (!edit)
        return 1;
    // The end of an edit only holds the number to the limits 1 and 20; Windows gets it on
    // NotifyActionDone.
    if (code == DUI::NotifyEditEnded)
        return ClampEditNumber(WheelLinesEdit, kFewestWheelLines, kMostWheelLines);
    if (code != DUI::NotifyActionDone)
        return 1;
    const int lines = _wtoi(edit->GetTitle().GetString());
    if (!SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, static_cast<UINT>(lines), nullptr, SPIF_UPDATEINIFILE)) {
        WriteLog(kLogLevel, "the wheel lines were not set, error %lu", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    m_wheel_scroll_lines = lines;
    StoreNumber(L"wheel_scrolllines", lines);
    return 1;
}

int DeviceMainDlg::OnDoubleClickSpeedChanged(int position)
{
    // Positions 0 to 10 become milliseconds: 0 gives 900, 4 gives 900 - 280 = 620, and 10 gives
    // 200. A value outside that range is taken as the time itself, so 500 stays 500.
    const int time = position >= 0 && position <= kFastestDoubleClickPosition
        ? kSlowestDoubleClickMs - kDoubleClickStepMs * position
        : position;
    m_double_click_time = time;
    m_pointer_apply_mode = kDoubleClickMode;
    QueueTask(TaskCode::ApplyPointerSettings);
    StoreNumber(L"doubleclick_time", time);
    return 1;
}
