#pragma once

#include "app/dialogs/SaveWaitDlg.h"

#include <memory>

// Replaces the last save notice with a new one centred over owner and waits in its modal loop until it
// has closed itself; the closed notice stays in `notice` until the next one replaces it. Asked for while a notice
// still shows, it leaves that one showing. UI thread.
void ShowSaveNotice(std::unique_ptr<SaveWaitDlg>& notice, HWND owner);
