#pragma once

// What the pages offer and the mouse takes of the numbers a profile stores. A value a file gives (a profile
// file, a model's definition) is brought into it before it is stored, so that the store, the page and the
// mouse hold one value.
#include "app/storage/database/ProfileRows.h"
#include "platform/base/CString.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The response-time edit runs from 0 to this many milliseconds.
inline constexpr int HighestResponseTime = 20;
// The light page's brightness and speed sliders run from 0 to this level.
inline constexpr int HighestLightLevel = 4;

// The function categories (macro_type) of key rows the key page makes: 1 to 9. A fire key holds its interval in
// macro_value and its count in macro_value2, a key combination the usage of its key and the modifier bits.
inline constexpr int HighestKeyType = 9;
inline constexpr int KeyCombinationType = 2;
inline constexpr int FireKeyType = 7;
// The fire key's edits: the interval from 5 ms, the count from 0, both to what one byte of the mouse's key table
// carries.
inline constexpr int LowestFireInterval = 5;
inline constexpr int HighestKeyByte = 255;
// The modifier buttons of the key page: Ctrl, Shift, Alt and Win.
inline constexpr int KeyPageModifierBits = 0x0F;

// The functions of a category that the key page names by a value from 1 to this one, each of which the mouse's key
// table plays as the page shows it: mouse functions (the combo's six and the four scroll directions the key list
// shows), multimedia, DPI functions, special functions and system shortcuts. 0 for the categories that are not
// named so.
int HighestNamedKeyFunction(int type);

struct SettingRanges {
    // The stage count runs from 1 to the stages of the model's DPI table; the chosen stage lies below the count.
    int dpiStages = 6;
    // The report-rate codes the selector offers; every code it has for some mouse unless told.
    std::vector<int> reportRates { 8, 4, 2, 1, 16, 32, 64 };
    // The sleep times the sleep combo offers.
    std::vector<int> sleepTimes { 6, 12, 30, 60, 120, 180 };
    // A stage's DPI as the page and the mouse hold it; the value as given without one.
    std::function<int(int)> stageDpi;
};

// What a file gave that is stored otherwise: the text given and the number stored, with what it belongs to.
struct RangeChange {
    enum class Kind {
        // A profile setting; the name is its key ("report_rate").
        Setting,
        // A field of the light row of mode item; the name is the field ("brightness").
        Light,
        // The profile's active light mode; kept is the mode.
        LightMode,
        // The interval or the count of the fire key of key code item.
        FireInterval,
        FireCount,
        // The key of code item is set to its default: the macro it names (given) is not in the database, or the file
        // gives it a function (the given text of its type or key) that the key page does not offer or the mouse
        // cannot play.
        KeyWithoutMacro,
        KeyWithoutFunction,
        // The key of code item plays the macro kept (name is its name as stored), the first of the stored macros of
        // the name given: the file's number is none of them.
        KeyWithNamesakeMacro,
        // Given more than once in the file, of which the last was taken: a section (name is its element), a
        // setting (name is its key; a DPI stage's is its value's), the key of code item or the light mode item.
        RepeatedSection,
        RepeatedSetting,
        RepeatedKey,
        RepeatedLight,
    };

    Kind kind = Kind::Setting;
    int item = 0;
    CString name;
    CString given;
    int kept = 0;

    friend bool operator==(const RangeChange&, const RangeChange&) = default;
};
using RangeChanges = std::vector<RangeChange>;

using SettingText = std::pair<CString, CString>;
// The number a profile stores for the key, when it has the row.
using StoredSetting = std::function<std::optional<int>(const CString& key)>;

// The number a text is: decimal digits with an optional minus and nothing else, within an int; none otherwise.
std::optional<int> DecimalNumber(const CString& text);

// The settings brought into their ranges, each as the decimal text of the number kept: a text that is no
// number reads as 0, a number past a range's end becomes that end, and a choice the page does not offer, or a stage
// count that is no number, gives way to the stored one (without a stored one, or a stored lookup, the setting is left
// out). The chosen stage lies below the stage count given with it, else below the stored one. Other settings stay as
// given. Each setting stored otherwise than its text says, or from a text that is no number, is noted in changes.
std::vector<SettingText> LimitSettings(const std::vector<SettingText>& settings, const SettingRanges& ranges,
    const StoredSetting& stored, RangeChanges* changes);

// A light row's levels and colours brought into what the light page offers and the mouse takes; given tells the
// text a field was read from, and each field stored otherwise than its text says is noted under the row's mode.
void LimitLight(LightRow& light, const std::function<CString(const wchar_t* field)>& given, RangeChanges* changes);

// The texts a key item gave for its type and its two numbers.
struct KeyTexts {
    CString type;
    CString value;
    CString value2;
};

// A key's function brought into what the key page offers and the mouse takes: a fire key's interval and count
// are kept to their edits' ends, each change noted. False, with the change noted, when the key page offers no
// such function (a type outside 1 to 9, a type or value that is no number, or a value its category does not name)
// or the mouse cannot play it (a combination of a key or modifiers past what the key page makes and the key table
// carries): the key keeps its default.
bool LimitKey(KeyRow& key, const KeyTexts& given, RangeChanges* changes);
