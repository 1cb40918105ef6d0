/*
 * Builds the messages for a macro file that was refused and for macros that were stored with
 * changes. For a refusal, Reason picks the language text by the problem, NothingImportedText
 * composes the message, and a line about the event to blame is put in when the result has one. For
 * changes, MacroMendedText picks out the mended macros and MendedMacrosText writes a line for
 * each, with MendsWords joining what was done. Both paths pass the import result's macro names
 * through ShownName first.
 */
#include "app/window/MacroFileMessages.h"

#include "app/device/protocol/MacroCommand.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/ExchangeFileMessages.h"
#include "app/window/MacroEventText.h"

#include <vector>

namespace {

constexpr int kFileTooLargeId = 423;
constexpr int kNotAMacroFileId = 425;
constexpr int kAllMacrosFileId = 426;
constexpr int kOneMacroFileId = 427;
constexpr int kNoMacrosId = 428;
constexpr int kBadValueId = 429;
constexpr int kUnplayableEventId = 430;
constexpr int kTooManyEntriesId = 431;
constexpr int kTooManyDelaysId = 432;
constexpr int kNotStoredId = 433;
constexpr int kWaitTooLongId = 646;
constexpr int kNothingPlayableId = 650;
constexpr int kBadDelayId = 755;
constexpr int kUnplayableKeyId = 756;
constexpr int kBadNameId = 757;
constexpr int kEventLineId = 758;
constexpr int kMendedId = 759;
constexpr int kMendLineId = 876;
constexpr int kMendsJoinedId = 877;
constexpr int kUnplayableKeysLeftOutId = 872;
constexpr int kLeadingDelaysLeftOutId = 873;
constexpr int kReleasesWithoutPressLeftOutId = 874;
constexpr int kReleasesAddedId = 875;
constexpr int kZeroDelaysTakenId = 1223;
constexpr int kMacroLabelId = 125;

// The reason; a limit follows its text, since a language file never formats a number.
CString Reason(const MacroImportResult& result, int entryLimit)
{
    CString limited;
    switch (result.problem) {
    // Both are explained by the load status, not by the problem value.
    case MacroFileProblem::None:
    case MacroFileProblem::Unloadable:
        return LoadProblemReason(result.status, kFileTooLargeId, kNotAMacroFileId);
    case MacroFileProblem::NotAMacroFile:
        return LanguageText(kNotAMacroFileId);
    case MacroFileProblem::AllMacrosFile:
        return LanguageText(kAllMacrosFileId);
    case MacroFileProblem::OneMacroFile:
        return LanguageText(kOneMacroFileId);
    case MacroFileProblem::NoMacros:
        return LanguageText(kNoMacrosId);
    case MacroFileProblem::BadValue:
        return LanguageText(kBadValueId);
    case MacroFileProblem::BadName:
        return LanguageText(kBadNameId);
    case MacroFileProblem::UnplayableEvent:
        return LanguageText(kUnplayableEventId);
    case MacroFileProblem::UnplayableKey:
        return LanguageText(kUnplayableKeyId);
    case MacroFileProblem::DelayOutOfRange:
        // The limits come from MacroDelayRange, so the wording follows the constants when they
        // change; the second filling is empty.
        return FillPlaces(LanguageText(kBadDelayId), NumberRangeText(MacroDelayRange), CString());
    case MacroFileProblem::TooManyEntries:
        limited.Format(L"%s %d", LanguageText(kTooManyEntriesId).GetString(), entryLimit);
        return limited;
    case MacroFileProblem::WaitTooLong:
        return LanguageText(kWaitTooLongId);
    case MacroFileProblem::NothingPlayable:
        return LanguageText(kNothingPlayableId);
    case MacroFileProblem::TooManyDelays:
        limited.Format(L"%s %d", LanguageText(kTooManyDelaysId).GetString(), MostMacroDelays);
        return limited;
    // Leaves the switch for the return below it, which also answers for a value that no case
    // lists.
    case MacroFileProblem::NotStored:
        break;
    }
    return LanguageText(kNotStoredId);
}

// A name as a line of the box shows it: what would break the line or show nothing is a blank.
CString ShownName(const CString& name)
{
    CString shown;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        // The control characters below the blank, DEL with the C1 controls, and Unicode's line and
        // paragraph separators. Each is replaced one for one, so the length stays the same: "A\nB"
        // becomes "A B".
        const bool unshown = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
        shown += unshown ? L' ' : c;
    }
    return shown;
}

}

