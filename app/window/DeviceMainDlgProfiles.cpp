#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/profiles/ProfileExchangeFile.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/AnsweringWait.h"
#include "app/window/ExchangeFileDialog.h"
#include "app/window/FileProblemReport.h"
#include "ui/core/MControlFont.h"

#include <set>

namespace {

constexpr wchar_t kExportFilter[] = L"Profile (*.xml)\0*.xml\0";
constexpr wchar_t kImportFilter[] = L"MouseKey (*.xml)\0*.xml\0";
constexpr int kImportCaptionId = 26;
constexpr int kValuesLimitedTextId = 445;
constexpr int kKeysLeftOutTextId = 446;
// What the notice box has room for below its first line.
constexpr size_t kMostChangesShown = 3;

}

// The profiles were made whole when the model's database was opened; here the active one becomes current.
void DeviceMainDlg::EnsureDefaultProfiles()
{
    m_profile = DefaultProfiles::Current(m_database);
    ShowProfileName();
}

void DeviceMainDlg::ShowProfileName()
{
    // A profile that cannot be read shows the word for a profile alone: never a name it may not have.
    const CString name = ProfileNames::Shown(m_database, m_profile)
                             .value_or(GetLanguageString(L"LAN", ProfileNames::ProfileWordId));
    OnUiThread([this, &name] {
        if (m_profile_button)
            m_profile_button->SetTitle(name);
    });
}

bool DeviceMainDlg::ExportProfile(int profile)
{
    // The file carries one profile whole: the chosen one, under the name it is shown with.
    const CString name = ProfileNames::Shown(m_database, profile).value_or(CString());
    const CString path = AskExchangeFile(GetSafeHwnd(), ExchangeFileDialog::Save, kExportFilter, name);
    if (path.IsEmpty())
        return false;
    return ProfileExchangeFile::Export(m_database, path, profile, name, m_has_light != 0);
}

bool DeviceMainDlg::ImportProfile(int)
{
    const CString path = AskExchangeFile(GetSafeHwnd(), ExchangeFileDialog::Open, kImportFilter);
    if (path.IsEmpty())
        return false;
    return ImportProfileFrom(path);
}

bool DeviceMainDlg::ImportProfileFrom(const CString& path)
{
    std::set<int> modelKeys;
    for (const KeyRow& key : m_default_keys)
        modelKeys.insert(key.key_code);
    const int profile = m_profile;
    const bool hasLight = m_has_light != 0;
    const SettingRanges ranges = OfferedRanges();
    ProfileImportResult result;
    // A large file takes a while, and another program may hold the database: the window answers meanwhile.
    RunWhileWindowAnswers(m_uiWindow, [&] {
        result = ProfileExchangeFile::Import(
            m_database, path, profile, hasLight, &modelKeys, static_cast<int>(TaskCode::WriteProfile), ranges);
        return result.imported;
    });
    if (!result.imported) {
        ReportFileProblem(result.status);
        TellStoreProblem();
        return false;
    }
    if (result.skippedKeys > 0) {
        CString count;
        count.Format(L"%d", result.skippedKeys);
        CString text = GetLanguageString(L"LAN", kKeysLeftOutTextId);
        text.Replace(L"%d", count);
        m_notices.Report(path + L"\n" + text);
    }
    ShowProfileName();
    QueueTask(TaskCode::WriteProfile);
    if (!result.limited.empty())
        ShowMessageBox(GetSafeHwnd(),
            GetLanguageString(L"LAN", kValuesLimitedTextId) + L"\n"
                + ListRangeChanges(result.limited, kMostChangesShown),
            GetLanguageString(L"LAN", kImportCaptionId), CUIMessageBox::kOneButton);
    return true;
}
