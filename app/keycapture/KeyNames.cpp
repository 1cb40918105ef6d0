/*
 * Turns key codes into display names: a fixed table answers first, the system's key names for the
 * current keyboard layout serve the rest, and KeyNameOfCode turns away out-of-range codes before
 * asking VirtualKeyName.
 */
#include "app/keycapture/KeyNames.h"

#include "platform/window/KeyboardLayout.h"
#include "platform/window/WinUser.h"

namespace {

struct FixedName {
    int vk;
    const wchar_t* name;
};

constexpr FixedName kFixedNames[] = {
    { VK_LSHIFT, L"Shift" },
    { VK_RSHIFT, L"RShift" },
    { VK_LCONTROL, L"Ctrl" },
    { VK_RCONTROL, L"RCtrl" },
    { VK_LMENU, L"Alt" },
    { VK_RMENU, L"RAlt" },
    { VK_LWIN, L"Windows" },
    { VK_RWIN, L"RWindows" },
    { VK_APPS, L"Application" },
    { VK_SNAPSHOT, L"Print Screen" },
    { VK_PAUSE, L"Pause" },
    { VK_NUMLOCK, L"Num Lock" },
    { KeypadEnterKey, L"Num Enter" },
    { YenKey, L"\uFFE5" },
};

// Shifted left by 16 with the scan code, this becomes bit 24, GetKeyNameTextW's extended-key flag.
constexpr LONG kExtendedKeyBit = 0x100;
constexpr int kNameLength = 260;

bool IsNavigationKey(UINT vk) { return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE; }

}

CString VirtualKeyName(int vk)
{
    for (const FixedName& fixed : kFixedNames) {
        if (fixed.vk == vk)
            return fixed.name;
    }
    LONG scan = static_cast<LONG>(MapVirtualKeyExW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC, GetKeyboardLayout(0)));
    // The mapped scan code is shared with the keypad; without the extended bit, VK_HOME would be
    // named as keypad 7.
    if (IsNavigationKey(static_cast<UINT>(vk)))
        scan |= kExtendedKeyBit;
    // Zeroed, so a failed lookup returns an empty name.
    wchar_t name[kNameLength] {};
    GetKeyNameTextW(scan << 16, name, kNameLength);
    return name;
}

CString KeyNameOfCode(int code)
{
    if (code == KeypadEnterKey || code == YenKey)
        return VirtualKeyName(code);
    if (code <= 0 || code >= NoVirtualKey)
        return CString();
    return VirtualKeyName(code);
}
