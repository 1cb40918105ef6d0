// Numbers a file gives a profile, brought into what the pages offer and the mouse takes before they are stored.
#include "app/storage/database/SettingRanges.h"

#include "app/storage/database/tests/RangeChangePrinter.h"
#include "platform/text/WideNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the profile holds before the file's values are stored.
const std::map<std::wstring, int> kStored
    = { { L"dpi_count", 3 }, { L"dpi_flag", 5 }, { L"report_rate", 2 }, { L"sleep_light", 12 } };

std::optional<int> Stored(const CString& key)
{
    const auto found = kStored.find(key.GetString());
    return found == kStored.end() ? std::nullopt : std::optional<int>(found->second);
}

SettingRanges FourRatesAndSnappedStages()
{
    SettingRanges ranges;
    ranges.reportRates = { 8, 4, 2, 1 };
    // A sensor that steps by 100 DPI up to 12000.
    ranges.stageDpi = [](int dpi) { return std::clamp(dpi / 100 * 100, 100, 12000); };
    return ranges;
}

TEST(SettingRangesTest, HostileValuesAreStoredAsThePageAndTheMouseHoldThem)
{
    struct Case {
        const wchar_t* key;
        const wchar_t* given;
        // What is stored, and whether the import lists it as changed.
        const wchar_t* stored;
        bool listed;
    };
    const Case cases[] = {
        { L"dpi_count", L"15", L"6", true },
        { L"dpi_count", L"0", L"1", true },
        // A count that is no number keeps the stored one.
        { L"dpi_count", L"abc", L"3", true },
        { L"dpi_count", L"five", L"3", true },
        { L"dpi_count", L"", L"3", true },
        { L"dpi_count", L"0x10", L"1", true },
        { L"dpi_count", L" 4x", L"4", true },
        { L"dpi_count", L"-2147483648", L"1", true },
        { L"dpi_count", L"99999999999", L"6", true },
        { L"dpi_count", L"04", L"4", false },
        { L"dpi_index", L"14", L"2", true },
        { L"dpi_index", L"-1", L"0", true },
        { L"dpi_index", L"2", L"2", false },
        { L"dpi_index", L"abc", L"0", true },
        { L"dpi_index", L"", L"0", true },
        { L"report_rate", L"257", L"2", true },
        { L"report_rate", L"16", L"2", true },
        { L"report_rate", L"abc", L"2", true },
        { L"report_rate", L"8", L"8", false },
        { L"button_respondtime", L"300", L"20", true },
        { L"button_respondtime", L"-1", L"0", true },
        { L"button_respondtime", L"abc", L"0", true },
        { L"button_respondtime", L"12ms", L"12", true },
        { L"button_respondtime", L"20", L"20", false },
        { L"sleep_light", L"-1", L"12", true },
        { L"sleep_light", L"300", L"12", true },
        { L"sleep_light", L"180", L"180", false },
        { L"liftoff_height", L"3", L"2", true },
        { L"liftoff_height", L"0", L"1", true },
        { L"move_wakeup", L"2", L"1", true },
        { L"move_closelight", L"-5", L"0", true },
        { L"move_closelight", L"abc", L"0", true },
        { L"move_wakeup", L"1 ", L"1", true },
        { L"sensor_flag", L"300", L"44", true },
        { L"sensor_flag", L"53", L"53", false },
        { L"sensor_flag", L"abc", L"0", true },
        { L"sensor_flag", L"+53", L"53", true },
        { L"sensor_flag", L"-1", L"255", true },
        { L"dpi_group0_rgb", L"-1", L"16777215", true },
        { L"dpi_group5_rgb", L"16777216", L"0", true },
        { L"dpi_group1_rgb", L"red", L"0", true },
        { L"dpi_group2_value", L"99999", L"12000", true },
        { L"dpi_group2_value", L"1234", L"1200", true },
        { L"dpi_group2_value", L"1600", L"1600", false },
        { L"dpi_group2_value", L"800abc", L"800", true },
        { L"dpi_group3_rgb", L"99999999", L"16113919", true },
        // Only profile files carry these: the stage count the mouse last reported and two switches.
        { L"dpi_flag", L"abc", L"5", true },
        { L"dpi_flag", L"99", L"6", true },
        { L"dpi_flag", L"4", L"4", false },
        { L"scroll_flag", L"-7", L"0", true },
        { L"scroll_flag", L"abc", L"0", true },
        { L"scroll_flag", L"1", L"1", false },
        { L"e-sports_flag", L"", L"0", true },
        { L"e-sports_flag", L"5", L"1", true },
        { L"e-sports_flag", L"0", L"0", false },
    };
    const SettingRanges ranges = FourRatesAndSnappedStages();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.key).GetString() << " " << CStringA(c.given).GetString());
        RangeChanges changes;
        const std::vector<SettingText> limited = LimitSettings({ { c.key, c.given } }, ranges, Stored, &changes);
        ASSERT_EQ(limited.size(), 1u);
        EXPECT_EQ(limited[0], SettingText(c.key, c.stored));
        const RangeChanges expected = c.listed
            ? RangeChanges { { RangeChange::Kind::Setting, 0, c.key, c.given, _wtoi(c.stored) } }
            : RangeChanges {};
        EXPECT_EQ(changes, expected);
    }
}

