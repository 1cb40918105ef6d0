#pragma once

// Loading one of the program's XML files: what went wrong, in words a user can act on.
#include "app/config/FileKind.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class XmlDocument;

class XmlFileStatus {
public:
    // NotAFile: a folder, a FIFO, a device or a socket stands at the path.
    enum class Problem { None, Missing, Unreadable, NotAFile, Empty, TooLarge, Malformed, WrongRoot };

    // Loads the file and finds its root element, which becomes the document's main element.
    static XmlFileStatus Load(XmlDocument& document, const CString& path, const wchar_t* rootElement);

    bool Ok() const { return m_problem == Problem::None; }
    Problem GetProblem() const { return m_problem; }
    const CString& Path() const { return m_path; }
    // Why the file could not be read, as the system tells it; ERROR_SUCCESS when it was read.
    DWORD Error() const { return m_error; }
    // What stands at the path in place of a file, for NotAFile.
    FileKind Kind() const { return m_kind; }
    // The element the file was to have as its root.
    const CString& RootElement() const { return m_rootElement; }
    // One line naming the file and the problem; empty when the file was read.
    CString Message() const;

private:
    Problem m_problem = Problem::None;
    DWORD m_error = 0;
    FileKind m_kind = FileKind::File;
    CString m_path;
    CString m_rootElement;
};
