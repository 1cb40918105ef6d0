/*
 * Checks how a button's assignment becomes the bytes sent to the mouse. The tests at the start pin
 * the translation between virtual keys, keyboard usages and modifier bits. The later ones pass
 * button and macro rows through the Table helper into a KeyFunctionTable, then read the outcome
 * either as one three-byte entry, with At and Hex, or as the whole command, with Report. Each
 * table is built fresh, so what a test reads comes from its own rows or from the defaults of the
 * buttons.
 */
#include "app/device/protocol/KeyCodes.h"
#include "app/device/protocol/KeyFunctionTable.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/storage/database/SettingRanges.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using Entry = KeyFunctionTable::Entry;

// The second value counts for some categories only, such as the modifiers of a key combination or
// the last byte of a fire key, so it defaults to 0.
KeyRow Row(int button, int type, int value, int value2 = 0)
{
    KeyRow row;
    row.profile = 1;
    row.key_code = button;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_value2 = value2;
    return row;
}

MacroRow Macro(int id, int playType, int playTimes)
{
    MacroRow macro;
    macro.macro_id = id;
    macro.play_type = playType;
    macro.play_times = playTimes;
    return macro;
}

// The table built from rows and macros given by value.
KeyFunctionTable Table(std::vector<KeyRow> rows, std::vector<MacroRow> macros = {})
{
    std::vector<KeyRow*> rowPointers;
    // The loop variable has to be a reference: the address of a copy would dangle after its turn.
    // The vector is complete by now, so no reallocation moves the rows the pointers lead to.
    for (KeyRow& row : rows)
        rowPointers.push_back(&row);
    std::vector<MacroRow*> macroPointers;
    for (MacroRow& macro : macros)
        macroPointers.push_back(&macro);
    KeyFunctionTable table;
    // The pointers lead into the two parameters, which end with this call, while the tests read
    // the table later. They rely on Apply turning the rows into entries at once.
    table.Apply(rowPointers, macroPointers);
    return table;
}

// Gives an entry as text, so that a failed comparison prints readable bytes. Three pairs of
// digits, two spaces and the terminator take 9 of the 16 characters, and the returned string is a
// copy that outlives the buffer.
std::string Hex(const Entry& entry)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", entry[0], entry[1], entry[2]);
    return text;
}

TEST(KeyCodesTest, EveryListedVirtualKeyHasItsKeyboardUsageAndBack)
{
    // Single pairs come first, and keys whose usages run in step are added by the loops below. '0'
    // stands alone because its usage follows that of '9': '1' to '9' give 30 to 38, and '0' gives
    // 39.
    std::vector<std::pair<int, int>> expected = {
        { '0', 39 },
        { 13, 40 },
        { 27, 41 },
        { 8, 42 },
        { 9, 43 },
        { 32, 44 },
        { 189, 45 },
        { 187, 46 },
        { 219, 47 },
        { 221, 48 },
        { 220, 49 },
        { 666, 50 },
        { 186, 51 },
        { 222, 52 },
        { 192, 53 },
        { 188, 54 },
        { 190, 55 },
        { 191, 56 },
        { 20, 57 },
        { 44, 70 },
        { 145, 71 },
        { 19, 72 },
        { 45, 73 },
        { 36, 74 },
        { 33, 75 },
        { 46, 76 },
        { 35, 77 },
        { 34, 78 },
        { 39, 79 },
        { 37, 80 },
        { 40, 81 },
        { 38, 82 },
        { 144, 83 },
        { 111, 84 },
        { 106, 85 },
        { 109, 86 },
        { 107, 87 },
        { 108, 88 },
        { 96, 98 },
        { 110, 99 },
        { 226, 100 },
        { 93, 101 },
        { 162, 224 },
        { 160, 225 },
        { 164, 226 },
        { 91, 227 },
        { 163, 228 },
        { 161, 229 },
        { 165, 230 },
        { 92, 231 },
        { 254, 175 },
        { 136, 136 },
        { 137, 137 },
        { 138, 138 },
        { 139, 139 },
        { 301, 236 },
        { 302, 235 },
    };
    for (int letter = 'A'; letter <= 'Z'; ++letter)
        expected.push_back({ letter, 4 + letter - 'A' });
    for (int digit = '1'; digit <= '9'; ++digit)
        expected.push_back({ digit, 30 + digit - '1' });
    for (int key = 112; key <= 123; ++key)
        expected.push_back({ key, 58 + key - 112 });
    // These keys follow 123 directly, but their usages don't follow 69: they start again at 104,
    // so 135 gives 115. Hence a loop of their own.
    for (int key = 124; key <= 135; ++key)
        expected.push_back({ key, 104 + key - 124 });
    for (int key = 97; key <= 105; ++key)
        expected.push_back({ key, 89 + key - 97 });
    // Checking both directions also demands that the listed pairs are one to one. Two keys sharing
    // a usage would fail on the way back, as one usage can return only one key.
    for (const auto& [key, usage] : expected) {
        EXPECT_EQ(VirtualKeyToHidUsage(key), usage) << "virtual key " << key;
        EXPECT_EQ(HidUsageToVirtualKey(usage), key) << "usage " << usage;
    }
    // Several of these sit right beside mapped codes, as 166 does after 165 and 300 before 301.
    // Negative and large codes have to give 0 too, which callers read as no usage.
    for (int unmapped : { 0, 1, 166, 255, 300, 1000, -5 })
        EXPECT_EQ(VirtualKeyToHidUsage(unmapped), 0) << "virtual key " << unmapped;
    for (int unmapped : { 0, 1, 3, 102, 116, 255, 256, -5 })
        EXPECT_EQ(HidUsageToVirtualKey(unmapped), 0) << "usage " << unmapped;
}

