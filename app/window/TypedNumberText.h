#pragma once

// What a box says of a number typed into it that it keeps as another: the box's name, its range and both numbers, in
// the pages' words.
#include "platform/base/CString.h"

#include <cstddef>

// The numbers a box keeps, and how its range reads.
struct NumberRange {
    enum class Words {
        Plain,
        Milliseconds,
        // Within the range, the mouse takes some numbers only: the DPI of its sensor's steps.
        MouseSteps,
    };
    int lowest = 0;
    int highest = 0;
    Words words = Words::Plain;
};

// Whether leaving the box stored what it keeps, or its panel's Save will.
enum class KeptBy { Leaving, Panel };

// The names of the colour boxes, red to blue, as the light page shows them.
inline constexpr const wchar_t* ColourChannelNames[] = { L"R", L"G", L"B" };

// The number the text of a box of digits gives: its leading digits, 0 for none.
int TypedNumber(const CString& text);
// How the range reads ("1 to 65535 ms").
CString NumberRangeText(const NumberRange& range);
// Whether the text of a box of digits holds a number: an emptied box, or one of no leading digit, holds none.
bool HoldsNumber(const CString& text);
// The sentence telling that the text typed into the box was kept as that number.
CString TypedNumberKeptText(const CString& box, const NumberRange& range, const CString& typed, int kept, KeptBy by);
// The name of the delay the event of that place (from 0) in the macro's list is.
CString EventDelayName(int event);
// A DPI stage as the pages name it ("DPI 2"), from 0.
CString DpiStageName(int stage);
// A channel of a DPI stage's indicator colour ("DPI 1, Indicator colour, R").
CString StageColourChannelName(int stage, size_t channel);
