#include "app/window/DeviceMainDlg.h"

#include "app/config/ModelDefinition.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/AutorunEntry.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/MainWindowControls.h"
#include "app/window/UpdateTextIds.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/core/Manager.h"

namespace {

constexpr int kNoMouseTextId = 57;
constexpr int kFirmwareCaptionId = 551;
constexpr int kSoftwareCaptionId = 552;
constexpr int kResetCaptionId = 570;
constexpr int kResetQuestionId = 571;
constexpr int kNoticeCaptionId = 576;
constexpr UINT kOkPressed = 1;
constexpr wchar_t kFontName[] = L"Open Sans Semibold";

CString Flag(bool on) { return on ? L"1" : L"0"; }

}

void DeviceMainDlg::TellIfOptionNotKept(LONG result) { m_notices.Report(OptionsWriteProblem(result)); }

int DeviceMainDlg::OnLanguageSelected()
{
    if (!m_language_combo)
        return 0;
    const int languageId = static_cast<int>(m_language_combo->GetCurData());
    CurrentLcid = languageId;
    TellIfOptionNotKept(WriteLanguageId(languageId));
    DUI::Manager::SetFontName(kFontName);
    m_font_name = kFontName;
    m_font_name2 = kFontName;
    ApplyLanguage();
    return 1;
}

int DeviceMainDlg::OnShowDpiTipsClicked()
{
    if (!m_show_tips_check)
        return 0;
    const int check = m_show_tips_check->GetCheck() ? 1 : 0;
    m_show_dpi_tips = check;
    m_show_save_wait = check;
    TellIfOptionNotKept(WriteSettingString(L"showDPITips", Flag(check)));
    return 1;
}

// The autostart entry starts the program in the notification area while start minimised is checked. Start
// minimised is stored with each change of the entry, so that the boxes built at the next start show what the entry
// does. A change of the entry that fails is told at each click, and the boxes go back to the entry as it is.
int DeviceMainDlg::OnAutorunClicked()
{
    if (!m_autorun_check || !m_autorun_minimize_check)
        return 0;
    const bool minimised = m_autorun_minimize_check->GetCheck() != 0;
    if (m_autorun_check->GetCheck()) {
        if (const LONG written = RegisterAutorun(minimised); written != ERROR_SUCCESS) {
            m_notices.ReportEachTime(AutorunWriteProblem(written));
            ShowAutorunEntry(minimised);
            return 1;
        }
        m_autorun_minimize_check->SetEnabled(1);
        TellIfOptionNotKept(WriteSettingString(L"autorun_minimize", Flag(minimised)));
        return 1;
    }
    if (const LONG removed = UnregisterAutorun(); removed != ERROR_SUCCESS) {
        m_notices.ReportEachTime(AutorunRemoveProblem(removed));
        ShowAutorunEntry(minimised);
        return 1;
    }
    m_autorun_minimize_check->SetCheck(0);
    m_autorun_minimize_check->SetEnabled(0);
    TellIfOptionNotKept(WriteSettingString(L"autorun_minimize", Flag(false)));
    return 1;
}

int DeviceMainDlg::OnAutorunMinimizeClicked()
{
    if (!m_autorun_minimize_check)
        return 0;
    const bool minimised = m_autorun_minimize_check->GetCheck() != 0;
    if (m_autorun_check && m_autorun_check->GetCheck()) {
        if (const LONG written = RegisterAutorun(minimised); written != ERROR_SUCCESS) {
            m_notices.ReportEachTime(AutorunWriteProblem(written));
            ShowAutorunEntry(!minimised);
            return 1;
        }
    }
    TellIfOptionNotKept(WriteSettingString(L"autorun_minimize", Flag(minimised)));
    return 1;
}

// After a change of the entry failed: start with the desktop as the entry now is, start minimised as it was.
void DeviceMainDlg::ShowAutorunEntry(bool minimised)
{
    const bool registered = IsAutorunRegistered();
    m_autorun_check->SetCheck(registered ? 1 : 0);
    m_autorun_minimize_check->SetEnabled(registered ? 1 : 0);
    m_autorun_minimize_check->SetCheck(registered && minimised ? 1 : 0);
}

int DeviceMainDlg::OnExitModeClicked()
{
    if (!m_exit_hide_radio)
        return 0;
    TellIfOptionNotKept(WriteSettingString(L"exit_mode", Flag(m_exit_hide_radio->GetCheck() != 0)));
    return 1;
}

int DeviceMainDlg::OnFirmwareUpdateClicked()
{
    if (m_firmware_url.IsEmpty()) {
        ShowMessageBox(
            GetSafeHwnd(), LanguageText(kNoUpdateTextId), LanguageText(kFirmwareCaptionId), CUIMessageBox::kOneButton);
        return 1;
    }
    QueueTask(TaskCode::CheckFirmwareVersion);
    return 1;
}

int DeviceMainDlg::OnSoftwareUpdateClicked()
{
    ShowMessageBox(
        GetSafeHwnd(), LanguageText(kNoUpdateTextId), LanguageText(kSoftwareCaptionId), CUIMessageBox::kOneButton);
    return 1;
}

// The database the program uses is made afresh in one transaction, with the mark that the mouse is still to be
// reset, so that a program ended at any moment leaves both as they were or brings the mouse in line at its next
// connection; the spinner waits for the mouse's own reset.
int DeviceMainDlg::ResetAll()
{
    if (!m_device_online) {
        ShowMessageBox(
            GetSafeHwnd(), LanguageText(kNoMouseTextId), LanguageText(kNoticeCaptionId), CUIMessageBox::kOneButton);
        return 0;
    }
    if (ShowMessageBox(
            GetSafeHwnd(), LanguageText(kResetQuestionId), LanguageText(kResetCaptionId), CUIMessageBox::kTwoButtons)
        != kOkPressed)
        return 0;
    DropOpenEdits();
    // The new database holds the seeds: the mouse is read again whole after its reset.
    m_reader.ForgetReadTypes();
    if (!RecreateModelDatabase())
        return 0;
    m_first_read_done = 0;
    WaitForTask(TaskCode::FactoryReset);
    return 1;
}

bool DeviceMainDlg::RecreateModelDatabase()
{
    ModelDefaults defaults;
    ModelDefinition::ReadDefaults(ModelDefinition::PathFor(GetConfigFolder(), m_device_attr), defaults);
    const CString profileWord = GetLanguageString(L"LAN", ProfileNames::ProfileWordId);
    const bool made = WaitAnswering([this, &defaults, &profileWord] {
        return m_database.MakeAfresh([this, &defaults, &profileWord] {
            return DefaultProfiles::Complete(m_database, profileWord, defaults)
                && m_database.MarkPending(static_cast<int>(TaskCode::FactoryReset));
        });
    });
    if (!made) {
        TellRefusedStore();
        m_notices.Report(DatabaseProblemText(m_database.OpenProblem()));
    }
    return made;
}
