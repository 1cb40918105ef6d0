/*
 * Builds the text of a key combination by walking a fixed modifier table and joining the names
 * found, then the key's name, with one separator. KeyCombinationOfCodes first turns the usage into
 * a key name and then goes through KeyCombinationName too, so both entry points give the same
 * order and spacing.
 */
#include "app/window/KeyCombinationName.h"

#include "app/device/protocol/KeyCodes.h"
#include "app/keycapture/KeyNames.h"

namespace {

struct ModifierName {
    int bit;
    const wchar_t* name;
};
constexpr ModifierName kModifierNames[] = {
    { CombinationCtrlBit, L"Ctrl" },
    { CombinationShiftBit, L"Shift" },
    { CombinationAltBit, L"Alt" },
    { CombinationWinBit, L"Win" },
};
constexpr const wchar_t* kJoin = L" + ";

}

CString KeyCombinationName(const CString& keyName, int modifierBits)
{
    CString name;
    for (const ModifierName& modifier : kModifierNames) {
        if (!(modifierBits & modifier.bit))
            continue;
        if (!name.IsEmpty())
            name += kJoin;
        name += modifier.name;
    }
    // Modifiers alone end without a separator: bits 3 give "Ctrl + Shift".
    if (keyName.IsEmpty())
        return name;
    if (!name.IsEmpty())
        name += kJoin;
    return name + keyName;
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
