#pragma once

// What the person is told of a stored change that did not reach the mouse, or that was not kept at all, in the
// words of the page that made it.
#include "app/device/worker/TaskCode.h"
#include "platform/base/CString.h"

#include <vector>

// The connected mouse did not take the task's send: the change stays stored and goes at its next connection.
// Empty for a task that sends no stored change.
CString RefusedChangeText(TaskCode task);
// The connected mouse did not take the macros of these names: each stays stored with its key and goes at the mouse's
// next connection, a sentence each.
CString RefusedMacrosText(const std::vector<CString>& names);
// The task's send could not read what the profile holds, for the reason given. Empty for a task that sends no stored
// change.
CString UnreadChangeText(TaskCode task, const CString& reason);
// The task's change was not stored: what it changes could not be read, for the reason given. Empty for a task that
// sends no stored change.
CString UnkeptChangeText(TaskCode task, const CString& reason);
// The task's change was not stored: the program ended while another program held the database.
CString LostChangeText(TaskCode task);
// The same for a change of the macro of that name.
CString LostMacroChangeText(const CString& macroName);
