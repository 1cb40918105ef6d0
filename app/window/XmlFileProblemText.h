#pragma once

// Why one of the program's own XML files (the configuration, a model's definition) could not be used, in the current
// language.
#include "app/config/XmlFileStatus.h"
#include "platform/base/CString.h"

// One line naming the file and the problem; empty when the file was read. Without the current language's texts it is
// the status's own English line.
CString XmlFileProblemText(const XmlFileStatus& status);