CString MacroImportProblemText(const MacroImportResult& result, const CString& path, int entryLimit)
{
    CString text = NothingImportedText(Reason(result, entryLimit), path, ShownName(result.macroName));
    if (!result.event)
        return text;
    // The event's line goes before the file's name, which ends the text; a kind the page has no words for is shown by
    // its numbers.
    CString number;
    number.Format(L"%d", result.event->number);
    const MacroEventRow& event = result.event->event;
    CString shown;
    // MacroEventText shows a type it does not know as a delay, so the range is checked first. A
    // kind numbered between these two that has no case there would read as milliseconds.
    if (event.type >= kDelayEvent && event.type <= kButtonUpEvent)
        shown = MacroEventText(event.type, event.value);
    else
        shown.Format(L"%d / %d", event.type, event.value);
    const CString line = FillPlaces(LanguageText(kEventLineId), number, shown);
    // The text is split after its last line break: in "why\nfile" the break is at 3, so Left(4) is
    // "why\n", Mid(4) is "file", and the event's line goes between them. Without a break
    // ReverseFind gives -1 and the event's line comes first.
    const int fileLine = text.ReverseFind(L'\n');
    return text.Left(fileLine + 1) + line + L"\n" + text.Mid(fileLine + 1);
}

// What was done, in the order it was done.
CString MendsWords(const MacroMends& mends)
{
    // The order of the rows is the order of the words. A mend flag without a row here would go
    // unsaid.
    const std::pair<bool, int> done[] = {
        { mends.zeroDelays, kZeroDelaysTakenId },
        { mends.unplayableKeys, kUnplayableKeysLeftOutId },
        { mends.releasesWithoutPress, kReleasesWithoutPressLeftOutId },
        { mends.leadingDelays, kLeadingDelaysLeftOutId },
        { mends.releasesAdded, kReleasesAddedId },
    };
    // Joined from the left: three mends a, b and c become join(join(a, b), c), where join is the
    // text kMendsJoinedId with two parts filled in. A single mend is its own text, unjoined.
    CString words;
    for (const auto& [was, textId] : done) {
        if (was)
            words = words.IsEmpty() ? LanguageText(textId)
                                    : FillPlaces(LanguageText(kMendsJoinedId), words, LanguageText(textId));
    }
    return words;
}

CString MendedMacrosText(int leadTextId, const std::vector<MendedMacro>& macros)
{
    // Without this the lead text would come back alone, and a caller could not tell from an empty
    // result that there is nothing to show.
    if (macros.empty())
        return CString();
    // Each macro on a line of its own: a box of more lines than it shows scrolls.
    CString text = LanguageText(leadTextId);
    for (const MendedMacro& mended : macros) {
        const CString macro = LanguageText(kMacroLabelId) + L": \"" + NameInMessage(mended.name) + L"\"";
        text += L"\n" + FillPlaces(LanguageText(kMendLineId), macro, MendsWords(mended.mends));
    }
    return text;
}

CString MacroMendedText(const MacroImportResult& result)
{
    std::vector<MendedMacro> macros;
    for (const ImportedMacro& macro : result.imported) {
        // Macros without a mend are passed over, so an import that changed nothing ends in an
        // empty text. The names are blanked here because MendedMacrosText does not call ShownName
        // itself.
        if (macro.mends.Any())
            macros.push_back({ ShownName(macro.name), macro.mends });
    }
    return MendedMacrosText(kMendedId, macros);
}