// The chosen stage lies below the count the profile holds once the file is stored: the file's own when it gives
// one, else the stored one, else the model's stages.
TEST(SettingRangesTest, TheChosenStageLiesBelowTheCountItIsStoredWith)
{
    const SettingRanges ranges;
    const std::vector<SettingText> file = { { L"dpi_index", L"14" }, { L"dpi_count", L"15" } };
    RangeChanges changes;
    EXPECT_EQ(LimitSettings(file, ranges, Stored, &changes),
        (std::vector<SettingText> { { L"dpi_index", L"5" }, { L"dpi_count", L"6" } }));
    EXPECT_EQ(changes,
        (RangeChanges { { RangeChange::Kind::Setting, 0, L"dpi_index", L"14", 5 },
            { RangeChange::Kind::Setting, 0, L"dpi_count", L"15", 6 } }));

    EXPECT_EQ(LimitSettings({ { L"dpi_index", L"4" }, { L"dpi_count", L"0" } }, ranges, Stored, nullptr),
        (std::vector<SettingText> { { L"dpi_index", L"0" }, { L"dpi_count", L"1" } }));
    EXPECT_EQ(LimitSettings({ { L"dpi_index", L"4" } }, ranges, Stored, nullptr),
        (std::vector<SettingText> { { L"dpi_index", L"2" } }))
        << "the stored count of 3";
    EXPECT_EQ(LimitSettings({ { L"dpi_index", L"9" } }, ranges, nullptr, nullptr),
        (std::vector<SettingText> { { L"dpi_index", L"5" } }));
}

// A stage count that is no number ("five") keeps the count the profile holds, kept to the model's stages, and is
// listed; the chosen stage lies below it. Without a stored count the profile's own stays, and the chosen stage lies
// below the model's stages.
TEST(SettingRangesTest, AStageCountThatIsNoNumberKeepsTheStoredOne)
{
    const SettingRanges ranges;
    const std::vector<SettingText> file = { { L"dpi_index", L"4" }, { L"dpi_count", L"five" } };
    RangeChanges changes;
    EXPECT_EQ(LimitSettings(file, ranges, Stored, &changes),
        (std::vector<SettingText> { { L"dpi_index", L"2" }, { L"dpi_count", L"3" } }));
    EXPECT_EQ(changes,
        (RangeChanges { { RangeChange::Kind::Setting, 0, L"dpi_index", L"4", 2 },
            { RangeChange::Kind::Setting, 0, L"dpi_count", L"five", 3 } }));

    const StoredSetting pastTheModel = [](const CString&) { return std::optional<int>(9); };
    EXPECT_EQ(LimitSettings({ { L"dpi_count", L"five" } }, ranges, pastTheModel, nullptr),
        (std::vector<SettingText> { { L"dpi_count", L"6" } }));

    changes.clear();
    EXPECT_EQ(LimitSettings(file, ranges, nullptr, &changes), (std::vector<SettingText> { { L"dpi_index", L"4" } }));
    EXPECT_TRUE(changes.empty());
}

