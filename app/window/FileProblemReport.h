#pragma once

#include "app/config/XmlFileStatus.h"

// Tells the user on standard error which of the program's files could not be read and why; nothing for a
// file that was read.
void ReportFileProblem(const XmlFileStatus& status);
