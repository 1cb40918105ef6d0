/*
 * Puts a database or data-folder problem into the current language. The kind picks a text id and a
 * detail, the language file gives the sentence for that id, and FillPlaces sets the path and the
 * detail into it. When the file has no such sentence, the problem's own Message stands in.
 * StoreReasonText supplies the detail where the store's cause has to be told, and
 * DataFolderProblemText shares one sentence with the folder kind.
 */
#include "app/window/DatabaseProblemText.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"
#include "platform/base/WinError.h"

namespace {

constexpr int kDamagedTextId = 470;
constexpr int kFolderNotWritableTextId = 471;
constexpr int kNotWrittenTextId = 472;
constexpr int kJournalNotMadeTextId = 1224;
constexpr int kNotReadTextId = 1080;
constexpr int kReadOnlyReasonId = 1033;
constexpr int kDamagedReasonId = 1034;
constexpr int kNumberedReasonId = 1035;
// The number goes to %1 and the reason to %2, so English puts the reason first: result 5 with
// reason X reads "X (database error 5)".
constexpr wchar_t kNumberedReasonEnglish[] = L"%2 (database error %1)";

}

CString StoreReasonText(const DatabaseProblem& problem)
{
    using Cause = DatabaseProblem::Cause;
    switch (problem.ReasonCause()) {
    case Cause::System:
        return SystemReasonText(problem.systemError);
    case Cause::InUse:
        // This cause is told by a fixed system code; problem.systemError is not looked at here.
        return SystemReasonText(ERROR_SHARING_VIOLATION);
    case Cause::ReadOnly:
        return FilledLanguageText(kReadOnlyReasonId, problem.reason, CString(), CString());
    case Cause::Damaged:
        return FilledLanguageText(kDamagedReasonId, problem.reason, CString(), CString());
    case Cause::Other:
        break;
    }
    CString number;
    number.Format(L"%d", problem.storeResult);
    return FilledLanguageText(kNumberedReasonId, kNumberedReasonEnglish, number, problem.reason);
}

CString DatabaseProblemText(const DatabaseProblem& problem)
{
    int id = 0;
    CString detail;
    switch (problem.kind) {
    case DatabaseProblem::Kind::None:
        return {};
    case DatabaseProblem::Kind::MovedAside:
        id = kDamagedTextId;
        // C:/data/a.db has its last slash at 7, so Mid(8) leaves a.db; without a slash, -1 + 1
        // keeps the whole text.
        detail = problem.asidePath.Mid(problem.asidePath.ReverseFind(L'/') + 1);
        break;
    case DatabaseProblem::Kind::FolderNotWritable:
    case DatabaseProblem::Kind::NotWritten:
    case DatabaseProblem::Kind::JournalNotMade:
        id = problem.kind == DatabaseProblem::Kind::NotWritten      ? kNotWrittenTextId
            : problem.kind == DatabaseProblem::Kind::JournalNotMade ? kJournalNotMadeTextId
                                                                    : kFolderNotWritableTextId;
        detail = StoreReasonText(problem);
        break;
    case DatabaseProblem::Kind::NotRead:
        id = kNotReadTextId;
        detail = StoreReasonText(problem);
        break;
    }
    const CString text = GetLanguageString(L"LAN", id);
    if (text.IsEmpty())
        return problem.Message();
    return FillPlaces(text, problem.path, detail);
}

CString DataFolderProblemText(const DataFolderLookup& lookup)
{
    if (lookup.Found())
        return {};
    const CString text = GetLanguageString(L"LAN", kFolderNotWritableTextId);
    if (text.IsEmpty())
        return DatabaseProblem { DatabaseProblem::Kind::FolderNotWritable, lookup.home, {}, lookup.reason }.Message();
    return FillPlaces(text, lookup.home, lookup.reason);
}
