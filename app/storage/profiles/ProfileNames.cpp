#include "app/storage/profiles/ProfileNames.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/Utf8Text.h"
#include "app/storage/profiles/NameRule.h"
#include "app/storage/settings/LanguageStrings.h"

#include <sqlite3.h>

#include <string_view>

namespace {

// Tried in this order, each over its own length.
constexpr std::wstring_view ProfileWords[] = {
    L"Profile",
    L"配置",
    L"لتكوين",
    L"Konfiguration",
    L"Configuración",
    L"Configuration",
    L"Configurazione",
    L"構成",
    L"Конфигурация",
    L"Konfigurasi",
    L"Конфігурація",
    L"Cấu hình",
    L"Configuração",
};

}

bool ProfileNames::IsAllowed(const CString& name) { return IsAllowedName(name, LongestName); }

CString ProfileNames::Localize(const CString& storedName, const CString& profileWord)
{
    const std::wstring_view name = storedName.Str();
    for (std::wstring_view word : ProfileWords) {
        if (!name.starts_with(word))
            continue;
        std::wstring_view rest = name.substr(word.size());
        if (rest.starts_with(L' '))
            rest.remove_prefix(1);
        if (rest.empty())
            return profileWord;
        CString shown;
        shown.Format(L"%s %s", profileWord.GetString(), std::wstring(rest).c_str());
        return shown;
    }
    return storedName;
}

std::optional<CString> ProfileNames::Read(ProfileDatabase& database, int profile)
{
    CriticalSectionLock lock(&database.m_lock);
    SQLiteStatement statement;
    database.m_db.Prepare(statement, "SELECT name FROM t_profile_data WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    if (statement.Step() != SQLITE_ROW)
        return std::nullopt;
    return Utf8ToWide(statement.ColumnText(0));
}

std::optional<CString> ProfileNames::Shown(ProfileDatabase& database, int profile)
{
    const std::optional<CString> stored = Read(database, profile);
    if (!stored)
        return std::nullopt;
    return Localize(*stored, GetLanguageString(L"LAN", ProfileWordId));
}
