#pragma once

// What the macro page shows of an event: made from the type and the code the mouse gets, in the program's own words
// (the key's name as a capture names it, the button's short name, the milliseconds of a delay), never from a text
// stored with the event or read from a file.
#include "platform/base/CString.h"

// The name of a mouse button bit, or of the bits of a mask joined by "+"; empty for no bit.
CString MacroButtonName(int bits);
// "↓  name" for a press, "↑  name" for a release, "n ms" for a delay.
CString MacroEventText(int type, int value);
