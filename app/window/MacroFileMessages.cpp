#include "app/window/MacroFileMessages.h"

#include "app/storage/profiles/MacroFileCheck.h"
#include "app/storage/settings/LanguageStrings.h"

namespace {

constexpr int kMacroLabelId = 125;
constexpr int kNothingImportedId = 419;
constexpr int kFileMissingId = 420;
constexpr int kFileUnreadableId = 421;
constexpr int kFileEmptyId = 422;
constexpr int kFileTooLargeId = 423;
constexpr int kFileMalformedId = 424;
constexpr int kNotAMacroFileId = 425;
constexpr int kAllMacrosFileId = 426;
constexpr int kOneMacroFileId = 427;
constexpr int kNoMacrosId = 428;
constexpr int kBadValueId = 429;
constexpr int kUnplayableEventId = 430;
constexpr int kTooManyEntriesId = 431;
constexpr int kTooManyEventsId = 432;
constexpr int kNotStoredId = 433;
constexpr int kNotWrittenId = 434;

CString Text(int id) { return GetLanguageString(L"LAN", id); }

CString FileName(const CString& path) { return path.Mid(path.ReverseFind(L'/') + 1); }

int LoadProblemTextId(XmlFileStatus::Problem problem)
{
    switch (problem) {
    case XmlFileStatus::Problem::Missing:
        return kFileMissingId;
    case XmlFileStatus::Problem::Empty:
        return kFileEmptyId;
    case XmlFileStatus::Problem::TooLarge:
        return kFileTooLargeId;
    case XmlFileStatus::Problem::Malformed:
        return kFileMalformedId;
    case XmlFileStatus::Problem::WrongRoot:
        return kNotAMacroFileId;
    case XmlFileStatus::Problem::None:
    case XmlFileStatus::Problem::Unreadable:
        break;
    }
    return kFileUnreadableId;
}

// The reason; a limit follows its text, since a language file never formats a number.
CString Reason(const MacroImportResult& result, int entryLimit)
{
    CString limited;
    switch (result.problem) {
    case MacroFileProblem::None:
    case MacroFileProblem::Unloadable:
        return Text(LoadProblemTextId(result.status.GetProblem()));
    case MacroFileProblem::NotAMacroFile:
        return Text(kNotAMacroFileId);
    case MacroFileProblem::AllMacrosFile:
        return Text(kAllMacrosFileId);
    case MacroFileProblem::OneMacroFile:
        return Text(kOneMacroFileId);
    case MacroFileProblem::NoMacros:
        return Text(kNoMacrosId);
    case MacroFileProblem::BadValue:
        return Text(kBadValueId);
    case MacroFileProblem::UnplayableEvent:
        return Text(kUnplayableEventId);
    case MacroFileProblem::TooManyEntries:
        limited.Format(L"%s %d", Text(kTooManyEntriesId).GetString(), entryLimit);
        return limited;
    case MacroFileProblem::TooManyEvents:
        limited.Format(L"%s %d", Text(kTooManyEventsId).GetString(), MostMacroEvents);
        return limited;
    case MacroFileProblem::NotStored:
        break;
    }
    return Text(kNotStoredId);
}

}

CString MacroImportProblemText(const MacroImportResult& result, const CString& path, int entryLimit)
{
    CString text = Text(kNothingImportedId) + L"\n" + Reason(result, entryLimit) + L"\n";
    if (!result.macroName.IsEmpty())
        text += Text(kMacroLabelId) + L": \"" + result.macroName + L"\"\n";
    return text + FileName(path);
}

CString MacroExportProblemText(const CString& path) { return Text(kNotWrittenId) + L"\n" + FileName(path); }