// A choice the page does not offer gives way to what the profile holds; with nothing held it is not stored.
TEST(SettingRangesTest, AChoiceThePageLacksIsLeftOutWithoutAStoredOne)
{
    const std::vector<SettingText> model
        = { { L"report_rate", L"257" }, { L"sleep_light", L"3" }, { L"report_rate_wireless", L"1" } };
    RangeChanges changes;
    EXPECT_EQ(LimitSettings(model, SettingRanges(), nullptr, &changes),
        (std::vector<SettingText> { { L"report_rate_wireless", L"1" } }));
    EXPECT_TRUE(changes.empty());
}

TEST(SettingRangesTest, LightLevelsAndColoursAreKeptToThePageAndNotedWithTheirText)
{
    LightRow light;
    light.mode = 2;
    light.brightness = 2147483647;
    light.speed = -3;
    light.direction = 99;
    light.color_value1 = -1;
    light.color_value2 = 0;
    light.color_value7 = 0x123456;
    const std::map<std::wstring, CString> texts = { { L"brightness", L"99999999999" }, { L"speed", L"-3" },
        { L"color_value1", L"-1" }, { L"color_value2", L"blue" }, { L"color_value7", L"1193046" } };
    RangeChanges changes;
    LimitLight(
        light,
        [&texts](const wchar_t* field) {
            const auto found = texts.find(field);
            return found == texts.end() ? CString(L"0") : found->second;
        },
        &changes);
    EXPECT_EQ(light.brightness, HighestLightLevel);
    EXPECT_EQ(light.speed, 0);
    EXPECT_EQ(light.direction, 99) << "neither shown nor sent";
    EXPECT_EQ(light.color_value1, 0xFFFFFF);
    EXPECT_EQ(light.color_value7, 0x123456);
    using Kind = RangeChange::Kind;
    EXPECT_EQ(changes,
        (RangeChanges { { Kind::Light, 2, L"brightness", L"99999999999", HighestLightLevel },
            { Kind::Light, 2, L"speed", L"-3", 0 }, { Kind::Light, 2, L"color_value1", L"-1", 0xFFFFFF },
            { Kind::Light, 2, L"color_value2", L"blue", 0 } }));
}

