/*
 * Turns stored profile names into shown ones: Read finds a profile's name in the database's list,
 * and Shown passes it through Localize with the current language's word. The database is only read
 * here, so a change of language rewrites no row.
 */
#include "app/storage/profiles/ProfileNames.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"

#include <algorithm>
#include <string_view>
#include <vector>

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

CString ProfileNames::Localize(const CString& storedName, const CString& profileWord)
{
    const std::wstring_view name = storedName.Str();
    for (std::wstring_view word : ProfileWords) {
        if (!name.starts_with(word))
            continue;
        // With the word "Konfiguration", both "Profile 2" and "Profile2" leave the rest "2" and
        // are shown as "Konfiguration 2"; a second blank would stay in the rest.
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

StoreRead ProfileNames::Read(ProfileDatabase& database, int profile, CString& name)
{
    name.Empty();
    std::vector<ProfileRow*> rows;
    const StoreRead read = database.ListProfiles(rows);
    const auto found
        = std::find_if(rows.begin(), rows.end(), [profile](const ProfileRow* row) { return row->profile == profile; });
    // Taken before FreeRows, since the iterator leads into the rows freed there; the name is
    // copied out first for the same reason.
    const bool listed = found != rows.end();
    if (listed)
        name = (*found)->name;
    FreeRows(rows);
    if (!read.Found())
        return read;
    // The list was read, but no row has this number.
    return listed ? StoreRead::Read() : StoreRead::NoRow();
}

StoreRead ProfileNames::Shown(ProfileDatabase& database, int profile, CString& name)
{
    const StoreRead read = Read(database, profile, name);
    if (read.Found())
        name = Localize(name, GetLanguageString(L"LAN", ProfileWordId));
    return read;
}
