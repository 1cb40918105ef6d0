#pragma once

// The character format of one character of rich text, and its exchange with CHARFORMAT2W.
#include "platform/textserv/RichEditTypes.h"

#include <string>

namespace platform::textserv {

// The largest font size a format holds (1638 points), and the farthest a character is raised or
// lowered; larger values are taken as these.
constexpr LONG kLargestHeightTwips = 1638 * 20;
constexpr LONG kLargestOffsetTwips = kLargestHeightTwips;

struct CharStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    LONG heightTwips = 200;
    LONG offsetTwips = 0;
    bool autoColor = true;
    COLORREF color = 0;
    std::wstring face;

    friend bool operator==(const CharStyle&, const CharStyle&) = default;
};

// Takes over what format's mask names, leaving the rest of style as it was.
CharStyle Applied(CharStyle style, const CHARFORMAT2W& format);
// A full format (every field the styles hold is in the mask).
CHARFORMAT2W ToCharFormat(const CharStyle& style);
// Clears from format's mask whatever other differs in.
void MaskDifferences(CHARFORMAT2W& format, const CharStyle& other);

}
