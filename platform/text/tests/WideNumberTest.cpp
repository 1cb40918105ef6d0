/*
 * Runs _wtoi over a table of texts covering white space, signs, trailing characters, range limits
 * and a null pointer.
 */
#include "platform/text/WideNumber.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const wchar_t* text;
    int expected;
};

TEST(WideNumberTest, ConvertsLikeTheRuntime)
{
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const NumberCase cases[] = {
        { L"2052", 2052 },
        { L"12abc", 12 },
        { L"  \t\n-7", -7 },
        { L"+15", 15 },
        { L"abc", 0 },
        { L"", 0 },
        { L"- 5", 0 },
        { L"0x1F", 0 },
        { L"2147483647", 2147483647 },
        { L"-2147483648", -2147483647 - 1 },
        { L"99999999999999999999", 2147483647 },
        { L"-99999999999999999999", -2147483647 - 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(_wtoi(c.text), c.expected) << c.text;
    EXPECT_EQ(_wtoi(nullptr), 0);
}

}