// A key's numbers as the key page offers them and the mouse's key table carries them: a fire key's interval and
// count are kept to the edits' ends; a function the page has no such key for, one named by no number or by a value
// its category does not name, or a combination past the table's byte, leaves the key its default. Each is noted
// with the file's text.
TEST(SettingRangesTest, KeyNumbersAreKeptToTheKeyPageAndTheKeyTable)
{
    using Kind = RangeChange::Kind;
    struct Case {
        const wchar_t* type;
        const wchar_t* value;
        const wchar_t* value2;
        // Whether the key keeps its function, with the numbers stored, and what is noted.
        bool kept;
        int storedValue;
        int storedValue2;
        RangeChanges noted;
    };
    constexpr int Key = 4;
    const Case cases[] = {
        { L"7", L"300", L"3", true, 255, 3, { { Kind::FireInterval, Key, L"", L"300", 255 } } },
        { L"7", L"999999", L"-1", true, 255, 0,
            { { Kind::FireInterval, Key, L"", L"999999", 255 }, { Kind::FireCount, Key, L"", L"-1", 0 } } },
        { L"7", L"256", L"256", true, 255, 255,
            { { Kind::FireInterval, Key, L"", L"256", 255 }, { Kind::FireCount, Key, L"", L"256", 255 } } },
        { L"7", L"-1", L"1", true, 5, 1, { { Kind::FireInterval, Key, L"", L"-1", 5 } } },
        { L"7", L"abc", L"2x", true, 5, 2,
            { { Kind::FireInterval, Key, L"", L"abc", 5 }, { Kind::FireCount, Key, L"", L"2x", 2 } } },
        { L"7", L"20", L"", true, 20, 0, { { Kind::FireCount, Key, L"", L"", 0 } } },
        { L"7", L"5", L"255", true, 5, 255, {} },
        { L"2", L"4", L"1", true, 4, 1, {} },
        { L"2", L"0", L"15", true, 0, 15, {} },
        { L"2", L"300", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"300", 0 } } },
        { L"2", L"-1", L"1", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"-1", 0 } } },
        { L"2", L"4a", L"1", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"4a", 0 } } },
        { L"2", L"4", L"16", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"16", 0 } } },
        { L"2", L"4", L"", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"", 0 } } },
        { L"0", L"1", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"0", 0 } } },
        { L"10", L"1", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"10", 0 } } },
        { L"x", L"1", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"x", 0 } } },
        { L"1", L"3", L"0", true, 3, 0, {} },
        { L"1", L"10", L"0", true, 10, 0, {} },
        { L"1", L"11", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"11", 0 } } },
        { L"1", L"37900", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"37900", 0 } } },
        { L"1", L"0", L"5", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"0", 0 } } },
        { L"3", L"8", L"0", true, 8, 0, {} },
        { L"3", L"9", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"9", 0 } } },
        { L"5", L"3", L"0", true, 3, 0, {} },
        { L"5", L"-1", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"-1", 0 } } },
        { L"6", L"2", L"0", true, 2, 0, {} },
        { L"6", L"3", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"3", 0 } } },
        { L"8", L"11", L"0", true, 11, 0, {} },
        { L"8", L"12", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"12", 0 } } },
        { L"9", L"37900", L"0", true, 37900, 0, {} },
        { L"4", L"999", L"0", true, 999, 0, {} },
        { L"3", L"3x", L"0", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"3x", 0 } } },
        { L"1", L"", L"1", false, 0, 0, { { Kind::KeyWithoutFunction, Key, L"", L"", 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.type).GetString() << " " << CStringA(c.value).GetString() << " "
                                        << CStringA(c.value2).GetString());
        KeyRow key;
        key.key_code = Key;
        key.macro_type = _wtoi(c.type);
        key.macro_value = _wtoi(c.value);
        key.macro_value2 = _wtoi(c.value2);
        RangeChanges changes;
        EXPECT_EQ(LimitKey(key, { c.type, c.value, c.value2 }, &changes), c.kept);
        if (c.kept) {
            EXPECT_EQ(key.macro_value, c.storedValue);
            EXPECT_EQ(key.macro_value2, c.storedValue2);
        }
        EXPECT_EQ(changes, c.noted);
    }
}

TEST(SettingRangesTest, ADecimalNumberIsItsDigitsAlone)
{
    const std::pair<const wchar_t*, std::optional<int>> cases[] = { { L"0", 0 }, { L"-12", -12 }, { L"007", 7 },
        { L"2147483647", 2147483647 }, { L"-2147483648", -2147483647 - 1 }, { L"2147483648", std::nullopt },
        { L"00000000000000000042", 42 }, { L"", std::nullopt }, { L"-", std::nullopt }, { L"+1", std::nullopt },
        { L" 1", std::nullopt }, { L"1 ", std::nullopt }, { L"800abc", std::nullopt }, { L"0x10", std::nullopt },
        { L"99999999999", std::nullopt } };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(DecimalNumber(text), number) << CStringA(text).GetString();
}

}
