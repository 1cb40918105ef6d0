#include "app/window/DatabaseProblemText.h"

#include "app/storage/settings/LanguageStrings.h"

namespace {

constexpr int kDamagedTextId = 470;
constexpr int kFolderNotWritableTextId = 471;
constexpr int kNotWrittenTextId = 472;

// The text with %1 and %2 replaced in one pass, so that a path holding either stays as it is.
CString Substituted(const CString& text, const CString& first, const CString& second)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'%' && i + 1 < text.GetLength() && (text[i + 1] == L'1' || text[i + 1] == L'2')) {
            result += text[i + 1] == L'1' ? first : second;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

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
    return Substituted(text, problem.path, detail);
}
