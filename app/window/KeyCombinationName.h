#pragma once

// How a key combination reads wherever it shows: its modifiers in one order (Ctrl, Shift, Alt, Win), then the key's
// name, each joined to the next by " + ", as "Ctrl + Shift + S".
#include "platform/base/CString.h"

// The modifier bits of a key combination, as the mouse takes them.
inline constexpr int CombinationCtrlBit = 1;
inline constexpr int CombinationShiftBit = 2;
inline constexpr int CombinationAltBit = 4;
inline constexpr int CombinationWinBit = 8;

// The combination of the named key (none when empty) and the modifiers of the bits.
CString KeyCombinationName(const CString& keyName, int modifierBits);
// The combination the mouse plays for a keyboard usage (0 for none) and the modifier bits.
CString KeyCombinationOfCodes(int usage, int modifierBits);
