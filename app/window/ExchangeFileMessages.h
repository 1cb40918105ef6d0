#pragma once

// What the messages about profile and macro files share, in the current language. A message box shows a few
// lines only: a name or file name quoted in one is cut to what fits on its line, so that the reason and the file
// always show.
#include "app/config/FileKind.h"
#include "app/config/XmlFileStatus.h"
#include "app/storage/database/DatabaseProblem.h"
#include "app/storage/profiles/ExportResult.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// That nothing was imported, the reason, the name of what the problem lies in (when given) and the file's name,
// a line each.
CString NothingImportedText(const CString& reason, const CString& path, const CString& name = CString());
// That the file could not be written with the system's reason for the error (what stands at the name, when that is
// what the system refused), and the file's name.
CString NotWrittenText(const CString& path, DWORD error);
// That the file could not be written, the program's reason, and the file's name (when there is one).
CString NotWrittenText(const CString& path, const CString& reason);
// Why an export wrote nothing: the mouse changed meanwhile, the profile database could not be read, or the system's
// error for the file; the file's name.
CString ExportProblemText(const CString& path, bool sameModel, const ExportResult& result, DWORD error);
// That the profile database could not be read, and why.
CString DatabaseUnreadReason(const DatabaseProblem& problem);
// That the mouse whose page an import or export was started on gave way to another while the file was chosen.
CString MouseChangedReason();
// The reason a file could not be loaded, with the system's reason for a file that could not be read; tooLargeId and
// wrongRootId name the kind of file expected.
CString LoadProblemReason(const XmlFileStatus& status, int tooLargeId, int wrongRootId);
// That what was chosen as a file is a folder, a FIFO, a device or a socket; empty for a file or nothing.
CString NotAFileReason(FileKind kind);
// The file's name without its folder, its middle cut when it is too long for a line.
CString FileNameInMessage(const CString& path);
// The name cut, with an ellipsis, when it is too long for a line.
CString NameInMessage(const CString& name);
