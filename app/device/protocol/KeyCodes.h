#pragma once

// Key codes as the mouse takes them: keyboard usages of the HID keyboard page and the modifier bits of a
// key combination.
namespace KeyCodes {

// The program's own codes for keys that have no virtual-key code.
constexpr int kOemKey102 = 666;
constexpr int kKeyCode301 = 301;
constexpr int kKeyCode302 = 302;

}

// The keyboard usage of a virtual key (or of one of the program's own key codes); 0 for a key the
// mouse cannot send.
int VirtualKeyToHidUsage(int virtualKey);
// The virtual key (or the program's own key code) of a keyboard usage; 0 for a usage no key gives.
int HidUsageToVirtualKey(int usage);
// The modifier bit of a left or right Ctrl, Shift, Alt or Windows key, given as a virtual key or as its
// usage; 0 for 0; any other code unchanged.
int ModifierToHidBit(int code);
// The keys that a macro sends as modifier transitions: the Windows keys and the left and right Shift,
// Ctrl and Alt keys.
bool IsMacroModifierKey(int virtualKey);
