#include "app/storage/profiles/ProfileExchangeFile.h"

#include "app/config/ConfigNumbers.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/ExchangeFileXml.h"
#include "app/storage/profiles/LightModes.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/profiles/StoredMacroIds.h"
#include "app/storage/xml/XmlDocument.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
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

// The reads of an export: once one has failed, none is made and the file is not written.
class ExportReads {
public:
    explicit ExportReads(ProfileDatabase& database)
        : m_database(database)
    {
    }

    ProfileDatabase& Database() { return m_database; }
    // False once a read has failed.
    bool Take(const StoreRead& read)
    {
        if (read.Failed() && !m_unread)
            m_unread = read.Problem();
        return !m_unread;
    }
    bool Failed() const { return m_unread.has_value(); }
    const std::optional<DatabaseProblem>& Unread() const { return m_unread; }

    // A setting the profile lacks is written empty.
    CString Config(int profile, const wchar_t* key)
    {
        CString value;
        if (!Failed())
            Take(m_database.GetConfig(profile, key, value));
        return value;
    }

private:
    ProfileDatabase& m_database;
    std::optional<DatabaseProblem> m_unread;
};

// A key that plays a macro carries the macro's name as it is now, which names the macro in another database; any
// other key the words for what its numbers do.
void ExportKeys(XmlDocument& document, ExportReads& reads, int profile, const KeyFunctionText& functionText)
{
    document.AddElement(L"keyitems");
    document.EnterElement();
    std::vector<MacroRow*> storedMacros;
    std::vector<KeyRow*> keys;
    if (reads.Take(reads.Database().ListMacros(storedMacros)))
        reads.Take(reads.Database().ListKeys(profile, keys));
    std::map<int, CString> macros;
    for (const MacroRow* macro : storedMacros)
        macros.emplace(macro->macro_id, macro->name);
    FreeRows(storedMacros);
    for (const KeyRow* key : keys) {
        const auto macro = key->macro_type == MacroKeyType ? macros.find(key->macro_value) : macros.end();
        document.AddElement(L"item");
        SetDecimalAttribute(document, L"key_code", key->key_code);
        SetDecimalAttribute(document, L"macro_type", key->macro_type);
        SetDecimalAttribute(document, L"macro_value", key->macro_value);
        SetDecimalAttribute(document, L"macro_value2", key->macro_value2);
        SetDecimalAttribute(document, L"macro_value3", key->macro_value3);
        CString text = key->macro_desc;
        if (macro != macros.end())
            text = macro->second;
        else if (key->macro_type != MacroKeyType && functionText)
            text = functionText(*key);
        document.SetAttribute(document.GetMainPosition(), L"macro_desc", text);
    }
    FreeRows(keys);
    document.LeaveElement();
}

void ExportLights(XmlDocument& document, ExportReads& reads, int profile)
{
    int activeMode = 0;
    std::vector<LightRow*> lights;
    if (reads.Take(reads.Database().GetActiveLightMode(profile, activeMode)))
        reads.Take(reads.Database().ListLights(profile, lights));
    document.AddElement(L"Lightitems");
    SetDecimalAttribute(document, L"lightmode", activeMode);
    document.EnterElement();
    for (const LightRow* light : lights) {
        document.AddElement(L"item");
        SetDecimalAttribute(document, L"light_mode", light->mode);
        for (const LightField& field : LightFields)
            SetDecimalAttribute(document, field.name, light->*field.field);
    }
    FreeRows(lights);
    document.LeaveElement();
}

void ExportDpi(XmlDocument& document, ExportReads& reads, int profile)
{
    document.AddElement(L"Mouse_DPI");
    for (const wchar_t* key : DpiSettings)
        document.SetAttribute(document.GetMainPosition(), key, reads.Config(profile, key));
    document.EnterElement();
    for (int stage = 0; stage < DpiStages; ++stage) {
        document.AddElement(Numbered(L"DPI%d", stage + 1));
        document.SetAttribute(
            document.GetMainPosition(), L"value", reads.Config(profile, Numbered(L"dpi_group%d_value", stage)));
        document.SetAttribute(
            document.GetMainPosition(), L"color", reads.Config(profile, Numbered(L"dpi_group%d_rgb", stage)));
    }
    document.LeaveElement();
}

