#pragma once

// The file dialog of the exchange files: explorer style, resizable, without the read-only box, asking before
// it overwrites a file, owned by the main window; a name typed without extension gets ".xml".
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

enum class ExchangeFileDialog { Open, Save };

// The chosen path; empty when the user cancelled, or when the desktop had no file chooser to show or the chosen
// path is longer than the system takes, which a message box over the owner tells. The filter holds
// "name\0pattern\0" pairs. A save offers the file name made of `suggestedName` when one is given.
CString AskExchangeFile(
    HWND owner, ExchangeFileDialog kind, const wchar_t* filter, const CString& suggestedName = CString());
