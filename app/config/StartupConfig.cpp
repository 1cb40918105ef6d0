/*
 * Takes the language list, default language and product name from the configuration file and puts
 * them into the program's global state. StartupConfig::Read only fills a struct, and
 * ApplyStartupConfig copies it into the globals. The search runs forward, so language.info must
 * stand before software for both to be read.
 */
#include "app/config/StartupConfig.h"

#include "app/config/ConfigNumbers.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/xml/XmlDocument.h"
#include "ui/core/Manager.h"

XmlFileStatus StartupConfig::Read(const CString& path, StartupConfig& config)
{
    config = StartupConfig();
    XmlDocument document;
    const XmlFileStatus status = XmlFileStatus::Load(document, path, L"config");
    if (!status.Ok())
        return status;
    document.EnterElement();
    if (document.FindElement(L"language.info")) {
        config.defaultLanguage = DecimalAttribute(document.GetAttribute(L"default_lan"));
        document.EnterElement();
        // The value is the map's key, so a language listed twice is kept once.
        while (document.FindElement(L"lan"))
            config.languages[DecimalAttribute(document.GetAttribute(L"value"))] = 1;
        document.LeaveElement();
    }
    if (document.FindElement(L"software"))
        config.caption = document.GetAttribute(L"caption");
    return status;
}

CString ConfigFilePath() { return GetConfigFolder() + L"config.xml"; }

XmlFileStatus LoadStartupConfig() { return ApplyStartupConfig(ConfigFilePath()); }

XmlFileStatus ApplyStartupConfig(const CString& path)
{
    SupportedLanguages.clear();
    StartupConfig config;
    const XmlFileStatus status = StartupConfig::Read(path, config);
    // After a failed read both optionals are unset, so the current language and device name
    // survive, while the language set is replaced by an empty one.
    if (config.defaultLanguage)
        CurrentLcid = *config.defaultLanguage;
    SupportedLanguages = config.languages;
    if (config.caption)
        DUI::Manager::SetDeviceName(*config.caption);
    return status;
}