void ExportMouse(XmlDocument& document, ExportReads& reads, int profile)
{
    document.AddElement(L"Mouse");
    document.EnterElement();
    for (const wchar_t* key : MouseSettings) {
        document.AddElement(key);
        document.SetAttribute(document.GetMainPosition(), L"value", reads.Config(profile, key));
    }
    document.LeaveElement();
}

int NumberAttribute(const XmlDocument& document, const wchar_t* name)
{
    return DecimalAttribute(document.GetAttribute(name));
}

// A key item of a file: its row and the texts it gives for the row's type and numbers.
struct KeyItem {
    KeyRow row;
    KeyTexts texts;
};

// A lighting item of a file: its row's values, in what the light page offers, and what that changed.
struct LightItem {
    LightRow row;
    RangeChanges limited;
};

// What a profile file carries, read whole before anything is stored. Sections of one name are read as one; what the
// file gives more than once is read each time, the last taking the place of the earlier ones, and noted.
struct ProfileFileContents {
    // The key items, when the file has a key section: without one the profile keeps its keys.
    std::optional<std::vector<KeyItem>> keys;
    std::set<int> keyCodes;
    int skippedKeys = 0;
    // The text of the active light mode, when the file has a lighting section.
    std::optional<CString> lightMode;
    std::vector<LightItem> lights;
    std::set<int> lightModes;
    std::vector<ProfileDatabase::ConfigValue> settings;
    // What the file gives more than once, each once, in the file's order.
    RangeChanges repeated;
    std::set<std::tuple<RangeChange::Kind, int, std::wstring>> noted;
};

void NoteRepeated(ProfileFileContents& contents, RangeChange::Kind kind, int item, const CString& name)
{
    if (contents.noted.emplace(kind, item, name.GetString()).second)
        contents.repeated.push_back({ kind, item, name, CString(), 0 });
}

// The setting as the file gives it last; noted unless told otherwise when the file gave it before.
void AddSetting(ProfileFileContents& contents, const CString& key, const CString& value, bool noted = true)
{
    auto& settings = contents.settings;
    const auto given = std::find_if(settings.begin(), settings.end(),
        [&key](const ProfileDatabase::ConfigValue& setting) { return setting.first == key; });
    if (given != settings.end()) {
        settings.erase(given);
        if (noted)
            NoteRepeated(contents, RangeChange::Kind::RepeatedSetting, 0, key);
    }
    settings.emplace_back(key, value);
}

// Calls read for each child element of the main one whose name is one of names, in the file's order, positioned
// on it.
void ForEachNamedChild(XmlDocument& document, std::span<const std::wstring_view> names,
    const std::function<void(std::wstring_view name)>& read)
{
    document.EnterElement();
    while (document.FindElement()) {
        const std::wstring_view name = MainElementName(document);
        if (std::find(names.begin(), names.end(), name) != names.end())
            read(name);
    }
    document.LeaveElement();
}

void ReadKeys(XmlDocument& document, const std::set<int>* modelKeys, ProfileFileContents& contents)
{
    if (!contents.keys)
        contents.keys.emplace();
    document.EnterElement();
    while (document.FindElement(L"item")) {
        KeyItem item;
        KeyRow& key = item.row;
        // An item that names no key, or a key the model lacks, is left out.
        const std::optional<int> code = DecimalNumber(document.GetAttribute(L"key_code"));
        if (!code || (modelKeys && !modelKeys->contains(*code))) {
            ++contents.skippedKeys;
            continue;
        }
        key.key_code = *code;
        item.texts = { document.GetAttribute(L"macro_type"), document.GetAttribute(L"macro_value"),
            document.GetAttribute(L"macro_value2") };
        key.macro_type = DecimalAttribute(item.texts.type);
        key.macro_value = DecimalAttribute(item.texts.value);
        key.macro_value2 = DecimalAttribute(item.texts.value2);
        key.macro_value3 = NumberAttribute(document, L"macro_value3");
        key.macro_desc = document.GetAttribute(L"macro_desc");
        if (!contents.keyCodes.insert(key.key_code).second)
            NoteRepeated(contents, RangeChange::Kind::RepeatedKey, key.key_code, CString());
        contents.keys->push_back(item);
    }
    document.LeaveElement();
}

