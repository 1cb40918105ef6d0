#pragma once

#include "app/config/XmlFileStatus.h"
#include "platform/base/WinTypes.h"

// Tells the user on standard error which of the program's files could not be read and why; nothing for a
// file that was read.
void ReportFileProblem(const XmlFileStatus& status);
// The same for a problem already put in words; nothing for an empty text.
void ReportFileProblem(const CString& problem);
// The same for a file that was not taken, with the last error of its reading: missing, too large, damaged
// (ERROR_INVALID_DATA: the file gave nothing usable), or not read for the system's reason.
void ReportRefusedFile(const CString& path, DWORD error);
