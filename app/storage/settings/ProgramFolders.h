#pragma once

// The program's folders and the reading of its INI files.
#include "platform/base/CString.h"

// The folder of the running program, ending in '/'.
CString GetExeFolder();
// The folder of the configuration file and the model files: the program folder, unless the process was
// given another one (VEXTOR_CONFIG_DIR); ends in '/'.
CString GetConfigFolder();
// The program folder + "skins/" + the library's theme folder, ending in '/'.
CString GetSkinsFolder();
// The local application-data folder + "/<device name> Files/", a '/' of the name made '_' so that the
// folder stays inside; not created here.
CString GetDataFolder();
// Creates every missing folder of the path below its first element; true when the folder exists.
bool CreateFolderTree(const CString& path);
// The value, at most 259 characters; "" when the file, section or key is missing.
CString ReadIniString(const CString& section, const CString& key, const CString& fileName);
