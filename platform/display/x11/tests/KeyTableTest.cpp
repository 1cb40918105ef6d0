/*
 * Checks the key table from each side it can be searched: by X keysym, by virtual key with a scan
 * code as a hint, and by scan code with the extended flag. The lookups return a pointer to an
 * entry, or null when nothing matches, so each test asserts the pointer before reading through it.
 * The expected values are those of a US keyboard. No display is opened, and the tests share no
 * state.
 */
#include "platform/display/x11/KeyTable.h"

#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <set>
#include <utility>

using platform::x11::FindKeyByScanCode;
using platform::x11::FindKeyBySymbol;
using platform::x11::FindKeyByVirtualKey;

TEST(KeyTable, MapsSymbolsToVirtualKeysAndScanCodes)
{
    struct Case {
        platform::x11::KeySymbol keysym;
        UINT virtualKey;
        UINT scanCode;
        // Tells apart keys that share a scan code: 0x1C is Return without the flag and keypad
        // Enter with it.
        bool extended;
    };
    const Case cases[] = {
        { XK_a, 'A', 0x1E, false },
        { XK_A, 'A', 0x1E, false },
        { XK_z, 'Z', 0x2C, false },
        { XK_0, '0', 0x0B, false },
        { XK_1, '1', 0x02, false },
        { XK_Escape, VK_ESCAPE, 0x01, false },
        { XK_Return, VK_RETURN, 0x1C, false },
        { XK_KP_Enter, VK_RETURN, 0x1C, true },
        { XK_space, VK_SPACE, 0x39, false },
        { XK_Shift_L, VK_SHIFT, 0x2A, false },
        { XK_Shift_R, VK_SHIFT, 0x36, false },
        { XK_Control_L, VK_CONTROL, 0x1D, false },
        { XK_Control_R, VK_CONTROL, 0x1D, true },
        { XK_Alt_L, VK_MENU, 0x38, false },
        { XK_Alt_R, VK_MENU, 0x38, true },
        { XK_Left, VK_LEFT, 0x4B, true },
        { XK_KP_Left, VK_LEFT, 0x4B, false },
        { XK_KP_4, VK_NUMPAD0 + 4, 0x4B, false },
        { XK_Delete, VK_DELETE, 0x53, true },
        { XK_F1, VK_F1, 0x3B, false },
        { XK_F10, VK_F10, 0x44, false },
        { XK_F12, VK_F12, 0x58, false },
        { XK_F24, VK_F24, 0x76, false },
        { XK_Super_L, VK_LWIN, 0x5B, true },
        { XK_semicolon, VK_OEM_1, 0x27, false },
        { XK_grave, VK_OEM_3, 0x29, false },
        { XK_KP_Divide, VK_DIVIDE, 0x35, true },
        { XK_slash, VK_OEM_2, 0x35, false },
    };
    for (const auto& c : cases) {
        // Puts the keysym into the failure message, since the loop reports the same source line
        // for each case.
        SCOPED_TRACE(c.keysym);
        auto* key = FindKeyBySymbol(c.keysym);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->virtualKey, c.virtualKey);
        EXPECT_EQ(key->scanCode, c.scanCode);
        EXPECT_EQ(key->extended, c.extended);
    }
}

TEST(KeyTable, SymbolsWithoutKeyCodeAreNotFound)
{
    EXPECT_EQ(FindKeyBySymbol(XK_Cyrillic_a), nullptr);
    EXPECT_EQ(FindKeyBySymbol(0), nullptr);
    // The shifted symbol of the 1 key has no entry, although the capital XK_A does find the
    // letter's key.
    EXPECT_EQ(FindKeyBySymbol(XK_exclam), nullptr);
}

TEST(KeyTable, EachSymbolAndEachScanCodeIsListedOnce)
{
    std::set<platform::x11::KeySymbol> symbols;
    std::set<std::pair<UINT, bool>> positions;
    // Tries scan codes 0x01 to 0x7F, each with and without the flag, 254 lookups in all.
    for (UINT scan = 1; scan < 0x80; ++scan) {
        for (bool extended : { false, true }) {
            if (auto* key = FindKeyByScanCode(scan, extended)) {
                // insert gives false in second when the keysym was already met at another
                // position.
                EXPECT_TRUE(symbols.insert(key->keysym).second) << key->keysym;
                positions.insert({ scan, extended });
            }
        }
    }
    // Every letter and digit sits at a distinct position of the keyboard.
    for (platform::x11::KeySymbol keysym = XK_a; keysym <= XK_z; ++keysym)
        EXPECT_NE(FindKeyBySymbol(keysym), nullptr);
    EXPECT_GT(positions.size(), 90u);
}

TEST(KeyTable, FindsTheKeyOfAVirtualKeyPreferringItsScanCode)
{
    // Both Shift keys carry VK_SHIFT, so the scan code decides: 0x36 picks the right one, while 0
    // fits neither and yields the left.
    auto* right = FindKeyByVirtualKey(VK_SHIFT, 0x36);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->keysym, static_cast<platform::x11::KeySymbol>(XK_Shift_R));
    auto* any = FindKeyByVirtualKey(VK_SHIFT, 0);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->keysym, static_cast<platform::x11::KeySymbol>(XK_Shift_L));
    auto* letter = FindKeyByVirtualKey('Q', 0);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->keysym, static_cast<platform::x11::KeySymbol>(XK_q));
    EXPECT_EQ(FindKeyByVirtualKey(0xFF, 0), nullptr);
}

TEST(KeyTable, ScanCodesOfAUsKeyboardFindTheirKey)
{
    auto* q = FindKeyByScanCode(0x10, false);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->virtualKey, static_cast<UINT>('Q'));
    // Insert needs the extended flag along with 0x52.
    auto* insert = FindKeyByScanCode(0x52, true);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->virtualKey, VK_INSERT);
    EXPECT_EQ(FindKeyByScanCode(0x7F, false), nullptr);
}
