#include "app/window/KeyCombinationName.h"

#include "app/device/protocol/KeyCodes.h"
#include "app/keycapture/KeyNames.h"

namespace {

struct ModifierName {
    int bit;
    const wchar_t* name;
};
constexpr ModifierName kModifierNames[] = {
    { CombinationShiftBit, L"Shift" },
    { CombinationCtrlBit, L"Ctrl" },
    { CombinationWinBit, L"Win" },
    { CombinationAltBit, L"Alt" },
};

}

CString KeyCombinationName(const CString& keyName, int modifierBits)
{
    CString modifiers;
    for (const ModifierName& modifier : kModifierNames) {
        if (!(modifierBits & modifier.bit))
            continue;
        if (!modifiers.IsEmpty())
            modifiers += L"+ ";
        modifiers += modifier.name;
    }
    if (modifiers.IsEmpty())
        return keyName;
    if (keyName.IsEmpty())
        return modifiers;
    return modifiers + L" + " + keyName;
}

CString KeyCombinationOfCodes(int usage, int modifierBits)
{
    if (usage <= 0)
        return KeyCombinationName(CString(), modifierBits);
    const int key = HidUsageToVirtualKey(usage);
    CString name = key ? VirtualKeyName(key) : CString();
    // A usage no key of the keyboard gives is still sent: it is shown by its number.
    if (name.IsEmpty())
        name.Format(L"0x%02X", usage);
    return KeyCombinationName(name, modifierBits);
}
