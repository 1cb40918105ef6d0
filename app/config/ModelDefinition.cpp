/*
 * Reads a model's definition file in two independent passes: ReadLayout for the picture, keys,
 * lighting and firmware, ReadDefaults for the settings of a new profile. Each pass loads its own
 * document and searches it forward, so the sections must stand in the order in which the code asks
 * for them. An absent section is no failure: the status stays Ok and the matching optional tells
 * the caller that nothing was found.
 */
#include "app/config/ModelDefinition.h"

#include "app/config/ConfigNumbers.h"
#include "app/storage/xml/XmlDocument.h"

namespace {

// Takes the number before the first '#' off the front of the text; 0 and the text unchanged without one.
int TakeLeadingNumber(CString& text)
{
    const int separator = text.Find(L'#');
    if (separator < 0)
        return 0;
    const int number = DecimalAttribute(text.Left(separator));
    text = text.Mid(separator + 1);
    return number;
}

// The name and func_desc attributes are each kept twice, as a number for the key and as unchanged
// text for its default row. key_value serves as the key's value, the row's key code and its layout
// value, so the three agree at first.
ModelKey ReadKey(const XmlDocument& document)
{
    ModelKey key;
    key.nameId = DecimalAttribute(document.GetAttribute(L"name"));
    key.keyValue = DecimalAttribute(document.GetAttribute(L"key_value"));
    key.direction = DecimalAttribute(document.GetAttribute(L"direction"));
    key.descriptionId = DecimalAttribute(document.GetAttribute(L"func_desc"));
    ModelDefinition::ParseCalloutLine(document.GetAttribute(L"rect"), key.lineStart, key.lineEnd);
    KeyRow& row = key.defaultRow;
    row.key_code = key.keyValue;
    row.layout_value = key.keyValue;
    row.layout_desc = document.GetAttribute(L"name");
    row.macro_type = DecimalAttribute(document.GetAttribute(L"func_type"));
    row.macro_value = DecimalAttribute(document.GetAttribute(L"func_value"));
    row.macro_desc = document.GetAttribute(L"func_desc");
    return key;
}

CString NumberedName(const wchar_t* prefix, int number)
{
    CString name;
    name.Format(L"%s%d", prefix, number);
    return name;
}

void ReadLightInfo(XmlDocument& document, ModelLayout& layout)
{
    if (!document.FindElement(L"mouse_info"))
        return;
    document.EnterElement();
    if (document.FindElement(L"light_info")) {
        document.EnterElement();
        // Index 0 belongs to light_1 and index 5 to light_6. A missing number stays unset and the
        // search goes on with the next, while an element that is present gives false unless enable
        // reads as 1.
        for (int mode = 0; mode < ModelLayout::LightModes; ++mode) {
            if (document.FindElement(NumberedName(L"light_", mode + 1)))
                layout.lightEnable[mode] = DecimalAttribute(document.GetAttribute(L"enable")) == 1;
        }
        document.LeaveElement();
    }
    document.LeaveElement();
}

// Expects dpi_info to be the current element: its own attributes are read before entering it for
// dpi_1 to dpi_6. Leaving it again lets the caller search for the elements that follow.
void ReadDpiInfo(XmlDocument& document, ModelDefaults& defaults)
{
    defaults.hasDpiInfo = true;
    defaults.defaultDpi = document.GetAttribute(L"default_dpi");
    defaults.dpiCount = document.GetAttribute(L"dpi_count");
    document.EnterElement();
    for (int stage = 0; stage < ModelDefaults::DpiStages; ++stage) {
        if (document.FindElement(NumberedName(L"dpi_", stage + 1)))
            defaults.stages[stage] = ModelDpiStage { document.GetAttribute(L"value"), document.GetAttribute(L"color") };
    }
    document.LeaveElement();
}

// Tells an absent element from an absent attribute: the first gives nullopt, the second an empty
// text that counts as set.
std::optional<CString> FindValue(XmlDocument& document, const wchar_t* element, const wchar_t* attribute)
{
    if (!document.FindElement(element))
        return std::nullopt;
    return document.GetAttribute(attribute);
}

}

// Adds no separator after configFolder, which must end with one: "/p/" and "v1" give
// "/p/device/v1.xml".
CString ModelDefinition::PathFor(const CString& configFolder, const CString& deviceAttribute)
{
    CString path;
    path.Format(L"%sdevice/%s.xml", configFolder.GetString(), deviceAttribute.GetString());
    return path;
}

void ModelDefinition::ParseCalloutLine(const CString& text, CPoint& start, CPoint& end)
{
    // "10#20#30" gives 10, then 20, and leaves "30" for y: the line runs from (10, 30) to (20,
    // 30). With "20#30" the second call finds no '#', so secondX is 0 and y is still 30.
    CString rest = text;
    const int firstX = TakeLeadingNumber(rest);
    const int secondX = TakeLeadingNumber(rest);
    const int y = DecimalAttribute(rest);
    start = CPoint(firstX, y);
    end = CPoint(secondX, y);
}

XmlFileStatus ModelDefinition::ReadLayout(const CString& path, ModelLayout& layout)
{
    XmlDocument document;
    const XmlFileStatus status = XmlFileStatus::Load(document, path, L"mouse");
    if (!status.Ok())
        return status;
    document.EnterElement();
    if (auto image = FindValue(document, L"image_file", L"mouse_img"))
        layout.mouseImage = *image;
    if (auto light = FindValue(document, L"menu", L"light"))
        layout.hasLight = DecimalAttribute(*light) == 1;
    if (auto url = FindValue(document, L"firmware", L"url"))
        layout.firmwareUrl = *url;
    if (document.FindElement(L"mouse_key")) {
        // Collected apart from the layout, so a mouse_key without any key yields an empty list,
        // which differs from an unset one.
        std::vector<ModelKey> keys;
        document.EnterElement();
        while (document.FindElement(L"key"))
            keys.push_back(ReadKey(document));
        document.LeaveElement();
        layout.keys = std::move(keys);
    }
    ReadLightInfo(document, layout);
    return status;
}

XmlFileStatus ModelDefinition::ReadDefaults(const CString& path, ModelDefaults& defaults)
{
    XmlDocument document;
    const XmlFileStatus status = XmlFileStatus::Load(document, path, L"mouse");
    if (!status.Ok())
        return status;
    document.EnterElement();
    if (!document.FindElement(L"mouse_info"))
        return status;
    document.EnterElement();
    if (document.FindElement(L"dpi_info"))
        ReadDpiInfo(document, defaults);
    // These four are assigned even when their element is absent, which clears an earlier value.
    // Without mouse_info the function has already returned and defaults is untouched.
    defaults.reportRate = FindValue(document, L"report_rate", L"default_value");
    defaults.sleepLight = FindValue(document, L"sleep_light", L"value");
    defaults.moveWakeup = FindValue(document, L"move_wakeup", L"value");
    defaults.moveCloseLight = FindValue(document, L"move_closelight", L"value");
    return status;
}