void ReadLights(XmlDocument& document, ProfileFileContents& contents)
{
    if (contents.lightMode)
        NoteRepeated(contents, RangeChange::Kind::RepeatedSetting, 0, L"lightmode");
    contents.lightMode = document.GetAttribute(L"lightmode");
    document.EnterElement();
    while (document.FindElement(L"item")) {
        // An item that names no mode is of no row.
        const std::optional<int> mode = DecimalNumber(document.GetAttribute(L"light_mode"));
        if (!mode)
            continue;
        LightItem item;
        item.row.mode = *mode;
        for (const LightField& field : LightFields)
            item.row.*field.field = NumberAttribute(document, field.name);
        LimitLight(
            item.row, [&document](const wchar_t* field) { return document.GetAttribute(field); }, &item.limited);
        if (!contents.lightModes.insert(item.row.mode).second)
            NoteRepeated(contents, RangeChange::Kind::RepeatedLight, item.row.mode, CString());
        contents.lights.push_back(item);
    }
    document.LeaveElement();
}

void ReadDpi(XmlDocument& document, ProfileFileContents& contents)
{
    for (const wchar_t* key : DpiSettings)
        AddSetting(contents, key, document.GetAttribute(key));
    std::vector<CString> names;
    for (int stage = 0; stage < DpiStages; ++stage)
        names.push_back(Numbered(L"DPI%d", stage + 1));
    const std::vector<std::wstring_view> stages(names.begin(), names.end());
    ForEachNamedChild(document, stages, [&](std::wstring_view name) {
        const int stage = static_cast<int>(std::find(stages.begin(), stages.end(), name) - stages.begin());
        // A stage given again is noted once, by its value.
        AddSetting(contents, Numbered(L"dpi_group%d_value", stage), document.GetAttribute(L"value"));
        AddSetting(contents, Numbered(L"dpi_group%d_rgb", stage), document.GetAttribute(L"color"), false);
    });
}

void ReadMouse(XmlDocument& document, ProfileFileContents& contents)
{
    const std::vector<std::wstring_view> settings(std::begin(MouseSettings), std::end(MouseSettings));
    ForEachNamedChild(document, settings, [&](std::wstring_view name) {
        AddSetting(contents, CString(std::wstring(name).c_str()), document.GetAttribute(L"value"));
    });
}

// The sections of the profile, in any order.
ProfileFileContents ReadContents(XmlDocument& document, bool hasLight, const std::set<int>* modelKeys)
{
    ProfileFileContents contents;
    constexpr std::wstring_view kSections[] = { L"keyitems", L"Lightitems", L"Mouse_DPI", L"Mouse" };
    std::set<std::wstring_view> seen;
    ForEachNamedChild(document, kSections, [&](std::wstring_view name) {
        if (name == kSections[1] && !hasLight)
            return;
        if (!seen.insert(name).second)
            NoteRepeated(contents, RangeChange::Kind::RepeatedSection, 0, CString(std::wstring(name).c_str()));
        if (name == kSections[0])
            ReadKeys(document, modelKeys, contents);
        else if (name == kSections[1])
            ReadLights(document, contents);
        else if (name == kSections[2])
            ReadDpi(document, contents);
        else
            ReadMouse(document, contents);
    });
    return contents;
}

// The macro a key item names, and whether others of that name were passed over for it.
struct NamedMacro {
    int id = 0;
    bool namesakes = false;
};

// The macro a key item names: the stored macro of the item's number where it has the item's name, else the first
// stored macro of that name, which is the first of them the macro page lists; a name as it stands before one in other
// words. Only the name is the macro's own: the number is where the macro lay in the database the file was written
// from. A rename takes no empty name, so such a name names no macro.
std::optional<NamedMacro> MacroNamed(const std::map<int, CString>& macros, std::optional<int> number,
    const CString& name, const MacroNameMatch& sameName)
{
    if (name.IsEmpty())
        return std::nullopt;
    const MacroNameMatch asItStands = [](const CString& stored, const CString& given) { return stored == given; };
    for (const MacroNameMatch& same : { asItStands, sameName }) {
        if (!same)
            continue;
        if (const auto numbered = number ? macros.find(*number) : macros.end();
            numbered != macros.end() && same(numbered->second, name))
            return NamedMacro { *number, false };
        const auto isNamed = [&](const auto& macro) { return same(macro.second, name); };
        const auto named = std::find_if(macros.begin(), macros.end(), isNamed);
        if (named != macros.end())
            return NamedMacro { named->first, std::find_if(std::next(named), macros.end(), isNamed) != macros.end() };
    }
    return std::nullopt;
}

