#include "app/window/DeviceRuleCommand.h"

namespace {

// A word the shell takes as it stands, whatever the path holds.
CString Quoted(const CString& text)
{
    CString quoted(L"'");
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'\'')
            quoted += L"'\\''";
        else
            quoted += text[i];
    }
    return quoted + L"'";
}

}

CString DeviceRuleCommand(const CString& ruleFile, const CString& rulesFolder)
{
    return L"sudo install -m 644 " + Quoted(ruleFile) + L" " + Quoted(rulesFolder + L"/")
        + L" && sudo udevadm control --reload-rules && sudo udevadm trigger --subsystem-match=hidraw";
}
