#pragma once

// The program's options: decimal text values in the current user's key "SOFTWARE\<device name>".
// Every function opens the key afresh and closes it again; a key that cannot be opened makes a reader return 0. A
// writer that finds no key makes it, as the start would have: a start that could not make it leaves none. Writers
// return ERROR_SUCCESS or why nothing was stored; what the file did not take still holds for the run, and the readers
// give it back as it was written.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The value as a number; creates the (empty) key when it does not exist yet.
int ReadSettingInt(const CString& valueName);
LONG WriteSettingString(const CString& valueName, const CString& text);
// The value's text; empty when there is none.
CString ReadSettingString(const CString& valueName);
// Takes the value away; ERROR_SUCCESS also when there was none.
LONG DeleteSetting(const CString& valueName);
// The "DeviceType" value as a number; creates nothing.
int ReadDeviceType();
LONG WriteDeviceType(int type);
LONG WriteLanguageId(int languageId);
// What the user is told, in the current language, when a writer failed: the file of the options and the reason;
// empty for success.
CString OptionsWriteProblem(LONG result);

// Opens the application key with all access: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or another error.
LONG OpenApplicationKey(HKEY& key);
// Creates the application key, or opens it when it exists, with all access: ERROR_SUCCESS or why it cannot.
LONG CreateApplicationKey(HKEY& key);
// Creates the application key; true when it exists afterwards.
bool CreateApplicationKey();
// The named value of an open key read as a number, with the Windows runtime's rules.
int ReadNumberValue(HKEY key, const CString& valueName);
