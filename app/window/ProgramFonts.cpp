#include "app/window/ProgramFonts.h"

#include "app/storage/settings/ProgramFolders.h"
#include "platform/text/CodePage.h"

#include <fontconfig/fontconfig.h>

bool LoadProgramFonts()
{
    const std::string file = platform::ToUtf8((GetExeFolder() + L"font/fonts.conf").GetString());
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return false;
    const bool loaded = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue)
        && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
    return loaded;
}
