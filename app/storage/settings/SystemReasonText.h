#pragma once

// The system's reasons for a failure in the words of the current language, to stand inside a sentence as
// platform::SystemErrorText's English words do.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The program's own text for each error the platform puts in words; for one it has no text of, the error's number
// (for a system error that no Windows code stands for, the C library's name of it), in English beside the system's
// words. A language file without the text gets the platform's English words.
CString SystemReasonText(DWORD error);
