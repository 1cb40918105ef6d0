/*
 * Writes macros from the database to XML and stores macros read from XML as new ones. Both exports
 * read the rows, build an XmlDocument in memory and save it as the last step, so a failed read
 * never touches the file. Both imports share Import and differ only in the function that reads the
 * layout. Import loads the file, reads its macros, replaces zero delays, checks everything, mends
 * each macro and then stores them all in one call. The result carries either the first problem or
 * the new ids with what was mended.
 */
#include "app/storage/profiles/MacroExchangeFile.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ExchangeFileXml.h"
#include "app/storage/profiles/MacroFileReader.h"
#include "app/storage/xml/XmlDocument.h"

#include <vector>

namespace {

constexpr const wchar_t* RootElement = L"macro";

void SetSettings(XmlDocument& document, const CString& name, const MacroRow& macro)
{
    document.SetAttribute(document.GetMainPosition(), L"macro_name", name);
    SetDecimalAttribute(document, L"macro_type", macro.play_type);
    SetDecimalAttribute(document, L"play_times", macro.play_times);
    SetDecimalAttribute(document, L"delay_type", macro.delay_type);
    SetDecimalAttribute(document, L"delay_time", macro.delay_time);
}

// Each item is added at the level the document is in, so the caller must have entered the parent
// element first.
void AddEvents(XmlDocument& document, const std::vector<MacroEventRow*>& events)
{
    for (const MacroEventRow* event : events) {
        document.AddElement(L"item");
        document.SetAttribute(document.GetMainPosition(), L"desc", event->desc);
        SetDecimalAttribute(document, L"index", event->record_index);
        SetDecimalAttribute(document, L"type", event->type);
        SetDecimalAttribute(document, L"value", event->value);
        SetDecimalAttribute(document, L"timestamp", event->delay_time);
    }
}

void StartDocument(XmlDocument& document)
{
    document.SetText(ExchangeFileDeclaration);
    document.AddElement(RootElement);
    document.EnterElement();
}

using ReadLayout = MacroFileContent (*)(XmlDocument&);

MacroImportResult Import(
    ProfileDatabase& database, const CString& path, const MacroImportRules& rules, ReadLayout readLayout)
{
    MacroImportResult result;
    XmlDocument document;
    result.status = XmlFileStatus::Load(document, path, RootElement);
    if (!result.status.Ok()) {
        result.problem = MacroFileProblem::Unloadable;
        return result;
    }
    MacroFileContent content = readLayout(document);
    result.problem = content.problem;
    result.macroName = content.macroName;
    // Checked as they will be stored: a delay of 0 ms counts as the mouse waits it.
    std::vector<bool> zeroDelays;
    // This has to come before CheckMacros, so that the events are judged with the delays they will
    // be stored with. The flags are kept by position, to be joined with the mends below.
    for (MacroWithEvents& macro : content.macros)
        zeroDelays.push_back(TakeZeroDelaysAsShortest(macro, rules));
    // A problem the reader has found already is kept, together with its macro name, and the check
    // is skipped.
    if (result.problem == MacroFileProblem::None)
        result.problem = CheckMacros(content.macros, rules, result.macroName, result.event);
    if (result.problem != MacroFileProblem::None)
        return result;

    std::vector<MacroMends> mended;
    for (size_t i = 0; i < content.macros.size(); ++i) {
        mended.push_back(MendImportedMacro(content.macros[i], rules));
        // Set afterwards because MendImportedMacro sees only the replaced delays and cannot report
        // that change itself.
        mended.back().zeroDelays = zeroDelays[i];
    }
    const std::vector<int> ids = database.AddMacrosWithEvents(content.macros);
    // One id is expected for each macro; another number counts as not stored, and imported stays
    // empty.
    if (ids.size() != content.macros.size()) {
        result.problem = MacroFileProblem::NotStored;
        return result;
    }
    // Ids, macros and mends are matched by position.
    for (size_t i = 0; i < ids.size(); ++i)
        result.imported.push_back({ ids[i], content.macros[i].macro.name, mended[i] });
    return result;
}

}

ExportResult MacroExchangeFile::ExportOne(
    ProfileDatabase& database, const CString& path, int macroId, const CString& shownName)
{
    MacroRow macro;
    const StoreRead settings = database.GetMacro(macroId, macro);
    // Only a failure ends the export here. A missing row goes on with the MacroRow as it was
    // initialised, while the event list below has to be found.
    if (settings.Failed())
        return ExportResult::Unread(settings);
    std::vector<MacroEventRow*> events;
    if (const StoreRead listed = database.ListMacroEvents(macroId, events); !listed.Found()) {
        FreeRows(events);
        return ExportResult::Unread(listed);
    }

    XmlDocument document;
    StartDocument(document);
    document.AddElement(L"macroinfo");
    SetSettings(document, shownName, macro);
    // The macroinfo element is not entered, so macroitems becomes its sibling under the root. Only
    // then does the document go one level down for the items.
    document.AddElement(L"macroitems");
    document.EnterElement();
    AddEvents(document, events);
    FreeRows(events);
    return { SaveExchangeFile(document, path), std::nullopt };
}

ExportResult MacroExchangeFile::ExportAll(ProfileDatabase& database, const CString& path)
{
    std::vector<MacroRow*> macros;
    if (const StoreRead listed = database.ListMacros(macros); !listed.Found()) {
        FreeRows(macros);
        return ExportResult::Unread(listed);
    }
    std::vector<MacroEventRow*> events;

    XmlDocument document;
    StartDocument(document);
    for (const MacroRow* macro : macros) {
        document.AddElement(L"macro_item");
        SetSettings(document, macro->name, *macro);
        // One unreadable macro gives up the whole export, and both row lists are freed on the way
        // out.
        if (const StoreRead listed = database.ListMacroEvents(macro->macro_id, events); !listed.Found()) {
            FreeRows(events);
            FreeRows(macros);
            return ExportResult::Unread(listed);
        }
        // A macro without events keeps its macro_item with the settings but gets no record_item.
        // Nothing has been entered yet, so there is nothing to leave.
        if (events.empty())
            continue;
        document.EnterElement();
        document.AddElement(L"record_item");
        document.EnterElement();
        AddEvents(document, events);
        // Two levels were entered, macro_item and record_item, so two are left; otherwise the next
        // macro would be nested inside this one.
        document.LeaveElement();
        document.LeaveElement();
    }
    FreeRows(events);
    FreeRows(macros);
    return { SaveExchangeFile(document, path), std::nullopt };
}

MacroImportResult MacroExchangeFile::ImportOne(
    ProfileDatabase& database, const CString& path, const MacroImportRules& rules)
{
    return Import(database, path, rules, ReadOneMacroFile);
}

MacroImportResult MacroExchangeFile::ImportAll(
    ProfileDatabase& database, const CString& path, const MacroImportRules& rules)
{
    return Import(database, path, rules, ReadAllMacrosFile);
}
