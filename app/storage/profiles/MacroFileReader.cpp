/*
 * Turns a loaded macro document into rows, or into a refusal that carries no macros. Both entry
 * points work through the document's main position: it is moved onto an element, MacroReader takes
 * the settings from that element's attributes, and the events come from children further in. The
 * first number that is not decimal ends the reading, so macros already read are dropped with it.
 */
#include "app/storage/profiles/MacroFileReader.h"

#include "app/storage/xml/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <limits>

namespace {

// How deep each layout nests its elements below the root: macroitems, item; macro_item, record_item, item.
constexpr int OneMacroDepth = 2;
constexpr int AllMacrosDepth = 3;

int DeepestLevel(const XmlDocument& document)
{
    int deepest = 0;
    // Records are numbered from 1 and a null ends the walk; without records the depth is 0.
    for (int element = 1; const XmlElementRecord* record = document.GetElementRecord(element); ++element)
        deepest = std::max(deepest, record->Level());
    return deepest;
}

// An optional sign and decimal digits that fit an int; an empty text is 0.
bool ParseDecimal(const CString& text, int& value)
{
    value = 0;
    if (text.IsEmpty())
        return true;
    const wchar_t* start = text.GetString();
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it, so a stale ERANGE would refuse a good
    // number.
    errno = 0;
    // long is 32 bits on Windows, so the wider type lets 2147483648 be read whole and then refused
    // as above the int maximum; 12a is refused because end stops at the a.
    const long long number = std::wcstoll(start, &end, 10);
    // wcstoll skips leading blanks, which a written number never has.
    if (std::iswspace(*start) || end == start || *end || errno == ERANGE || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(number);
    return true;
}

class MacroReader {
public:
    explicit MacroReader(XmlDocument& document)
        : m_document(document)
    {
    }

    // The settings of the main element; false when a number is not decimal.
    bool ReadSettings(MacroRow& macro)
    {
        // Read before the numbers, so that a refusal can name the macro.
        macro.name = m_document.GetAttribute(L"macro_name");
        return Number(L"macro_type", macro.play_type) && Number(L"play_times", macro.play_times)
            && Number(L"delay_type", macro.delay_type) && Number(L"delay_time", macro.delay_time);
    }

    // The "item" children of the main element in file order; false when a number is not decimal.
    bool ReadEvents(std::vector<MacroEventRow>& events)
    {
        m_document.EnterElement();
        bool numbers = true;
        while (numbers && m_document.FindElement(L"item")) {
            MacroEventRow event;
            event.desc = m_document.GetAttribute(L"desc");
            numbers = Number(L"index", event.record_index) && Number(L"type", event.type)
                && Number(L"value", event.value) && Number(L"timestamp", event.delay_time);
            // An event with a bad number is added too, but both callers then discard the whole
            // list.
            events.push_back(event);
        }
        m_document.LeaveElement();
        return numbers;
    }

private:
    bool Number(const wchar_t* name, int& value) { return ParseDecimal(m_document.GetAttribute(name), value); }

    XmlDocument& m_document;
};

MacroFileContent Refused(MacroFileProblem problem, const CString& macroName = CString())
{
    MacroFileContent content;
    content.problem = problem;
    content.macroName = macroName;
    return content;
}

}

MacroFileContent ReadOneMacroFile(XmlDocument& document)
{
    document.EnterElement();
    if (!document.FindElement(L"macroinfo"))
        return Refused(
            document.FindElement(L"macro_item") ? MacroFileProblem::AllMacrosFile : MacroFileProblem::NotAMacroFile);
    // Checked after the search for macroinfo, so that a deeper all-macros file is refused as
    // AllMacrosFile and not as NotAMacroFile.
    if (DeepestLevel(document) > OneMacroDepth)
        return Refused(MacroFileProblem::NotAMacroFile);
    MacroReader reader(document);
    MacroWithEvents macro;
    if (!reader.ReadSettings(macro.macro))
        return Refused(MacroFileProblem::BadValue, macro.macro.name);
    // A file without macroitems yields a macro with no events.
    if (document.FindElement(L"macroitems") && !reader.ReadEvents(macro.events))
        return Refused(MacroFileProblem::BadValue, macro.macro.name);
    MacroFileContent content;
    content.macros.push_back(std::move(macro));
    return content;
}

MacroFileContent ReadAllMacrosFile(XmlDocument& document)
{
    if (DeepestLevel(document) > AllMacrosDepth)
        return Refused(MacroFileProblem::NotAMacroFile);
    document.EnterElement();
    MacroReader reader(document);
    MacroFileContent content;
    while (document.FindElement(L"macro_item")) {
        MacroWithEvents macro;
        if (!reader.ReadSettings(macro.macro))
            return Refused(MacroFileProblem::BadValue, macro.macro.name);
        document.EnterElement();
        if (document.FindElement(L"record_item") && !reader.ReadEvents(macro.events))
            return Refused(MacroFileProblem::BadValue, macro.macro.name);
        // Back on the macro_item, so that the next search goes on with its siblings.
        document.LeaveElement();
        content.macros.push_back(std::move(macro));
    }
    if (content.macros.empty())
        return Refused(
            document.FindElement(L"macroinfo") ? MacroFileProblem::OneMacroFile : MacroFileProblem::NoMacros);
    return content;
}
