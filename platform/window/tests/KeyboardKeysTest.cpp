/*
 * Holds the keyboard key table and its lookups to independently written expectations. The first
 * test walks a hand-written copy of the table, finds each key by evdev code, compares its fields
 * and then finds it again by scan code. The second walks the real table for duplicate codes and
 * probes lookups that must miss. The third goes from a virtual key and an extended flag to a key,
 * then asks which code that key reports and which code its state is kept under. The tests share
 * only constants, so none depends on another having run.
 */
#include "platform/window/KeyboardKeys.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>
#include <utility>

namespace {

using platform::KeyboardKey;
using platform::KeyPrefix;

// The prefix is part of a key's identity: make code 0x1D is Ctrl when unprefixed, Right Ctrl with
// E0 and Pause with E1.
constexpr KeyPrefix Plain = KeyPrefix::Unprefixed;
constexpr KeyPrefix E0 = KeyPrefix::E0;
constexpr KeyPrefix E1 = KeyPrefix::E1;

// Every key of the table as the kernel numbers it (evdev codes written out) and as a PC keyboard
// reports it to Windows' raw input: set-1 make code and prefix, virtual key, keypad code with Num
// Lock, sided modifier code, and the English name of a key whose cap has no character.
const KeyboardKey Expected[] = {
    { 1, 0x01, Plain, 27, 0, 0, L"Esc" },
    { 2, 0x02, Plain, '1', 0, 0, nullptr },
    { 3, 0x03, Plain, '2', 0, 0, nullptr },
    { 4, 0x04, Plain, '3', 0, 0, nullptr },
    { 5, 0x05, Plain, '4', 0, 0, nullptr },
    { 6, 0x06, Plain, '5', 0, 0, nullptr },
    { 7, 0x07, Plain, '6', 0, 0, nullptr },
    { 8, 0x08, Plain, '7', 0, 0, nullptr },
    { 9, 0x09, Plain, '8', 0, 0, nullptr },
    { 10, 0x0A, Plain, '9', 0, 0, nullptr },
    { 11, 0x0B, Plain, '0', 0, 0, nullptr },
    { 12, 0x0C, Plain, 189, 0, 0, nullptr },
    { 13, 0x0D, Plain, 187, 0, 0, nullptr },
    { 14, 0x0E, Plain, 8, 0, 0, L"Backspace" },
    { 15, 0x0F, Plain, 9, 0, 0, L"Tab" },
    { 16, 0x10, Plain, 'Q', 0, 0, nullptr },
    { 17, 0x11, Plain, 'W', 0, 0, nullptr },
    { 18, 0x12, Plain, 'E', 0, 0, nullptr },
    { 19, 0x13, Plain, 'R', 0, 0, nullptr },
    { 20, 0x14, Plain, 'T', 0, 0, nullptr },
    { 21, 0x15, Plain, 'Y', 0, 0, nullptr },
    { 22, 0x16, Plain, 'U', 0, 0, nullptr },
    { 23, 0x17, Plain, 'I', 0, 0, nullptr },
    { 24, 0x18, Plain, 'O', 0, 0, nullptr },
    { 25, 0x19, Plain, 'P', 0, 0, nullptr },
    { 26, 0x1A, Plain, 219, 0, 0, nullptr },
    { 27, 0x1B, Plain, 221, 0, 0, nullptr },
    { 28, 0x1C, Plain, 13, 0, 0, L"Enter" },
    { 29, 0x1D, Plain, 17, 0, 162, L"Ctrl" },
    { 30, 0x1E, Plain, 'A', 0, 0, nullptr },
    { 31, 0x1F, Plain, 'S', 0, 0, nullptr },
    { 32, 0x20, Plain, 'D', 0, 0, nullptr },
    { 33, 0x21, Plain, 'F', 0, 0, nullptr },
    { 34, 0x22, Plain, 'G', 0, 0, nullptr },
    { 35, 0x23, Plain, 'H', 0, 0, nullptr },
    { 36, 0x24, Plain, 'J', 0, 0, nullptr },
    { 37, 0x25, Plain, 'K', 0, 0, nullptr },
    { 38, 0x26, Plain, 'L', 0, 0, nullptr },
    { 39, 0x27, Plain, 186, 0, 0, nullptr },
    { 40, 0x28, Plain, 222, 0, 0, nullptr },
    { 41, 0x29, Plain, 192, 0, 0, nullptr },
    { 42, 0x2A, Plain, 16, 0, 160, L"Shift" },
    { 43, 0x2B, Plain, 220, 0, 0, nullptr },
    { 44, 0x2C, Plain, 'Z', 0, 0, nullptr },
    { 45, 0x2D, Plain, 'X', 0, 0, nullptr },
    { 46, 0x2E, Plain, 'C', 0, 0, nullptr },
    { 47, 0x2F, Plain, 'V', 0, 0, nullptr },
    { 48, 0x30, Plain, 'B', 0, 0, nullptr },
    { 49, 0x31, Plain, 'N', 0, 0, nullptr },
    { 50, 0x32, Plain, 'M', 0, 0, nullptr },
    { 51, 0x33, Plain, 188, 0, 0, nullptr },
    { 52, 0x34, Plain, 190, 0, 0, nullptr },
    { 53, 0x35, Plain, 191, 0, 0, nullptr },
    { 54, 0x36, Plain, 16, 0, 161, L"Right Shift" },
    { 55, 0x37, Plain, 106, 0, 0, L"Num *" },
    { 56, 0x38, Plain, 18, 0, 164, L"Alt" },
    { 57, 0x39, Plain, 32, 0, 0, L"Space" },
    { 58, 0x3A, Plain, 20, 0, 0, L"Caps Lock" },
    { 59, 0x3B, Plain, 112, 0, 0, L"F1" },
    { 60, 0x3C, Plain, 113, 0, 0, L"F2" },
    { 61, 0x3D, Plain, 114, 0, 0, L"F3" },
    { 62, 0x3E, Plain, 115, 0, 0, L"F4" },
    { 63, 0x3F, Plain, 116, 0, 0, L"F5" },
    { 64, 0x40, Plain, 117, 0, 0, L"F6" },
    { 65, 0x41, Plain, 118, 0, 0, L"F7" },
    { 66, 0x42, Plain, 119, 0, 0, L"F8" },
    { 67, 0x43, Plain, 120, 0, 0, L"F9" },
    { 68, 0x44, Plain, 121, 0, 0, L"F10" },
    { 69, 0x45, Plain, 144, 0, 0, L"Num Lock" },
    { 70, 0x46, Plain, 145, 0, 0, L"Scroll Lock" },
    { 71, 0x47, Plain, 36, 103, 0, L"Num 7" },
    { 72, 0x48, Plain, 38, 104, 0, L"Num 8" },
    { 73, 0x49, Plain, 33, 105, 0, L"Num 9" },
    { 74, 0x4A, Plain, 109, 0, 0, L"Num -" },
    { 75, 0x4B, Plain, 37, 100, 0, L"Num 4" },
    { 76, 0x4C, Plain, 12, 101, 0, L"Num 5" },
    { 77, 0x4D, Plain, 39, 102, 0, L"Num 6" },
    { 78, 0x4E, Plain, 107, 0, 0, L"Num +" },
    { 79, 0x4F, Plain, 35, 97, 0, L"Num 1" },
    { 80, 0x50, Plain, 40, 98, 0, L"Num 2" },
    { 81, 0x51, Plain, 34, 99, 0, L"Num 3" },
    { 82, 0x52, Plain, 45, 96, 0, L"Num 0" },
    { 83, 0x53, Plain, 46, 110, 0, L"Num ." },
    { 86, 0x56, Plain, 226, 0, 0, nullptr },
    { 87, 0x57, Plain, 122, 0, 0, L"F11" },
    { 88, 0x58, Plain, 123, 0, 0, L"F12" },
    { 183, 0x64, Plain, 124, 0, 0, L"F13" },
    { 184, 0x65, Plain, 125, 0, 0, L"F14" },
    { 185, 0x66, Plain, 126, 0, 0, L"F15" },
    { 186, 0x67, Plain, 127, 0, 0, L"F16" },
    { 187, 0x68, Plain, 128, 0, 0, L"F17" },
    { 188, 0x69, Plain, 129, 0, 0, L"F18" },
    { 189, 0x6A, Plain, 130, 0, 0, L"F19" },
    { 190, 0x6B, Plain, 131, 0, 0, L"F20" },
    { 191, 0x6C, Plain, 132, 0, 0, L"F21" },
    { 192, 0x6D, Plain, 133, 0, 0, L"F22" },
    { 193, 0x6E, Plain, 134, 0, 0, L"F23" },
    { 194, 0x76, Plain, 135, 0, 0, L"F24" },
    { 89, 0x73, Plain, 255, 0, 0, nullptr },
    { 124, 0x7D, Plain, 255, 0, 0, nullptr },
    { 96, 0x1C, E0, 13, 0, 0, L"Num Enter" },
    { 97, 0x1D, E0, 17, 0, 163, L"Right Ctrl" },
    { 98, 0x35, E0, 111, 0, 0, L"Num /" },
    { 99, 0x37, E0, 44, 0, 0, L"Print Screen" },
    { 100, 0x38, E0, 18, 0, 165, L"Right Alt" },
    { 102, 0x47, E0, 36, 0, 0, L"Home" },
    { 103, 0x48, E0, 38, 0, 0, L"Up" },
    { 104, 0x49, E0, 33, 0, 0, L"Page Up" },
    { 105, 0x4B, E0, 37, 0, 0, L"Left" },
    { 106, 0x4D, E0, 39, 0, 0, L"Right" },
    { 107, 0x4F, E0, 35, 0, 0, L"End" },
    { 108, 0x50, E0, 40, 0, 0, L"Down" },
    { 109, 0x51, E0, 34, 0, 0, L"Page Down" },
    { 110, 0x52, E0, 45, 0, 0, L"Insert" },
    { 111, 0x53, E0, 46, 0, 0, L"Delete" },
    { 125, 0x5B, E0, 91, 0, 0, L"Left Windows" },
    { 126, 0x5C, E0, 92, 0, 0, L"Right Windows" },
    { 127, 0x5D, E0, 93, 0, 0, L"Application" },
    { 119, 0x1D, E1, 19, 0, 0, L"Pause" },
};

// Gives both sides of a name comparison a printable value. A null name becomes "(layout)", since
// building a string from null is undefined. Each wide character is narrowed to one char, which
// keeps the table's names intact because they are all ASCII; a name outside ASCII could be
// mangled.
std::string Name(const wchar_t* name) { return name ? std::string(name, name + std::wcslen(name)) : "(layout)"; }

// A key added to the table or changed there needs the same edit in Expected, or this test fails.
TEST(KeyboardKeysTest, EveryKeyHasTheRecordARealKeyboardGives)
{
    // The loop below visits only the rows of Expected, so a surplus row in the table would go
    // unnoticed without this count.
    EXPECT_EQ(platform::KeyboardKeys().size(), std::size(Expected)) << "every row of the table is checked here";
    for (const KeyboardKey& expected : Expected) {
        // Adds the evdev code to any failure in this pass, because the comparisons below print
        // only the differing values.
        SCOPED_TRACE("evdev " + std::to_string(expected.evdev));
        const KeyboardKey* key = platform::FindKeyByEvdev(expected.evdev);
        // Must be an ASSERT, as the next lines dereference the pointer. It leaves the whole test,
        // so rows after a missing key are not checked in that run.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->makeCode, expected.makeCode);
        EXPECT_EQ(key->prefix, expected.prefix);
        EXPECT_EQ(key->virtualKey, expected.virtualKey);
        EXPECT_EQ(key->numLockKey, expected.numLockKey);
        EXPECT_EQ(key->sidedKey, expected.sidedKey);
        // Compares text, not pointers: equal wide literals in two source files need not share an
        // address.
        EXPECT_EQ(Name(key->name), Name(expected.name));
        // Compares addresses, so both lookups must return the same record and not merely an equal
        // one.
        EXPECT_EQ(platform::FindKeyByMakeCode(expected.makeCode, expected.prefix), key) << "one key per scan code";
    }
}

TEST(KeyboardKeysTest, ScanCodesAndEvdevCodesAreUnique)
{
    std::set<UINT> evdevCodes;
    // Keyed on the pair because a make code alone repeats: 0x47 is both Num 7 without a prefix and
    // Home with E0.
    std::set<std::pair<UINT, KeyPrefix>> scanCodes;
    for (const KeyboardKey& key : platform::KeyboardKeys()) {
        // insert returns false in second when the value is already in the set, so the later of two
        // duplicates is the one reported.
        EXPECT_TRUE(evdevCodes.insert(key.evdev).second) << key.evdev;
        EXPECT_TRUE(scanCodes.insert({ key.makeCode, key.prefix }).second) << key.makeCode;
    }
    EXPECT_EQ(platform::FindKeyByEvdev(0), nullptr);
    // 0x2FF is 767, far above 194, the highest evdev code in Expected; a code past the end must
    // give null too.
    EXPECT_EQ(platform::FindKeyByEvdev(0x2FF), nullptr);
    // 0x1E exists only unprefixed, as the A key, so a lookup that ignored the prefix would wrongly
    // succeed here.
    EXPECT_EQ(platform::FindKeyByMakeCode(0x1E, E0), nullptr);
}

TEST(KeyboardKeysTest, InjectedVirtualKeysFindTheirKeyAndNumLockState)
{
    struct Case {
        UINT virtualKey;
        // Separates keys that share a virtual key: VK_UP is evdev 72 on the keypad without the
        // flag and 103, the arrow key, with it. Codes that belong to one key, such as VK_RMENU or
        // VK_DIVIDE, are found with the flag false even though their rows carry E0.
        bool extended;
        UINT evdev;
        // For modifiers this is the code without a side: VK_LSHIFT (160) goes in and VK_SHIFT (16)
        // is expected.
        UINT reported;
        // For modifiers this keeps the side, even when the input had none: VK_CONTROL with the
        // extended flag finds evdev 97 and expects VK_RCONTROL (163).
        UINT state;
    };
    const Case cases[] = {
        { 'A', false, 30, 'A', 'A' },
        { VK_SHIFT, false, 42, VK_SHIFT, VK_LSHIFT },
        { VK_LSHIFT, false, 42, VK_SHIFT, VK_LSHIFT },
        { VK_RSHIFT, false, 54, VK_SHIFT, VK_RSHIFT },
        { VK_CONTROL, true, 97, VK_CONTROL, VK_RCONTROL },
        { VK_RMENU, false, 100, VK_MENU, VK_RMENU },
        { VK_UP, false, 72, VK_UP, VK_UP },
        { VK_UP, true, 103, VK_UP, VK_UP },
        { VK_NUMPAD0 + 8, false, 72, VK_NUMPAD0 + 8, VK_NUMPAD0 + 8 },
        { VK_DECIMAL, false, 83, VK_DECIMAL, VK_DECIMAL },
        { VK_RETURN, true, 96, VK_RETURN, VK_RETURN },
        { VK_DIVIDE, false, 98, VK_DIVIDE, VK_DIVIDE },
        { VK_PAUSE, false, 119, VK_PAUSE, VK_PAUSE },
        { VK_LWIN, false, 125, VK_LWIN, VK_LWIN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtualKey);
        const KeyboardKey* key = platform::FindKeyByVirtualKey(c.virtualKey, c.extended);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->evdev, c.evdev);
        // Infers Num Lock from the code itself. Evdev 72 has virtual key 38 and keypad code 104,
        // so an input of 104 means Num Lock is on and 38 means it is off. Keys without a keypad
        // code hold 0, which no case uses as input, so they come out false.
        bool numLock = key->numLockKey == c.virtualKey;
        EXPECT_EQ(platform::ReportedKey(*key, numLock), c.reported);
        EXPECT_EQ(platform::StateKey(*key, numLock), c.state);
    }
    // The rows for evdev 89 and 124 both hold 255, so a bare match on the virtual key column would
    // return one of them.
    EXPECT_EQ(platform::FindKeyByVirtualKey(platform::NoVirtualKey, false), nullptr) << "255 names no key";
    EXPECT_EQ(platform::FindKeyByVirtualKey(0xB5, false), nullptr) << "a code no key of the table has";
}

}
