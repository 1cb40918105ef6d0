/*
 * Loads an XML file, checks its root element and, when that fails, finds out why. Load tries the
 * document first and examines the file system only after a failure, so a good file costs no extra
 * checks. The verdict is stored with the path, the expected root and, where they apply, the system
 * error or the file kind. Message turns these stored values into text without touching the file
 * again.
 */
#include "app/config/XmlFileStatus.h"

#include "app/storage/xml/XmlDocument.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

XmlFileStatus XmlFileStatus::Load(XmlDocument& document, const CString& path, const wchar_t* rootElement)
{
    XmlFileStatus status;
    status.m_path = path;
    status.m_rootElement = rootElement;
    if (document.LoadFile(path)) {
        if (!document.FindElement(rootElement))
            status.m_problem = Problem::WrongRoot;
        return status;
    }
    // A read that failed records the file's error; a text that does not parse records none.
    const bool readFailed = document.GetResult().Find(L"<file_error") != -1;
    // Taken before the file system is queried, since those calls may replace the last error.
    const DWORD readError = readFailed ? GetLastError() : ERROR_SUCCESS;
    std::error_code error;
    const std::filesystem::path file(platform::ToUtf8(path.GetString()));
    const FileKind kind = FileKindAt(path);
    // The first match decides, so the order matters. The kind comes before the size, which is only
    // meaningful for a regular file, and the size limit comes before the read check, so an
    // oversized file is not reported as unreadable. Malformed is what remains: a regular,
    // readable, non-empty file within the limit whose load still failed.
    if (kind == FileKind::Missing)
        status.m_problem = Problem::Missing;
    else if (kind == FileKind::Unknown)
        status.m_problem = Problem::Unreadable;
    else if (kind != FileKind::File)
        status.m_problem = Problem::NotAFile;
    else if (const auto size = std::filesystem::file_size(file, error); error)
        status.m_problem = Problem::Unreadable;
    else if (size > static_cast<std::uintmax_t>(XmlDocument::MaxFileSize))
        status.m_problem = Problem::TooLarge;
    else if (readFailed || access(file.c_str(), R_OK) != 0)
        status.m_problem = Problem::Unreadable;
    else if (size == 0)
        status.m_problem = Problem::Empty;
    else
        status.m_problem = Problem::Malformed;
    // The error is kept for Unreadable alone. It can still be 0 there, when the load recorded no
    // file error, and Message then leaves out the system's text.
    if (status.m_problem == Problem::Unreadable)
        status.m_error = readError;
    if (status.m_problem == Problem::NotAFile)
        status.m_kind = kind;
    return status;
}

namespace {

// Load stores a kind only with NotAFile, which leaves the four kinds named here.
const wchar_t* KindWords(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return L"a folder";
    case FileKind::Pipe:
        return L"a named pipe (FIFO)";
    case FileKind::Device:
        return L"a device";
    case FileKind::Socket:
        return L"a socket";
    default:
        return L"something else";
    }
}

}

CString XmlFileStatus::Message() const
{
    CString message;
    switch (m_problem) {
    case Problem::None:
        break;
    case Problem::Missing:
        message.Format(L"%s: the file is missing.", m_path.GetString());
        break;
    case Problem::Unreadable:
        if (m_error == 0)
            message.Format(L"%s: the file cannot be read.", m_path.GetString());
        else
            message.Format(
                L"%s: the file cannot be read (%s).", m_path.GetString(), platform::SystemErrorText(m_error).c_str());
        break;
    case Problem::NotAFile:
        message.Format(L"%s: this is %s, not a file.", m_path.GetString(), KindWords(m_kind));
        break;
    case Problem::Empty:
        message.Format(L"%s: the file is empty.", m_path.GetString());
        break;
    case Problem::TooLarge:
        message.Format(L"%s: the file is larger than %ld bytes.", m_path.GetString(), XmlDocument::MaxFileSize);
        break;
    case Problem::Malformed:
        message.Format(L"%s: the file is damaged (not well-formed XML).", m_path.GetString());
        break;
    case Problem::WrongRoot:
        message.Format(L"%s: the file has no \"%s\" element.", m_path.GetString(), m_rootElement.GetString());
        break;
    }
    return message;
}
