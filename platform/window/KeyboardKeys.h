#pragma once

// The keys of a PC keyboard, one row each: the evdev code the kernel gives the key, what raw
// keyboard input reports for it, and the English name of a key whose cap shows no character.
// The one table between physical keys and the layer's key codes; displays report raw key
// transitions as rows of it.
#include "platform/base/WinTypes.h"

#include <span>

namespace platform {

enum class KeyPrefix : BYTE { Unprefixed, E0, E1 };

struct KeyboardKey {
    UINT evdev; // linux/input-event-codes.h
    UINT makeCode; // scan code set 1, without its prefix
    KeyPrefix prefix;
    // As raw input reports it: the generic Shift, Ctrl and Alt codes for either side, the
    // navigation code of a keypad key without Num Lock, 255 for a key that has none.
    UINT virtualKey;
    UINT numLockKey; // a keypad key's code while Num Lock is on; 0 for keys Num Lock does not change
    UINT sidedKey; // the left or right code of a modifier, which the key state records; 0 for others
    const wchar_t* name; // null for a key whose cap the keyboard layout names
};

constexpr UINT NoVirtualKey = 255;

std::span<const KeyboardKey> KeyboardKeys();
const KeyboardKey* FindKeyByEvdev(UINT evdev);
const KeyboardKey* FindKeyByMakeCode(UINT makeCode, KeyPrefix prefix);
// The key that an injected transition of a virtual key stands for: a sided or generic modifier, a
// keypad key by its Num Lock code, or a navigation code on the keypad (not extended) or in its own
// block (extended). A key that only exists with or without the extended flag is found either way.
const KeyboardKey* FindKeyByVirtualKey(UINT virtualKey, bool extended);
// The code the key reports with Num Lock on or off, and the one the key state records for it.
UINT ReportedKey(const KeyboardKey& key, bool numLock);
UINT StateKey(const KeyboardKey& key, bool numLock);

}
