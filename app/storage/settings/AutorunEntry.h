#pragma once

// Start with the desktop: the Run value named after the device name, which the registry layer keeps as
// the desktop's autostart entry. Each function opens the Run key afresh and closes it again.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The command line that starts the program at logon: its quoted path, "-autorun", and "-hide" when it is
// to start in the notification area.
CString AutorunCommandLine(const CString& programPath, bool minimised);
// The path of the running program, all links resolved.
CString RunningProgramPath();

// True when the value exists and fits in 512 bytes.
bool IsAutorunRegistered();
// Writes the value for the running program: ERROR_SUCCESS, or why the key or the value could not be written.
LONG RegisterAutorun(bool minimised);
// What the user is told, in the current language, when the value could not be written: the entry's file and the
// reason; empty for success. Where an entry written before is still there, AutorunChangeProblem's text.
CString AutorunWriteProblem(LONG result);
// The same for a value that could not be rewritten, whose earlier entry still starts the program.
CString AutorunChangeProblem(LONG result);
// Removes the value: ERROR_SUCCESS, also when there was none, or why it is still there.
LONG UnregisterAutorun();
// The same for a value that could not be removed, which still starts the program with the desktop.
CString AutorunRemoveProblem(LONG result);
