#include "platform/window/WindowManager.h"

#include "platform/window/KeyboardKeys.h"

#include <algorithm>
#include <string>

using namespace platform;
using namespace platform::window;

namespace {

// The layout handle of a US keyboard, the positions the layer's key codes name.
const HKL PositionLayout = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04090409));
constexpr LONG ExtendedKeyBit = 1 << 24;

}

HKL GetKeyboardLayout(DWORD) { return PositionLayout; }

UINT MapVirtualKeyExW(UINT code, UINT mapType, HKL)
{
    if (mapType != MAPVK_VK_TO_VSC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const KeyboardKey* key = FindKeyByVirtualKey(code, false);
    // Pause has no scan code of its own: its make code is Ctrl's behind the E1 prefix.
    if (!key || key->prefix == KeyPrefix::E1)
        return 0;
    return key->makeCode;
}

int GetKeyNameTextW(LONG lParam, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    buffer[0] = L'\0';
    UINT scanCode = (static_cast<ULONG>(lParam) >> 16) & 0xFF;
    const KeyboardKey* key
        = FindKeyByMakeCode(scanCode, (lParam & ExtendedKeyBit) ? KeyPrefix::E0 : KeyPrefix::Unprefixed);
    if (!key)
        return 0;
    std::wstring name = key->name ? key->name : WindowManager::Get().SharedDisplay()->KeyCapText(*key);
    int count = std::min(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.begin(), count, buffer);
    buffer[count] = L'\0';
    return count;
}
