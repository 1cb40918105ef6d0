#pragma once

// The one table between X key symbols and Windows virtual-key codes with their set-1 scan codes.
#include "platform/base/WinTypes.h"

namespace platform::x11 {

// An X KeySym, without the X headers and their macros.
using KeySymbol = unsigned long;

struct KeyMapping {
    KeySymbol keysym;
    UINT virtualKey;
    UINT scanCode;
    bool extended;
};

// The entry for a key symbol (either case of a letter); null for symbols without a key code.
const KeyMapping* FindKeyBySymbol(KeySymbol keysym);
// The first entry that produces a virtual key, preferring the one with the given scan code.
const KeyMapping* FindKeyByVirtualKey(UINT virtualKey, UINT scanCode);
// The key at a position of a US keyboard, for layouts whose symbols the table does not know.
const KeyMapping* FindKeyByScanCode(UINT scanCode, bool extended);

}