// Stores the last item of each key, its numbers brought into what the key page offers and the mouse takes, with the
// text of what it then plays. A key whose function the mouse cannot play is set to its default (no row), and so is a
// key that would play a macro of a name the database lacks. What was changed is noted in limited.
bool StoreKeys(ProfileDatabase& database, int profile, const std::vector<KeyItem>& items,
    const MacroNameMatch& sameName, const KeyFunctionText& functionText, RangeChanges& limited)
{
    const std::optional<std::map<int, CString>> macros = StoredMacroNames(database);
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
        // An item whose numbers are both 0 gives the key its default, as the file says; numbers that are words, or
        // none, say nothing of the kind.
        if (DecimalNumber(item.texts.value) == 0 && DecimalNumber(item.texts.value2) == 0)
            continue;
        if (DecimalNumber(item.texts.type) == MacroKeyType) {
            // Macro 0 is no macro: such a key has its default, as the file's number already says.
            if (DecimalNumber(item.texts.value) == 0)
                continue;
            const std::optional<NamedMacro> macro
                = MacroNamed(*macros, DecimalNumber(item.texts.value), key.macro_desc, sameName);
            if (!macro) {
                limited.push_back({ RangeChange::Kind::KeyWithoutMacro, key.key_code, CString(), key.macro_desc, 0 });
                continue;
            }
            if (macro->namesakes)
                limited.push_back({ RangeChange::Kind::KeyWithNamesakeMacro, key.key_code, macros->at(macro->id),
                    key.macro_desc, macro->id });
            key.macro_value = macro->id;
            key.macro_desc = macros->at(macro->id);
        } else if (!LimitKey(key, item.texts, &limited)) {
            continue;
        } else if (functionText) {
            key.macro_desc = functionText(key);
        }
        if (!database.StoreKey(key))
            return false;
    }
    return true;
}

// The light mode the profile is to show: the file's when the profile has its row; else, noted in limited, the one
// the profile shows, or the model's first mode it has a row for. None for a profile without light rows; false when its
// rows could not be read.
bool ActiveLightMode(
    ProfileDatabase& database, int profile, const CString& given, RangeChanges& limited, std::optional<int>& active)
{
    active.reset();
    std::vector<LightRow*> rows;
    if (!database.ListLights(profile, rows).Found()) {
        FreeRows(rows);
        return false;
    }
    std::set<int> modes;
    std::optional<int> shown;
    for (const LightRow* row : rows) {
        modes.insert(row->mode);
        if (row->status == 1)
            shown = row->mode;
    }
    FreeRows(rows);
    const std::optional<int> mode = DecimalNumber(given);
    if (mode && modes.contains(*mode)) {
        active = mode;
        return true;
    }
    for (const LightModes::Mode& model : LightModes::Table()) {
        if (!shown && modes.contains(model.mode))
            shown = model.mode;
    }
    if (shown)
        limited.push_back({ RangeChange::Kind::LightMode, 0, L"lightmode", given, *shown });
    active = shown;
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
        const StoreRead read = database.GetLight(profile, item.row.mode, light);
        if (read.Failed())
            return false;
        // A mode the profile has no row for is passed over.
        if (read.Missing())
            continue;
        for (const LightField& field : LightFields)
            light.*field.field = item.row.*field.field;
        if (!database.UpdateLight(item.row.mode, light))
            return false;
        limited.insert(limited.end(), item.limited.begin(), item.limited.end());
    }
    return true;
}

