#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/profiles/ProfileExchangeFile.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/ExchangeFileDialog.h"
#include "app/window/ExchangeFileMessages.h"
#include "app/window/KeyFunctionName.h"
#include "app/window/MacroNames.h"
#include "platform/base/WinError.h"
#include "ui/core/MControlFont.h"

#include <set>

namespace {

constexpr wchar_t kExportFilter[] = L"Profile (*.xml)\0*.xml\0";
constexpr wchar_t kImportFilter[] = L"MouseKey (*.xml)\0*.xml\0";
constexpr int kImportCaptionId = 26;
constexpr int kExportCaptionId = 27;
constexpr int kTooLargeTextId = 435;
constexpr int kNotAProfileTextId = 436;
constexpr int kKeysLeftOutTextId = 446;
constexpr int kKeyLeftOutTextId = 664;
constexpr int kNameKeptTextId = 1222;

// A file written while another language was shown names a made macro with that language's words.
bool SameMacroName(const CString& stored, const CString& given)
{
    return LocalizeMacroName(stored) == LocalizeMacroName(given);
}

}

// The profiles were made whole when the model's database was opened; here the active one becomes current.
void DeviceMainDlg::EnsureDefaultProfiles()
{
    int current = 0;
    TellUnread(ReadStored([this, &current] { return DefaultProfiles::Current(m_database, current); }));
    m_profile = current;
    ShowProfileName();
}

void DeviceMainDlg::ShowProfileName()
{
    // A profile that cannot be read shows the word for a profile alone: never a name it may not have.
    const int profile = m_profile;
    CString name;
    const StoreRead read
        = ReadStored([this, profile, &name] { return ProfileNames::Shown(m_database, profile, name); });
    TellUnread(read);
    if (!read.Found())
        name = GetLanguageString(L"LAN", ProfileNames::ProfileWordId);
    OnUiThread([this, &name] {
        if (m_profile_button)
            m_profile_button->SetTitle(name);
    });
}

bool DeviceMainDlg::ExportProfile(int profile)
{
    // The file carries one profile whole: the chosen one, under the name it is shown with, from the model of the
    // page the export was started on.
    CString name;
    const StoreRead named
        = ReadStored([this, profile, &name] { return ProfileNames::Shown(m_database, profile, name); });
    const CString caption = GetLanguageString(L"LAN", kExportCaptionId);
    if (named.Failed()) {
        ShowMessageBox(GetSafeHwnd(), NotWrittenText(CString(), DatabaseUnreadReason(named.Problem())), caption,
            CUIMessageBox::kOneButton);
        return false;
    }
    const std::string modelFile = m_database.ModelFile();
    const CString path = AskExchangeFile(GetSafeHwnd(), ExchangeFileDialog::Save, kExportFilter, name);
    if (path.IsEmpty())
        return false;
    const bool hasLight = m_has_light != 0;
    ExportResult result;
    DWORD error = ERROR_SUCCESS;
    bool sameModel = false;
    // As a store: another program may hold the database, and the window answers meanwhile.
    WaitAnswering([&] {
        sameModel = m_database.WithModelFile(modelFile, [&] {
            result = ProfileExchangeFile::Export(m_database, path, profile, name, hasLight, KeyFunctionName);
            error = GetLastError();
        });
        return result.written;
    });
    if (!result.written)
        ShowMessageBox(
            GetSafeHwnd(), ExportProblemText(path, sameModel, result, error), caption, CUIMessageBox::kOneButton);
    return result.written;
}

bool DeviceMainDlg::ImportProfile(int)
{
    const ProfileImportTarget target { m_database.ModelFile(), m_profile };
    const CString path = AskExchangeFile(GetSafeHwnd(), ExchangeFileDialog::Open, kImportFilter);
    if (path.IsEmpty())
        return false;
    return ImportProfileFrom(path, target);
}

bool DeviceMainDlg::ImportProfileFrom(const CString& path)
{
    return ImportProfileFrom(path, { m_database.ModelFile(), m_profile });
}

bool DeviceMainDlg::ImportProfileFrom(const CString& path, const ProfileImportTarget& target)
{
    std::set<int> modelKeys;
    for (const KeyRow& key : m_default_keys)
        modelKeys.insert(key.key_code);
    const bool hasLight = m_has_light != 0;
    const SettingRanges ranges = OfferedRanges();
    ProfileImportResult result;
    bool sameModel = false;
    // A large file takes a while, and another program may hold the database: the window answers meanwhile.
    WaitAnswering([&] {
        sameModel = m_database.WithModelFile(target.modelFile, [&] {
            result = ProfileExchangeFile::Import(m_database, path, target.profile, hasLight, &modelKeys,
                static_cast<int>(TaskCode::WriteProfile), ranges, SameMacroName, KeyFunctionName);
        });
        return result.imported;
    });
    const CString caption = GetLanguageString(L"LAN", kImportCaptionId);
    if (!sameModel) {
        ShowMessageBox(
            GetSafeHwnd(), NothingImportedText(MouseChangedReason(), path), caption, CUIMessageBox::kOneButton);
        return false;
    }
    if (!result.imported) {
        if (!result.status.Ok())
            ShowMessageBox(GetSafeHwnd(),
                NothingImportedText(LoadProblemReason(result.status, kTooLargeTextId, kNotAProfileTextId), path),
                caption, CUIMessageBox::kOneButton);
        TellRefusedStore();
        return false;
    }
    // The name kept, with the rule of names, and the keys left out lead the list of changes when there is one.
    CString lead;
    if (result.nameKept)
        lead = GetLanguageString(L"LAN", kNameKeptTextId) + L"\n" + GetLanguageString(L"LAN", ProfileNames::NameRuleId);
    if (result.skippedKeys > 0) {
        CString count;
        count.Format(L"%d", result.skippedKeys);
        CString leftOut = GetLanguageString(L"LAN", result.skippedKeys == 1 ? kKeyLeftOutTextId : kKeysLeftOutTextId);
        leftOut.Replace(L"%d", count);
        lead += (lead.IsEmpty() ? L"" : L"\n") + leftOut;
    }
    ShowProfileName();
    QueueTask(TaskCode::WriteProfile);
    // One box tells the import.
    if (!result.limited.empty())
        TellImportChanges(result.limited, lead);
    else if (!lead.IsEmpty())
        m_notices.ReportEachTime(path + L"\n" + lead); // Each import is told, also one of the same file again.
    return true;
}
