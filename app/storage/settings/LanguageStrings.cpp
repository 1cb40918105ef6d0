#include "app/storage/settings/LanguageStrings.h"

#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/base/WinError.h"
#include "platform/files/UserLocale.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int InitialLanguageId = 2052;
constexpr int FallbackLanguageId = 1033;

}

std::atomic<int> CurrentLcid = InitialLanguageId;
std::map<int, int> SupportedLanguages;

CString GetLanguageString(const CString& section, int id)
{
    CString key;
    key.Format(L"%d", id);
    CString fileName;
    fileName.Format(L"%slanguage/%d.lan", GetExeFolder().GetString(), CurrentLcid.load());
    return ReadIniString(section, key, fileName);
}

void InitLanguageId()
{
    int id = InitialLanguageId;
    HKEY key = nullptr;
    LONG status = OpenApplicationKey(key);
    if (status == ERROR_SUCCESS) {
        id = ReadNumberValue(key, L"LCID");
        RegCloseKey(key);
    } else if (status == ERROR_FILE_NOT_FOUND && CreateApplicationKey()) {
        id = 0;
    }

    bool store = false;
    if (id == 0) {
        id = GetUserDefaultUILanguage();
        store = true;
    }
    if (!SupportedLanguages.contains(id)) {
        id = FallbackLanguageId;
        store = true;
    }
    CurrentLcid = id;
    if (store)
        WriteLanguageId(id);
}
