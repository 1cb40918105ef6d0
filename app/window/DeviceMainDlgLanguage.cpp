#include "app/window/DeviceMainDlg.h"

// Every page re-texts its own controls; a page's function also refills what its texts are made from.
// Nothing keeps the language before the switch, whether the page shows or not.
void DeviceMainDlg::ApplyLanguage()
{
    ApplyFrameLanguage();
    ApplyHomePageLanguage();
    ApplyKeyPageLanguage();
    ApplyDpiPageLanguage();
    ApplyMacroPageLanguage();
    ApplyLightPageLanguage();
    ApplyDeviceSettingsLanguage();
    ApplySoftwareSettingsLanguage();
}
