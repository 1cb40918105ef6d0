#include "app/window/ExchangeFileMessages.h"

#include "app/storage/settings/LanguageStrings.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"

namespace {

constexpr int kNameLabelId = 125;
constexpr int kNothingImportedId = 419;
constexpr int kFileMissingId = 420;
constexpr int kFileUnreadableId = 421;
constexpr int kFileEmptyId = 422;
constexpr int kFileMalformedId = 424;
constexpr int kNotWrittenId = 434;
constexpr int kMouseChangedId = 437;
constexpr int kNotWrittenBecauseId = 710;
constexpr int kUnreadableBecauseId = 711;
constexpr wchar_t kNotWrittenBecauseEnglish[] = L"The file could not be written (%1).";
constexpr wchar_t kUnreadableBecauseEnglish[] = L"The file cannot be read (%1).";
// What one line of a message box holds of the widest characters, besides its label and quotes.
constexpr int kMostNameCharacters = 16;
constexpr int kMostFileNameCharacters = 24;
constexpr wchar_t kEllipsis[] = L"\u2026";

}

CString NothingImportedText(const CString& reason, const CString& path, const CString& name)
{
    CString text = LanguageText(kNothingImportedId) + L"\n" + reason + L"\n";
    if (!name.IsEmpty())
        text += LanguageText(kNameLabelId) + L": \"" + NameInMessage(name) + L"\"\n";
    return text + FileNameInMessage(path);
}

CString NotWrittenText(const CString& path, DWORD error)
{
    return FilledLanguageText(
               kNotWrittenBecauseId, kNotWrittenBecauseEnglish, platform::SystemErrorText(error).c_str(), CString())
        + L"\n" + FileNameInMessage(path);
}

CString NotWrittenText(const CString& path, const CString& reason)
{
    return LanguageText(kNotWrittenId) + L"\n" + reason + L"\n" + FileNameInMessage(path);
}

CString MouseChangedReason() { return LanguageText(kMouseChangedId); }

CString LoadProblemReason(const XmlFileStatus& status, int tooLargeId, int wrongRootId)
{
    switch (status.GetProblem()) {
    case XmlFileStatus::Problem::Missing:
        return LanguageText(kFileMissingId);
    case XmlFileStatus::Problem::Empty:
        return LanguageText(kFileEmptyId);
    case XmlFileStatus::Problem::TooLarge:
        return LanguageText(tooLargeId);
    case XmlFileStatus::Problem::Malformed:
        return LanguageText(kFileMalformedId);
    case XmlFileStatus::Problem::WrongRoot:
        return LanguageText(wrongRootId);
    case XmlFileStatus::Problem::None:
    case XmlFileStatus::Problem::Unreadable:
        break;
    }
    if (status.Error() == ERROR_SUCCESS)
        return LanguageText(kFileUnreadableId);
    return FilledLanguageText(
        kUnreadableBecauseId, kUnreadableBecauseEnglish, platform::SystemErrorText(status.Error()).c_str(), CString());
}

CString FileNameInMessage(const CString& path)
{
    const CString name = path.Mid(path.ReverseFind(L'/') + 1);
    if (name.GetLength() <= kMostFileNameCharacters)
        return name;
    // Its end stays: the extension tells the kind of file.
    const int tail = kMostFileNameCharacters / 2;
    return name.Left(kMostFileNameCharacters - tail - 1) + kEllipsis + name.Right(tail);
}

CString NameInMessage(const CString& name)
{
    if (name.GetLength() <= kMostNameCharacters)
        return name;
    return name.Left(kMostNameCharacters - 1) + kEllipsis;
}