TEST(KeyCodesTest, ModifiersGiveTheirBitsAndOtherCodesStay)
{
    // A modifier is accepted both as a virtual key and as a usage. Usages 224 to 231 take bits 0
    // to 7 in order, so 227 gives 1 << 3 = 0x08, the same as virtual key 91. Other codes come back
    // unchanged.
    const std::pair<int, int> cases[] = {
        { 0, 0 },
        { 162, 0x01 },
        { 224, 0x01 },
        { 160, 0x02 },
        { 225, 0x02 },
        { 164, 0x04 },
        { 226, 0x04 },
        { 91, 0x08 },
        { 227, 0x08 },
        { 163, 0x10 },
        { 228, 0x10 },
        { 161, 0x20 },
        { 229, 0x20 },
        { 165, 0x40 },
        { 230, 0x40 },
        { 92, 0x80 },
        { 231, 0x80 },
        { 0x16, 0x16 },
        { 93, 93 },
        { 166, 166 },
    };
    for (const auto& [code, bit] : cases)
        EXPECT_EQ(ModifierToHidBit(code), bit) << "code " << code;
    for (int key : { 91, 92, 160, 161, 162, 163, 164, 165 })
        EXPECT_TRUE(IsMacroModifierKey(key)) << key;
    // The neighbours of the two modifier ranges and the generic codes 16 to 18 are no modifiers
    // here: only the codes that tell left from right count.
    for (int key : { 93, 166, 167, 16, 17, 18, int('A') })
        EXPECT_FALSE(IsMacroModifierKey(key)) << key;
}

TEST(KeyFunctionTableTest, WithoutRowsTheReportCarriesTheDefaultsOfButtonsZeroToEight)
{
    CommandReport report = Table({}).Report();
    // Stops the test on a wrong length, before the bytes are compared one by one.
    ASSERT_EQ(report.Length(), CommandReport::kShortLength);
    const std::vector<std::uint8_t> expected = {
        0x00, 0x09, 0x00, 0x01, 0x0F, // header: 15 in the length byte, though 27 bytes follow
        0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x10, 0x08, 0x00, 0x10, 0x10, 0x00, 0x40, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // buttons 6 to 8
        0x00, // checksum, set when the command is sent
    };
    auto bytes = report.Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), expected);
}

