/*
 * Builds the message texts for importing and exporting files from language strings, a reason and a
 * shortened file name. The reason functions translate a status, a file kind or a database problem
 * into one sentence; the text functions stack such a sentence under a headline and put the file
 * name last. ExportProblemText chooses among the causes and ends in one of the two NotWrittenText
 * overloads.
 */
#include "app/window/ExchangeFileMessages.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"
#include "app/window/DatabaseProblemText.h"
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
constexpr int kFolderChosenId = 1029;
constexpr int kPipeChosenId = 1030;
constexpr int kDeviceChosenId = 1031;
constexpr int kSocketChosenId = 1032;
constexpr int kDatabaseUnreadId = 1082;
constexpr wchar_t kNotWrittenBecauseEnglish[] = L"The file could not be written (%1).";
constexpr wchar_t kUnreadableBecauseEnglish[] = L"The file cannot be read (%1).";
// What one line of a message box holds of the widest characters, besides its label and quotes.
constexpr int kMostNameCharacters = 16;
constexpr int kMostFileNameCharacters = 24;
constexpr wchar_t kEllipsis[] = L"\u2026";

}

CString NothingImportedText(const CString& reason, const CString& path, const CString& name)
{
    // Every part but the last brings its own line break, so leaving out the name leaves no blank
    // line.
    CString text = LanguageText(kNothingImportedId) + L"\n" + reason + L"\n";
    if (!name.IsEmpty())
        text += LanguageText(kNameLabelId) + L": \"" + NameInMessage(name) + L"\"\n";
    return text + FileNameInMessage(path);
}

CString NotWrittenText(const CString& path, DWORD error)
{
    // A file is only written where a regular file, or none, stands: what else stands there is the reason.
    if (error == ERROR_ACCESS_DENIED) {
        // The kind is looked up only now, after the refusal. An empty reason means that a regular
        // file or nothing stands there, and the system's own reason is told below.
        if (const CString chosen = NotAFileReason(FileKindAt(path)); !chosen.IsEmpty())
            return NotWrittenText(path, chosen);
    }
    return FilledLanguageText(kNotWrittenBecauseId, kNotWrittenBecauseEnglish, SystemReasonText(error), CString())
        + L"\n" + FileNameInMessage(path);
}

CString NotWrittenText(const CString& path, const CString& reason)
{
    const CString text = LanguageText(kNotWrittenId) + L"\n" + reason;
    return path.IsEmpty() ? text : text + L"\n" + FileNameInMessage(path);
}

CString ExportProblemText(const CString& path, bool sameModel, const ExportResult& result, DWORD error)
{
    // The order matters: a changed mouse outranks an unread database, and the error code is used
    // only when neither applies.
    if (!sameModel)
        return NotWrittenText(path, MouseChangedReason());
    if (result.unread)
        return NotWrittenText(path, DatabaseUnreadReason(*result.unread));
    return NotWrittenText(path, error);
}

CString DatabaseUnreadReason(const DatabaseProblem& problem)
{
    return FillPlaces(LanguageText(kDatabaseUnreadId), StoreReasonText(problem), CString());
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
    case XmlFileStatus::Problem::NotAFile:
        return NotAFileReason(status.Kind());
    // These two leave the switch for the error code below. With each listed and no default, a
    // compiler can warn when a new problem has no text.
    case XmlFileStatus::Problem::None:
    case XmlFileStatus::Problem::Unreadable:
        break;
    }
    // Without an error code there is no system reason to quote, so the general sentence stands
    // alone.
    if (status.Error() == ERROR_SUCCESS)
        return LanguageText(kFileUnreadableId);
    return FilledLanguageText(
        kUnreadableBecauseId, kUnreadableBecauseEnglish, SystemReasonText(status.Error()), CString());
}

CString NotAFileReason(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return LanguageText(kFolderChosenId);
    case FileKind::Pipe:
        return LanguageText(kPipeChosenId);
    case FileKind::Device:
        return LanguageText(kDeviceChosenId);
    case FileKind::Socket:
        return LanguageText(kSocketChosenId);
    default:
        // The empty text is a signal as well: NotWrittenText takes it to mean that the file kind
        // explains nothing.
        return {};
    }
}

CString FileNameInMessage(const CString& path)
{
    // ReverseFind gives -1 when there is no slash, so the cut starts at 0 and the whole text is
    // the name.
    const CString name = path.Mid(path.ReverseFind(L'/') + 1);
    if (name.GetLength() <= kMostFileNameCharacters)
        return name;
    // Its end stays: the extension tells the kind of file.
    const int tail = kMostFileNameCharacters / 2;
    // The head gives up one character to the ellipsis: 11 + 1 + 12 makes 24. A name of 30
    // characters loses the 7 in its middle.
    return name.Left(kMostFileNameCharacters - tail - 1) + kEllipsis + name.Right(tail);
}

CString NameInMessage(const CString& name)
{
    if (name.GetLength() <= kMostNameCharacters)
        return name;
    // A name of 20 characters keeps its first 15, and the ellipsis fills the sixteenth place. Here
    // the beginning is kept, as there is no extension to save.
    return name.Left(kMostNameCharacters - 1) + kEllipsis;
}