// Replaces the profile's name (unless none is given) and keys and overwrites the lighting rows and settings the file
// carries, the settings brought into their ranges; false as soon as a statement fails. What was stored otherwise than
// the file gives it is noted in limited.
bool StoreContents(ProfileDatabase& database, int profile, const std::optional<CString>& name,
    const ProfileFileContents& contents, const SettingRanges& ranges, const MacroNameMatch& sameName,
    const KeyFunctionText& functionText, RangeChanges& limited)
{
    if (name && !database.RenameProfile(profile, *name))
        return false;
    if (contents.keys
        && (!database.DeleteKeys(profile)
            || !StoreKeys(database, profile, *contents.keys, sameName, functionText, limited)))
        return false;
    if (contents.lightMode) {
        std::optional<int> mode;
        if (!ActiveLightMode(database, profile, *contents.lightMode, limited, mode))
            return false;
        if (mode && !database.SetActiveLight(profile, *mode))
            return false;
    }
    if (!StoreLights(database, profile, contents.lights, limited))
        return false;
    // A value that could not be read is never taken for one the profile lacks: the import fails with that read.
    bool unread = false;
    const StoredSetting stored = [&database, profile, &unread](const CString& key) -> std::optional<int> {
        CString value;
        if (unread)
            return std::nullopt;
        const StoreRead read = database.GetConfig(profile, key, value);
        unread = read.Failed();
        if (!read.Found())
            return std::nullopt;
        return DecimalAttribute(value);
    };
    const std::vector<SettingText> limitedSettings = LimitSettings(contents.settings, ranges, stored, &limited);
    if (unread)
        return false;
    for (const auto& [key, value] : limitedSettings) {
        if (!database.SetConfig(profile, key, value))
            return false;
    }
    return true;
}

// The file's name without its folder and its last four characters (".xml"), as long as a rename allows.
CString NameFromPath(const CString& path)
{
    const CString file = path.Mid(path.ReverseFind(L'/') + 1);
    return file.GetLength() > 4 ? file.Left(std::min(file.GetLength() - 4, ProfileNames::LongestName)) : CString();
}

}

ExportResult ProfileExchangeFile::Export(ProfileDatabase& database, const CString& path, int profile,
    const CString& name, bool hasLight, const KeyFunctionText& functionText)
{
    XmlDocument document;
    document.SetText(ExchangeFileDeclaration);
    document.AddElement(L"profile");
    document.EnterElement();
    document.AddElement(L"profileinfo");
    document.SetAttribute(document.GetMainPosition(), L"name", name);
    document.EnterElement();
    ExportReads reads(database);
    ExportKeys(document, reads, profile, functionText);
    if (hasLight)
        ExportLights(document, reads, profile);
    ExportDpi(document, reads, profile);
    ExportMouse(document, reads, profile);
    if (reads.Failed())
        return { false, reads.Unread() };
    return { SaveExchangeFile(document, path), std::nullopt };
}

ProfileImportResult ProfileExchangeFile::Import(ProfileDatabase& database, const CString& path, int profile,
    bool hasLight, const std::set<int>* modelKeys, int sendTask, const SettingRanges& ranges,
    const MacroNameMatch& sameName, const KeyFunctionText& functionText)
{
    ProfileImportResult result;
    XmlDocument document;
    result.status = XmlFileStatus::Load(document, path, L"profile");
    if (!result.status.Ok())
        return result;
    // The sections are read from "profileinfo", or from "profile" itself in a file without it.
    document.EnterElement();
    if (!document.FindElement(L"profileinfo"))
        document.LeaveElement();
    const ProfileFileContents contents = ReadContents(document, hasLight, modelKeys);

    // A file's name that gives no name a profile may have leaves the profile its own.
    const CString fileName = NameFromPath(path);
    const std::optional<CString> name = ProfileNames::IsAllowed(fileName) ? std::optional(fileName) : std::nullopt;
    RangeChanges limited;
    // One transaction: a profile is never left part imported.
    const auto store = [&] {
        limited = contents.repeated;
        return StoreContents(database, profile, name, contents, ranges, sameName, functionText, limited);
    };
    result.imported = sendTask ? database.StoreChange(sendTask, store) : database.WriteWhole(store);
    result.skippedKeys = contents.skippedKeys;
    if (result.imported) {
        result.newName = name.value_or(CString());
        result.nameKept = !name;
        result.limited = std::move(limited);
    }
    return result;
}
