/*
 * Chooses a language text for the problem an XML file's status carries and fills in the file's
 * path and, for some problems, a detail. The detail is the system's reason, the size limit or the
 * root element that was found. A status without a problem returns early with an empty text. When
 * the language has no text for the chosen id, the status's own message is used instead.
 */
#include "app/window/XmlFileProblemText.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"
#include "app/storage/xml/XmlDocument.h"
#include "platform/base/WinError.h"

namespace {

constexpr int kMissingId = 1210;
constexpr int kUnreadableId = 1211;
constexpr int kUnreadableBecauseId = 1212;
constexpr int kFolderId = 1213;
constexpr int kPipeId = 1214;
constexpr int kDeviceId = 1215;
constexpr int kSocketId = 1216;
constexpr int kEmptyId = 1217;
constexpr int kTooLargeId = 1218;
constexpr int kMalformedId = 1219;
constexpr int kWrongRootId = 1220;

int NotAFileId(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return kFolderId;
    case FileKind::Pipe:
        return kPipeId;
    case FileKind::Device:
        return kDeviceId;
    case FileKind::Socket:
        return kSocketId;
    // A kind without a text of its own reads as an unreadable file.
    default:
        return kUnreadableId;
    }
}

}

CString XmlFileProblemText(const XmlFileStatus& status)
{
    int id = 0;
    CString detail;
    switch (status.GetProblem()) {
    case XmlFileStatus::Problem::None:
        return {};
    case XmlFileStatus::Problem::Missing:
        id = kMissingId;
        break;
    case XmlFileStatus::Problem::Unreadable:
        // ERROR_SUCCESS means that no system error was recorded, so the text that gives no reason
        // is chosen.
        id = status.Error() == ERROR_SUCCESS ? kUnreadableId : kUnreadableBecauseId;
        detail = SystemReasonText(status.Error());
        break;
    case XmlFileStatus::Problem::NotAFile:
        id = NotAFileId(status.Kind());
        break;
    case XmlFileStatus::Problem::Empty:
        id = kEmptyId;
        break;
    case XmlFileStatus::Problem::TooLarge:
        id = kTooLargeId;
        // The detail is the largest size accepted, not the size of the file.
        detail.Format(L"%ld", XmlDocument::MaxFileSize);
        break;
    case XmlFileStatus::Problem::Malformed:
        id = kMalformedId;
        break;
    case XmlFileStatus::Problem::WrongRoot:
        id = kWrongRootId;
        detail = status.RootElement();
        break;
    }
    const CString text = LanguageText(id);
    // Tested before filling, as an empty text has no places and would lose both the path and the
    // problem.
    if (text.IsEmpty())
        return status.Message();
    return FillPlaces(text, status.Path(), detail);
}
