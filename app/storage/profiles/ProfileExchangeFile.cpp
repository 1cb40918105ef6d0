#include "app/storage/profiles/ProfileExchangeFile.h"

#include "app/config/ConfigNumbers.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/ExchangeFileXml.h"
#include "app/storage/xml/XmlDocument.h"

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int DpiStages = 6;
constexpr const wchar_t* MouseSettings[] = { L"button_respondtime", L"report_rate", L"sensor_flag", L"liftoff_height",
    L"scroll_flag", L"e-sports_flag", L"sleep_light", L"move_wakeup", L"move_closelight" };
constexpr const wchar_t* DpiSettings[] = { L"dpi_flag", L"dpi_index", L"dpi_count" };

struct LightField {
    const wchar_t* name;
    int LightRow::*field;
};

constexpr LightField LightFields[] = {
    { L"brightness", &LightRow::brightness },
    { L"speed", &LightRow::speed },
    { L"direction", &LightRow::direction },
    { L"colorful", &LightRow::colorful },
    { L"colorindex", &LightRow::colorindex },
    { L"color_value1", &LightRow::color_value1 },
    { L"color_value2", &LightRow::color_value2 },
    { L"color_value3", &LightRow::color_value3 },
    { L"color_value4", &LightRow::color_value4 },
    { L"color_value5", &LightRow::color_value5 },
    { L"color_value6", &LightRow::color_value6 },
    { L"color_value7", &LightRow::color_value7 },
};

CString Numbered(const wchar_t* format, int number)
{
    CString text;
    text.Format(format, number);
    return text;
}

CString Config(ProfileDatabase& database, int profile, const wchar_t* key)
{
    CString value;
    database.GetConfig(profile, key, value);
    return value;
}

void ExportKeys(XmlDocument& document, ProfileDatabase& database, int profile)
{
    document.AddElement(L"keyitems");
    document.EnterElement();
    std::vector<KeyRow*> keys;
    database.ListKeys(profile, keys);
    for (const KeyRow* key : keys) {
        document.AddElement(L"item");
        SetDecimalAttribute(document, L"key_code", key->key_code);
        SetDecimalAttribute(document, L"macro_type", key->macro_type);
        SetDecimalAttribute(document, L"macro_value", key->macro_value);
        SetDecimalAttribute(document, L"macro_value2", key->macro_value2);
        SetDecimalAttribute(document, L"macro_value3", key->macro_value3);
        document.SetAttribute(document.GetMainPosition(), L"macro_desc", key->macro_desc);
    }
    FreeRows(keys);
    document.LeaveElement();
}

void ExportLights(XmlDocument& document, ProfileDatabase& database, int profile)
{
    document.AddElement(L"Lightitems");
    SetDecimalAttribute(document, L"lightmode", database.GetActiveLightMode(profile));
    document.EnterElement();
    std::vector<LightRow*> lights;
    database.ListLights(profile, lights);
    for (const LightRow* light : lights) {
        document.AddElement(L"item");
        SetDecimalAttribute(document, L"light_mode", light->mode);
        for (const LightField& field : LightFields)
            SetDecimalAttribute(document, field.name, light->*field.field);
    }
    FreeRows(lights);
    document.LeaveElement();
}

void ExportDpi(XmlDocument& document, ProfileDatabase& database, int profile)
{
    document.AddElement(L"Mouse_DPI");
    for (const wchar_t* key : DpiSettings)
        document.SetAttribute(document.GetMainPosition(), key, Config(database, profile, key));
    document.EnterElement();
    for (int stage = 0; stage < DpiStages; ++stage) {
        document.AddElement(Numbered(L"DPI%d", stage + 1));
        document.SetAttribute(
            document.GetMainPosition(), L"value", Config(database, profile, Numbered(L"dpi_group%d_value", stage)));
        document.SetAttribute(
            document.GetMainPosition(), L"color", Config(database, profile, Numbered(L"dpi_group%d_rgb", stage)));
    }
    document.LeaveElement();
}

void ExportMouse(XmlDocument& document, ProfileDatabase& database, int profile)
{
    document.AddElement(L"Mouse");
    document.EnterElement();
    for (const wchar_t* key : MouseSettings) {
        document.AddElement(key);
        document.SetAttribute(document.GetMainPosition(), L"value", Config(database, profile, key));
    }
    document.LeaveElement();
}

int NumberAttribute(const XmlDocument& document, const wchar_t* name)
{
    return DecimalAttribute(document.GetAttribute(name));
}

