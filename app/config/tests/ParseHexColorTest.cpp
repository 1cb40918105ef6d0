/*
 * Checks ParseHexColor against a table of well-formed, short, overlong and unreadable texts.
 */
#include "app/config/ParseHexColor.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseHexColorTest, ChannelsByLength)
{
    struct Case {
        const wchar_t* text;
        int colour;
    };
    // Red is the low byte: "#FF8000" gives 255 + 128 * 256. The first character is skipped
    // whatever it is, a last channel may have one digit, and fewer than two or more than six
    // digits give 0. An unreadable pair such as "GG" counts as 0, while "-1" ends up as 255.
    const Case cases[] = {
        { L"#FF8000", 255 + 128 * 256 },
        { L"#00FF00", 255 * 256 },
        { L"#0000ff", 255 * 65536 },
        { L"xABCDEF", 0xAB + 0xCD * 256 + 0xEF * 65536 },
        { L"#12345", 0x12 + 0x34 * 256 + 0x5 * 65536 },
        { L"#1234", 0x12 + 0x34 * 256 },
        { L"#123", 0x12 + 0x3 * 256 },
        { L"#12", 18 },
        { L"#1", 0 },
        { L"#", 0 },
        { L"", 0 },
        { L"#1234567", 0 },
        { L"#GG00FF", 255 * 65536 },
        { L"#-1FF00", 255 + 255 * 256 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHexColor(c.text), c.colour) << CStringA(c.text).GetString();
}

}