TEST(KeyFunctionTableTest, OnlyButtonsZeroToEightReachTheMouse)
{
    KeyFunctionTable table = Table({ Row(8, kDisabledKey, 1), Row(9, kDisabledKey, 1), Row(20, kFireKey, 7, 9),
        Row(21, kDisabledKey, 1), Row(-1, kDisabledKey, 1) });
    EXPECT_EQ(Hex(table.At(8)), "60 00 00");
    EXPECT_EQ(Hex(table.At(9)), "60 00 00") << "in the table";
    EXPECT_EQ(Hex(table.At(20)), "30 07 09");
    CommandReport report = table.Report();
    // The header takes 5 bytes and each button 3, so button 8 starts at 29 and ends at 31. Button
    // 9 would start at 5 + 27 = 32, which belongs to the checksum.
    EXPECT_EQ(report[5 + 3 * 8], 0x60);
    EXPECT_EQ(report[32], 0x00) << "button 9 would fall on the checksum byte";
    EXPECT_EQ(Hex(table.At(21)), "00 00 00") << "rows beyond the table are ignored";
}

TEST(KeyFunctionTableTest, EachAssignmentGivesItsEntry)
{
    struct Case {
        const char* name;
        int type;
        int value;
        int value2;
        const char* entry;
    };
    // A key combination puts its modifiers in the second byte and its key in the third: 0x16 with
    // modifiers 3 gives 70 03 16. A modifier alone moves into the second byte as its bit, so 225
    // gives 70 02 00; with other modifiers set, its bit stays in the third. The fire key keeps the
    // low byte of its value: 305 is 0x131 and gives 31.
    const Case cases[] = {
        { "left click", kMouseFunction, 1, 0, "10 01 00" },
        { "right click", kMouseFunction, 2, 0, "10 04 00" },
        { "middle click", kMouseFunction, 3, 0, "10 02 00" },
        { "double click", kMouseFunction, 4, 0, "30 32 03" },
        { "forward", kMouseFunction, 5, 0, "10 10 00" },
        { "back", kMouseFunction, 6, 0, "10 08 00" },
        { "scroll up", kMouseFunction, 7, 0, "20 01 00" },
        { "scroll down", kMouseFunction, 8, 0, "20 FF 00" },
        { "scroll left", kMouseFunction, 9, 0, "10 00 F5" },
        { "scroll right", kMouseFunction, 10, 0, "10 00 F6" },
        { "unknown mouse function", kMouseFunction, 11, 0, "10 00 00" },
        { "Ctrl+Shift+S", kKeyCombination, 0x16, 3, "70 03 16" },
        { "left Shift alone", kKeyCombination, 225, 0, "70 02 00" },
        { "left Windows alone", kKeyCombination, 227, 0, "70 08 00" },
        { "right Alt alone", kKeyCombination, 230, 0, "70 40 00" },
        { "Win+E", kKeyCombination, 8, 8, "70 08 08" },
        { "Ctrl with a modifier usage", kKeyCombination, 225, 1, "70 01 02" },
        { "media player", kMultimediaFunction, 1, 0, "80 83 01" },
        { "play / pause", kMultimediaFunction, 2, 0, "80 CD 00" },
        { "stop", kMultimediaFunction, 3, 0, "80 B7 00" },
        { "previous track", kMultimediaFunction, 4, 0, "80 B6 00" },
        { "next track", kMultimediaFunction, 5, 0, "80 B5 00" },
        { "volume up", kMultimediaFunction, 6, 0, "80 E9 00" },
        { "volume down", kMultimediaFunction, 7, 0, "80 EA 00" },
        { "mute", kMultimediaFunction, 8, 0, "80 E2 00" },
        { "unknown multimedia", kMultimediaFunction, 9, 0, "80 00 00" },
        { "DPI up", kDpiFunction, 1, 0, "40 02 00" },
        { "DPI down", kDpiFunction, 2, 0, "40 03 00" },
        { "DPI cycle", kDpiFunction, 3, 0, "40 01 00" },
        { "unknown DPI function", kDpiFunction, 4, 0, "40 00 00" },
        { "special 1", kSpecialFunction, 1, 0, "60 04 00" },
        { "special 2", kSpecialFunction, 2, 0, "60 01 00" },
        { "fire key", kFireKey, 300 + 5, 9, "30 31 09" },
        { "brightness up", kSystemShortcut, 1, 0, "80 6F 00" },
        { "brightness down", kSystemShortcut, 2, 0, "80 70 00" },
        { "calculator", kSystemShortcut, 3, 0, "80 92 01" },
        { "computer", kSystemShortcut, 4, 0, "80 94 01" },
        { "browser home", kSystemShortcut, 5, 0, "80 23 02" },
        { "mail", kSystemShortcut, 6, 0, "80 8A 01" },
        { "show desktop", kSystemShortcut, 7, 0, "70 08 07" },
        { "switch windows", kSystemShortcut, 8, 0, "70 08 2B" },
        { "copy", kSystemShortcut, 9, 0, "70 01 06" },
        { "paste", kSystemShortcut, 10, 0, "70 01 19" },
        { "cut", kSystemShortcut, 11, 0, "70 01 1B" },
        { "unknown shortcut", kSystemShortcut, 12, 0, "80 00 00" },
        { "disabled", kDisabledKey, 1, 0, "60 00 00" },
        { "unknown category keeps the default", 10, 1, 0, "10 04 00" },
    };
    // Button 2 has the default 10 04 00, so a category the table doesn't know is told apart from
    // one that clears the entry.
    for (const Case& c : cases)
        EXPECT_EQ(Hex(Table({ Row(2, c.type, c.value, c.value2) }).At(2)), c.entry) << c.name;
    EXPECT_EQ(Hex(Table({ Row(2, kSpecialFunction, 1), Row(2, kSpecialFunction, 3) }).At(2)), "60 04 00")
        << "an unknown special function keeps what the button had after the first byte";
}

