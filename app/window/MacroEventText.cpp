/*
 * Turns an event's type and code into the words shown for it: keys and buttons get an arrow and a
 * name, other types a number of milliseconds. Names come from the capture's key names or the
 * button table here, and a code or bit without one is shown as "#" and its number.
 */
#include "app/window/MacroEventText.h"

#include "app/device/protocol/MacroCommand.h"
#include "app/keycapture/KeyNames.h"

namespace {

struct ButtonName {
    int bit;
    const wchar_t* name;
};
constexpr ButtonName kButtonNames[] = {
    { 1, L"LB" },
    { 2, L"RB" },
    { 4, L"MB" },
    { 8, L"Backward" },
    { 16, L"Forward" },
};
constexpr int kBitsOfAMask = 8;

CString Arrowed(bool up, const CString& name)
{
    CString text;
    text.Format(up ? L"\u2191  %s" : L"\u2193  %s", name.GetString());
    return text;
}

// A key no capture names is shown by its code.
CString KeyName(int code)
{
    const CString name = KeyNameOfCode(code);
    if (!name.IsEmpty())
        return name;
    CString number;
    number.Format(L"#%d", code);
    return number;
}

}

CString MacroButtonName(int bits)
{
    CString joined;
    // Bits are taken from low to high, so 3 gives "LB+RB" and 33 gives "LB+#32"; bits above the
    // eighth are ignored.
    for (int bit = 0; bit < kBitsOfAMask; ++bit) {
        const int mask = 1 << bit;
        if (!(bits & mask))
            continue;
        CString name;
        name.Format(L"#%d", mask);
        for (const ButtonName& known : kButtonNames) {
            if (known.bit == mask)
                name = known.name;
        }
        joined += (joined.IsEmpty() ? CString() : CString(L"+")) + name;
    }
    return joined;
}

CString MacroEventText(int type, int value)
{
    switch (type) {
    case kKeyDownEvent:
    case kKeyUpEvent:
        return Arrowed(type == kKeyUpEvent, KeyName(value));
    case kButtonDownEvent:
    case kButtonUpEvent:
        return Arrowed(type == kButtonUpEvent, MacroButtonName(value));
    // A type that is none of the four above reads as a delay, so a caller with an unchecked type
    // has to test it first.
    default: {
        CString text;
        text.Format(L"%d ms", value);
        return text;
    }
    }
}
