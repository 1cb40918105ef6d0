#include "app/storage/profiles/ProfileExchangeFile.h"

#include "app/config/ConfigNumbers.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/ExchangeFileXml.h"
#include "app/storage/xml/XmlDocument.h"

#include <cwchar>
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

void ImportKeys(XmlDocument& document, ProfileDatabase& database, int profile)
{
    document.EnterElement();
    while (document.FindElement(L"item")) {
        KeyRow key;
        key.profile = profile;
        key.key_code = NumberAttribute(document, L"key_code");
        key.macro_type = NumberAttribute(document, L"macro_type");
        key.macro_value = NumberAttribute(document, L"macro_value");
        key.macro_value2 = NumberAttribute(document, L"macro_value2");
        key.macro_value3 = NumberAttribute(document, L"macro_value3");
        key.macro_desc = document.GetAttribute(L"macro_desc");
        database.SaveKey(key);
    }
    document.LeaveElement();
}

constexpr std::pair<const wchar_t*, RangedSetting> RangedDpiSettings[] = {
    { L"dpi_index", RangedSetting::DpiIndex },
    { L"dpi_count", RangedSetting::DpiCount },
};

// The stored text of a DPI setting: the file's own, or the number it was limited to.
CString DpiSettingText(const wchar_t* key, const CString& text, RangeChanges& changes)
{
    for (const auto& [name, setting] : RangedDpiSettings) {
        if (wcscmp(key, name) != 0)
            continue;
        const int value = DecimalAttribute(text);
        const int kept = LimitToRange(setting, value, &changes, key);
        return kept == value ? text : Numbered(L"%d", kept);
    }
    return text;
}

void ImportLights(XmlDocument& document, ProfileDatabase& database, int profile, RangeChanges& changes)
{
    database.SetActiveLight(profile, NumberAttribute(document, L"lightmode"));
    document.EnterElement();
    while (document.FindElement(L"item")) {
        const int mode = NumberAttribute(document, L"light_mode");
        LightRow light;
        if (!database.GetLight(profile, mode, light))
            continue;
        for (const LightField& field : LightFields)
            light.*field.field = NumberAttribute(document, field.name);
        const CString item = Numbered(L"light_mode %d", mode);
        light.brightness = LimitToRange(RangedSetting::Brightness, light.brightness, &changes, item + L" brightness");
        light.speed = LimitToRange(RangedSetting::Speed, light.speed, &changes, item + L" speed");
        database.UpdateLight(mode, light);
    }
    document.LeaveElement();
}

void ImportDpi(XmlDocument& document, ProfileDatabase& database, int profile, RangeChanges& changes)
{
    for (const wchar_t* key : DpiSettings)
        database.SetConfig(profile, key, DpiSettingText(key, document.GetAttribute(key), changes));
    document.EnterElement();
    for (int stage = 0; stage < DpiStages; ++stage) {
        if (!document.FindElement(Numbered(L"DPI%d", stage + 1)))
            continue;
        database.SetConfig(profile, Numbered(L"dpi_group%d_value", stage), document.GetAttribute(L"value"));
        database.SetConfig(profile, Numbered(L"dpi_group%d_rgb", stage), document.GetAttribute(L"color"));
    }
    document.LeaveElement();
}

void ImportMouse(XmlDocument& document, ProfileDatabase& database, int profile)
{
    document.EnterElement();
    for (const wchar_t* key : MouseSettings) {
        if (document.FindElement(key))
            database.SetConfig(profile, key, document.GetAttribute(L"value"));
    }
    document.LeaveElement();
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

ProfileImportResult ProfileExchangeFile::Import(
    ProfileDatabase& database, const CString& path, int profile, bool hasLight)
{
    ProfileImportResult result;
    XmlDocument document;
    result.status = XmlFileStatus::Load(document, path, L"profile");
    if (!result.status.Ok())
        return result;
    document.EnterElement();
    const bool hasInfo = document.FindElement(L"profileinfo");

    result.imported = true;
    result.newName = NameFromPath(path);
    database.RenameProfile(profile, result.newName);
    if (hasInfo)
        document.EnterElement();
    database.DeleteKeys(profile);
    if (document.FindElement(L"keyitems"))
        ImportKeys(document, database, profile);
    if (hasLight && document.FindElement(L"Lightitems"))
        ImportLights(document, database, profile, result.limited);
    if (document.FindElement(L"Mouse_DPI"))
        ImportDpi(document, database, profile, result.limited);
    if (document.FindElement(L"Mouse"))
        ImportMouse(document, database, profile);
    return result;
}