// A key item of a file: its row and the text it gives for the row's macro_value.
struct KeyItem {
    KeyRow row;
    CString value;
};

// A lighting item of a file: its row's values, in what the light page offers, and what that changed.
struct LightItem {
    LightRow row;
    RangeChanges limited;
};

// What a profile file carries, read whole before anything is stored.
struct ProfileFileContents {
    std::vector<KeyItem> keys;
    int skippedKeys = 0;
    std::optional<int> lightMode;
    std::vector<LightItem> lights;
    std::vector<ProfileDatabase::ConfigValue> settings;
};

void ReadKeys(XmlDocument& document, const std::set<int>* modelKeys, ProfileFileContents& contents)
{
    document.EnterElement();
    while (document.FindElement(L"item")) {
        KeyItem item;
        KeyRow& key = item.row;
        key.key_code = NumberAttribute(document, L"key_code");
        if (modelKeys && !modelKeys->contains(key.key_code)) {
            ++contents.skippedKeys;
            continue;
        }
        key.macro_type = NumberAttribute(document, L"macro_type");
        item.value = document.GetAttribute(L"macro_value");
        key.macro_value = DecimalAttribute(item.value);
        key.macro_value2 = NumberAttribute(document, L"macro_value2");
        key.macro_value3 = NumberAttribute(document, L"macro_value3");
        key.macro_desc = document.GetAttribute(L"macro_desc");
        contents.keys.push_back(item);
    }
    document.LeaveElement();
}

void ReadLights(XmlDocument& document, ProfileFileContents& contents)
{
    contents.lightMode = NumberAttribute(document, L"lightmode");
    document.EnterElement();
    while (document.FindElement(L"item")) {
        LightItem item;
        item.row.mode = NumberAttribute(document, L"light_mode");
        for (const LightField& field : LightFields)
            item.row.*field.field = NumberAttribute(document, field.name);
        LimitLight(
            item.row, [&document](const wchar_t* field) { return document.GetAttribute(field); },
            Numbered(L"light_mode %d", item.row.mode), &item.limited);
        contents.lights.push_back(item);
    }
    document.LeaveElement();
}

void ReadDpi(XmlDocument& document, ProfileFileContents& contents)
{
    for (const wchar_t* key : DpiSettings)
        contents.settings.emplace_back(key, document.GetAttribute(key));
    document.EnterElement();
    for (int stage = 0; stage < DpiStages; ++stage) {
        if (!document.FindElement(Numbered(L"DPI%d", stage + 1)))
            continue;
        contents.settings.emplace_back(Numbered(L"dpi_group%d_value", stage), document.GetAttribute(L"value"));
        contents.settings.emplace_back(Numbered(L"dpi_group%d_rgb", stage), document.GetAttribute(L"color"));
    }
    document.LeaveElement();
}

void ReadMouse(XmlDocument& document, ProfileFileContents& contents)
{
    document.EnterElement();
    for (const wchar_t* key : MouseSettings) {
        if (document.FindElement(key))
            contents.settings.emplace_back(key, document.GetAttribute(L"value"));
    }
    document.LeaveElement();
}

// The ids of the stored macros; none when they could not be read whole.
std::optional<std::set<int>> MacroIds(ProfileDatabase& database)
{
    std::vector<MacroRow*> macros;
    bool complete = false;
    database.ListMacros(macros, &complete);
    std::set<int> ids;
    for (const MacroRow* macro : macros)
        ids.insert(macro->macro_id);
    FreeRows(macros);
    if (!complete)
        return std::nullopt;
    return ids;
}

// Stores the last item of each key. A file names a macro by its number alone, which in this database is no macro
// or one that merely took the number: a key that would play a macro the database lacks keeps its default (no row),
// and is noted in limited.
bool StoreKeys(ProfileDatabase& database, int profile, const std::vector<KeyItem>& items, RangeChanges& limited)
{
    const std::optional<std::set<int>> macros = MacroIds(database);
    if (!macros)
        return false;
    std::map<int, const KeyItem*> lastOfKey;
    for (const KeyItem& item : items)
        lastOfKey[item.row.key_code] = &item;
    for (const KeyItem& item : items) {
        if (lastOfKey[item.row.key_code] != &item)
            continue;
        KeyRow key = item.row;
        key.profile = profile;
        const bool stored = key.macro_value != 0 || key.macro_value2 != 0;
        if (stored && key.macro_type == MacroKeyType && !macros->contains(key.macro_value)) {
            // Macro 0 is no macro: such a key has its default, as the file's number already says.
            if (key.macro_value != 0)
                limited.push_back({ Numbered(L"key_code %d macro_value", key.key_code), item.value, 0 });
            key.macro_value = 0;
            key.macro_value2 = 0;
        }
        if (!database.StoreKey(key))
            return false;
    }
    return true;
}

