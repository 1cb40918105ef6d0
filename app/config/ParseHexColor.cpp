/*
 * Turns a colour text into one number with red in the lowest byte; "#FF8000" gives 255 + 128 × 256
 * = 33023.
 */
#include "app/config/ParseHexColor.h"

#include "app/config/ConfigNumbers.h"

namespace {

// The mask keeps a channel within 0 to 255 even for a signed text: "-1" becomes 255.
int Channel(const CString& digits, int first, int count) { return HexAttribute(digits.Mid(first, count)) & 0xFF; }

}

int ParseHexColor(const CString& text)
{
    const CString digits = text.IsEmpty() ? CString() : text.Mid(1);
    int red = 0;
    int green = 0;
    int blue = 0;
    switch (digits.GetLength()) {
    case 6:
        blue = Channel(digits, 4, 2);
        [[fallthrough]];
    case 4:
        green = Channel(digits, 2, 2);
        red = Channel(digits, 0, 2);
        break;
    // A lone last digit counts as it stands and is not doubled: "#12345" has blue 5.
    case 5:
        red = Channel(digits, 0, 2);
        green = Channel(digits, 2, 2);
        blue = Channel(digits, 4, 1);
        break;
    case 3:
        red = Channel(digits, 0, 2);
        green = Channel(digits, 2, 1);
        break;
    case 2:
        red = Channel(digits, 0, 2);
        break;
    default:
        return 0;
    }
    return red + green * 256 + blue * 65536;
}
