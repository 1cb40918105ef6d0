#pragma once

// The program's folders and the reading of its INI files.
#include "platform/base/CString.h"

// The folder of the running program, whole, ending in '/'.
CString GetExeFolder();
// The folder of the configuration file and the model files: the program folder, unless the process was
// given another one (VEXTOR_CONFIG_DIR); ends in '/'.
CString GetConfigFolder();
// The program folder + "skins/" + the library's theme folder, ending in '/'.
CString GetSkinsFolder();
// The data folder, or why there is none.
struct DataFolderLookup {
    // The local application-data folder + "/<device name> Files/"; empty when that folder cannot be found or made.
    CString folder;
    // The local application-data folder looked for, and the system's reason why it cannot be used, in the current
    // language.
    CString home;
    CString reason;

    bool Found() const { return !folder.IsEmpty(); }
};

// The local application-data folder, made when missing, + "/<device name> Files/", a '/' of the name made '_' so
// that the folder stays inside; that folder is not created here. Never another place in its stead.
DataFolderLookup FindDataFolder();
// FindDataFolder's folder: empty when there is none, which a caller that writes has to check.
CString GetDataFolder();
// Creates every missing folder of the path below its first element; true when the folder exists. Otherwise the last
// error tells why the first folder that could not be made was not: ERROR_DIRECTORY for a file in its place.
bool CreateFolderTree(const CString& path);
// The value, at most 259 characters; "" when the file, section or key is missing.
CString ReadIniString(const CString& section, const CString& key, const CString& fileName);