// Overwrites the lighting rows the file carries: the last item of each mode the profile has a row for.
bool StoreLights(ProfileDatabase& database, int profile, const std::vector<LightItem>& items, RangeChanges& limited)
{
    std::map<int, const LightItem*> lastOfMode;
    for (const LightItem& item : items)
        lastOfMode[item.row.mode] = &item;
    for (const LightItem& item : items) {
        if (lastOfMode[item.row.mode] != &item)
            continue;
        LightRow light;
        // A mode the profile has no row for is passed over.
        if (!database.GetLight(profile, item.row.mode, light))
            continue;
        for (const LightField& field : LightFields)
            light.*field.field = item.row.*field.field;
        if (!database.UpdateLight(item.row.mode, light))
            return false;
        limited.insert(limited.end(), item.limited.begin(), item.limited.end());
    }
    return true;
}

// Replaces the profile's name and keys and overwrites the lighting rows and settings the file carries, the
// settings brought into their ranges; false as soon as a statement fails. What was stored otherwise than the
// file gives it is noted in limited.
bool StoreContents(ProfileDatabase& database, int profile, const CString& name, const ProfileFileContents& contents,
    const SettingRanges& ranges, RangeChanges& limited)
{
    if (!database.RenameProfile(profile, name) || !database.DeleteKeys(profile)
        || !StoreKeys(database, profile, contents.keys, limited))
        return false;
    if (contents.lightMode && !database.SetActiveLight(profile, *contents.lightMode))
        return false;
    if (!StoreLights(database, profile, contents.lights, limited))
        return false;
    const StoredSetting stored = [&database, profile](const CString& key) -> std::optional<int> {
        CString value;
        if (!database.GetConfig(profile, key, value))
            return std::nullopt;
        return DecimalAttribute(value);
    };
    for (const auto& [key, value] : LimitSettings(contents.settings, ranges, stored, &limited)) {
        if (!database.SetConfig(profile, key, value))
            return false;
    }
    return true;
}

// The file's name without its folder and its last four characters (".xml").
CString NameFromPath(const CString& path)
{
    const CString file = path.Mid(path.ReverseFind(L'/') + 1);
    return file.GetLength() > 4 ? file.Left(file.GetLength() - 4) : CString();
}

}

bool ProfileExchangeFile::Export(
    ProfileDatabase& database, const CString& path, int profile, const CString& name, bool hasLight)
{
    XmlDocument document;
    document.SetText(ExchangeFileDeclaration);
    document.AddElement(L"profile");
    document.EnterElement();
    document.AddElement(L"profileinfo");
    document.SetAttribute(document.GetMainPosition(), L"name", name);
    document.EnterElement();
    ExportKeys(document, database, profile);
    if (hasLight)
        ExportLights(document, database, profile);
    ExportDpi(document, database, profile);
    ExportMouse(document, database, profile);
    return SaveExchangeFile(document, path);
}

ProfileImportResult ProfileExchangeFile::Import(ProfileDatabase& database, const CString& path, int profile,
    bool hasLight, const std::set<int>* modelKeys, int sendTask, const SettingRanges& ranges)
{
    ProfileImportResult result;
    XmlDocument document;
    result.status = XmlFileStatus::Load(document, path, L"profile");
    if (!result.status.Ok())
        return result;
    document.EnterElement();
    if (document.FindElement(L"profileinfo"))
        document.EnterElement();
    ProfileFileContents contents;
    if (document.FindElement(L"keyitems"))
        ReadKeys(document, modelKeys, contents);
    if (hasLight && document.FindElement(L"Lightitems"))
        ReadLights(document, contents);
    if (document.FindElement(L"Mouse_DPI"))
        ReadDpi(document, contents);
    if (document.FindElement(L"Mouse"))
        ReadMouse(document, contents);

    const CString name = NameFromPath(path);
    RangeChanges limited;
    // One transaction: a profile is never left part imported.
    const auto store = [&] {
        limited.clear();
        return StoreContents(database, profile, name, contents, ranges, limited);
    };
    result.imported = sendTask ? database.StoreChange(sendTask, store) : database.WriteWhole(store);
    result.skippedKeys = contents.skippedKeys;
    if (result.imported) {
        result.newName = name;
        result.limited = std::move(limited);
    }
    return result;
}