// Each value a category names on the key page, and an import keeps, is its own entry of the key table; the value
// past the last plays what an unknown one does, so that the limit keeps no function the mouse plays.
TEST(KeyFunctionTableTest, EveryNamedFunctionIsPlayedAndNoneBeyond)
{
    // A button without a default: no entry keeps bytes of one.
    constexpr int Button = 6;
    // Each call builds a new table, so no value sees the bytes another one left.
    const auto entry = [](int type, int value) { return Hex(Table({ Row(Button, type, value) }).At(Button)); };
    for (const int type : { kMouseFunction, kMultimediaFunction, kDpiFunction, kSpecialFunction, kSystemShortcut }) {
        // Adds the type to the message of a failure further down in this turn of the loop.
        SCOPED_TRACE(type);
        const int highest = HighestNamedKeyFunction(type);
        // The value just past the highest serves as the sample of an unknown function. If a
        // function were added to the table but not to the limit, this sample would be a real one
        // and the check of value 0 below would fail.
        const std::string unknown = entry(type, highest + 1);
        EXPECT_EQ(entry(type, 0), unknown);
        std::set<std::string> played;
        for (int value = 1; value <= highest; ++value) {
            EXPECT_NE(entry(type, value), unknown) << value;
            played.insert(entry(type, value));
        }
        // A set drops duplicates, so its size falls short of the limit as soon as two values share
        // an entry.
        EXPECT_EQ(static_cast<int>(played.size()), highest) << "each value its own entry";
    }
    // These categories have no numbered list of functions, so their limit is 0.
    for (const int type : { kKeyCombination, kMacroFunction, kFireKey, kDisabledKey })
        EXPECT_EQ(HighestNamedKeyFunction(type), 0) << type;
}

TEST(KeyFunctionTableTest, AMacroKeyPlaysItsMacroAsItsPlayTypeSays)
{
    struct Case {
        const char* name;
        MacroRow macro;
        const char* entry;
    };
    // For macro 5 the low half of the second byte is 4, and the high half tells how it plays: 1
    // while held, 4 toggled, 2 counted, 0 without a count. The third byte is the low byte of the
    // count, so 300, which is 0x12C, gives 2C. Macro 4 is listed first to show that the macro is
    // found by its id, not taken from the front.
    const Case cases[] = {
        { "while held", Macro(5, 1, 1), "90 14 00" },
        { "while held (type 3)", Macro(5, 3, 1), "90 14 00" },
        { "toggled", Macro(5, 2, 1), "90 44 00" },
        { "three times", Macro(5, 0, 3), "90 24 03" },
        { "300 times", Macro(5, 0, 300), "90 24 2C" },
        { "no count", Macro(5, 0, 0), "90 04 00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(Table({ Row(3, kMacroFunction, 5) }, { Macro(4, 1, 1), c.macro }).At(3)), c.entry) << c.name;
    EXPECT_EQ(Hex(Table({ Row(1, kMacroFunction, 9) }, { Macro(5, 0, 1) }).At(1)), "10 02 00")
        << "a button whose macro is gone keeps its default";
}

}
