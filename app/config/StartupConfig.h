#pragma once

#include "app/config/XmlFileStatus.h"
#include "platform/base/CString.h"

#include <map>
#include <optional>

// What the program entry takes from the configuration file before anything else: the languages on offer
// and the product name.
struct StartupConfig {
    // Set when the file has a language.info element.
    std::optional<int> defaultLanguage;
    std::map<int, int> languages;
    // Set when the file has a software element.
    std::optional<CString> caption;

    static XmlFileStatus Read(const CString& path, StartupConfig& config);
};

// The configuration file beside the program.
CString ConfigFilePath();
// Reads a configuration file into SupportedLanguages, CurrentLcid and the device name. A file that cannot be
// read leaves the defaults and an empty language set; the status says why.
XmlFileStatus ApplyStartupConfig(const CString& path);
// The program entry's first step: ApplyStartupConfig of the file beside the program.
XmlFileStatus LoadStartupConfig();
