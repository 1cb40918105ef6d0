#include "app/device/protocol/KeyCodes.h"

namespace {

struct Mapping {
    int from;
    int to;
};

// Single codes; the letter, digit, function key and keypad digit runs are ranges below.
constexpr Mapping kUsages[] = {
    { 48, 39 }, // '0'
    { 13, 40 }, // Enter
    { 27, 41 }, // Esc
    { 8, 42 }, // Backspace
    { 9, 43 }, // Tab
    { 32, 44 }, // Space
    { 189, 45 },
    { 187, 46 },
    { 219, 47 },
    { 221, 48 },
    { 220, 49 },
    { KeyCodes::kOemKey102, 50 },
    { 186, 51 },
    { 222, 52 },
    { 192, 53 },
    { 188, 54 },
    { 190, 55 },
    { 191, 56 },
    { 20, 57 }, // Caps Lock
    { 44, 70 }, // Print Screen
    { 145, 71 }, // Scroll Lock
    { 19, 72 }, // Pause
    { 45, 73 }, // Insert
    { 36, 74 }, // Home
    { 33, 75 }, // Page Up
    { 46, 76 }, // Delete
    { 35, 77 }, // End
    { 34, 78 }, // Page Down
    { 39, 79 }, // Right
    { 37, 80 }, // Left
    { 40, 81 }, // Down
    { 38, 82 }, // Up
    { 144, 83 }, // Num Lock
    { 111, 84 }, // keypad divide
    { 106, 85 }, // keypad multiply
    { 109, 86 }, // keypad subtract
    { 107, 87 }, // keypad add
    { 108, 88 }, // keypad separator
    { 96, 98 }, // keypad 0
    { 110, 99 }, // keypad decimal
    { 226, 100 },
    { 93, 101 }, // Apps
    { 162, 224 }, // left Ctrl
    { 160, 225 }, // left Shift
    { 164, 226 }, // left Alt
    { 91, 227 }, // left Windows
    { 163, 228 }, // right Ctrl
    { 161, 229 }, // right Shift
    { 165, 230 }, // right Alt
    { 92, 231 }, // right Windows
    { 254, 175 },
    { 136, 136 },
    { 137, 137 },
    { 138, 138 },
    { 139, 139 },
    { KeyCodes::kKeyCode301, 236 },
    { KeyCodes::kKeyCode302, 235 },
};

struct Run {
    int first;
    int last;
    int firstUsage;
};

constexpr Run kRuns[] = {
    { 'A', 'Z', 4 }, { '1', '9', 30 }, { 112, 123, 58 }, // F1 to F12
    { 124, 135, 104 }, // F13 to F24
    { 97, 105, 89 }, // keypad 1 to 9
};

constexpr Mapping kModifierBits[] = {
    { 162, 0x01 }, // left Ctrl
    { 224, 0x01 },
    { 160, 0x02 }, // left Shift
    { 225, 0x02 },
    { 164, 0x04 }, // left Alt
    { 226, 0x04 },
    { 91, 0x08 }, // left Windows
    { 227, 0x08 },
    { 163, 0x10 }, // right Ctrl
    { 228, 0x10 },
    { 161, 0x20 }, // right Shift
    { 229, 0x20 },
    { 165, 0x40 }, // right Alt
    { 230, 0x40 },
    { 92, 0x80 }, // right Windows
    { 231, 0x80 },
};

constexpr int kLeftWindows = 91;
constexpr int kRightWindows = 92;
constexpr int kLeftShift = 160;
constexpr int kRightAlt = 165;

}

int VirtualKeyToHidUsage(int virtualKey)
{
    for (const Run& run : kRuns) {
        if (virtualKey >= run.first && virtualKey <= run.last)
            return run.firstUsage + virtualKey - run.first;
    }
    for (const Mapping& mapping : kUsages) {
        if (mapping.from == virtualKey)
            return mapping.to;
    }
    return 0;
}

int HidUsageToVirtualKey(int usage)
{
    if (usage <= 0)
        return 0;
    for (const Run& run : kRuns) {
        if (usage >= run.firstUsage && usage <= run.firstUsage + run.last - run.first)
            return run.first + usage - run.firstUsage;
    }
    for (const Mapping& mapping : kUsages) {
        if (mapping.to == usage)
            return mapping.from;
    }
    return 0;
}

int ModifierToHidBit(int code)
{
    for (const Mapping& mapping : kModifierBits) {
        if (mapping.from == code)
            return mapping.to;
    }
    return code;
}

bool IsMacroModifierKey(int virtualKey)
{
    return virtualKey == kLeftWindows || virtualKey == kRightWindows
        || (virtualKey >= kLeftShift && virtualKey <= kRightAlt);
}
