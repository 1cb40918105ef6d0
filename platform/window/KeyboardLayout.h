#pragma once

// The keyboard layout as key capture sees it. Virtual-key codes and scan codes are those of the
// key's position on a US keyboard, whatever the layout: the one layout handle stands for that. Key
// names are English for keys without a character on their cap; the others are named by the
// character the active layout gives them, in upper case.
#include "platform/base/WinTypes.h"

struct HKL__;
using HKL = HKL__*;

constexpr UINT MAPVK_VK_TO_VSC = 0;

HKL GetKeyboardLayout(DWORD thread);
// MAPVK_VK_TO_VSC only: the scan code of a virtual key, without its prefix; 0 for none.
UINT MapVirtualKeyExW(UINT code, UINT mapType, HKL layout);
// lParam as in a key message: scan code in bits 16-23, the extended flag in bit 24. Returns the
// number of characters written (the name cut to the buffer), 0 when the key has no name.
int GetKeyNameTextW(LONG lParam, LPWSTR buffer, int size);
