#include "app/window/DatabaseProblemText.h"

#include "app/storage/settings/LanguageStrings.h"

namespace {

constexpr int kDamagedTextId = 470;
constexpr int kFolderNotWritableTextId = 471;
constexpr int kNotWrittenTextId = 472;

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
        detail = problem.asidePath.Mid(problem.asidePath.ReverseFind(L'/') + 1);
        break;
    case DatabaseProblem::Kind::FolderNotWritable:
        id = kFolderNotWritableTextId;
        detail = problem.reason;
        break;
    case DatabaseProblem::Kind::NotWritten:
        id = kNotWrittenTextId;
        detail = problem.reason;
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
    DatabaseProblem problem;
    problem.kind = DatabaseProblem::Kind::FolderNotWritable;
    problem.path = lookup.home;
    problem.reason = lookup.reason;
    return DatabaseProblemText(problem);
}
