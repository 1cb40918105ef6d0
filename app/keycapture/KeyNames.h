#pragma once

// The names keys are shown with, in key capture and wherever a key the mouse sends is named.
#include "platform/base/CString.h"

// The program's own codes for the keypad's Enter and the yen key, which have no virtual key of their own.
inline constexpr int KeypadEnterKey = 108;
inline constexpr int YenKey = 137;
// The code the system gives a key it has no virtual key for (the yen key among them).
inline constexpr int NoVirtualKey = 255;

// The name of a sided virtual key (or of one of the program's own key codes): English for keys without a
// character on their cap, else the character the keyboard layout gives the key; empty for a key without a name.
CString VirtualKeyName(int vk);
// The name of the key of that code (a virtual key, or one of the program's own key codes), as key capture names the
// events of that key; empty for a code no key is named by.
CString KeyNameOfCode(int code);
