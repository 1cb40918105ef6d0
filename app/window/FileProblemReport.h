#pragma once

#include "app/config/XmlFileStatus.h"

// Tells the user on standard error which of the program's files could not be read and why; nothing for a
// file that was read.
void ReportFileProblem(const XmlFileStatus& status);
// The same for a problem already put in words; nothing for an empty text.
void ReportFileProblem(const CString& problem);
