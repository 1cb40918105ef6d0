#include "app/storage/database/SettingRanges.h"

#include "platform/text/WideNumber.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <string_view>

namespace {

constexpr int kColourMask = 0xFFFFFF;
constexpr int kByteMask = 0xFF;
constexpr int kLowestLiftOff = 1;
constexpr int kHighestLiftOff = 2;

// Past ten digits no int is left.
constexpr size_t kMostDigits = 10;

struct NamedFunctions {
    int type;
    int highest;
};
// Mouse functions, multimedia, DPI functions, special functions and system shortcuts.
constexpr NamedFunctions kNamedFunctions[] = { { 1, 10 }, { 3, 8 }, { 5, 3 }, { 6, 2 }, { 8, 11 } };

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

CString StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key;
}

// How a setting is brought into what the page and the mouse take.
struct Rule {
    // A count is a span whose text, when it holds no number, keeps the stored count.
    enum class Kind { AsGiven, Span, Count, Choice, Mask, StageDpi };
    Kind kind = Kind::AsGiven;
    int low = 0;
    int high = 0;
    const std::vector<int>* choices = nullptr;
};

Rule Span(int low, int high) { return { Rule::Kind::Span, low, high }; }
Rule Mask(int mask) { return { Rule::Kind::Mask, 0, mask }; }

bool IsStageKey(const CString& key, const wchar_t* format, int stages)
{
    for (int stage = 0; stage < stages; ++stage) {
        if (key == StageKey(format, stage))
            return true;
    }
    return false;
}

Rule RuleOf(const CString& key, const SettingRanges& ranges, int count)
{
    // The stage count the mouse last reported is kept as a count too.
    if (key == L"dpi_count" || key == L"dpi_flag")
        return { Rule::Kind::Count, 1, ranges.dpiStages };
    if (key == L"dpi_index")
        return Span(0, count - 1);
    if (key == L"button_respondtime")
        return Span(0, HighestResponseTime);
    if (key == L"liftoff_height")
        return Span(kLowestLiftOff, kHighestLiftOff);
    // Scrolling and e-sports are switches that only profile files carry.
    if (key == L"move_wakeup" || key == L"move_closelight" || key == L"scroll_flag" || key == L"e-sports_flag")
        return Span(0, 1);
    if (key == L"report_rate")
        return { Rule::Kind::Choice, 0, 0, &ranges.reportRates };
    if (key == L"sleep_light")
        return { Rule::Kind::Choice, 0, 0, &ranges.sleepTimes };
    // The sensor options are bits of one byte.
    if (key == L"sensor_flag")
        return Mask(kByteMask);
    if (IsStageKey(key, L"dpi_group%d_rgb", ranges.dpiStages))
        return Mask(kColourMask);
    if (ranges.stageDpi && IsStageKey(key, L"dpi_group%d_value", ranges.dpiStages))
        return { Rule::Kind::StageDpi };
    return {};
}

// A number within a span or a mask's bits.
int Bounded(const Rule& rule, int given)
{
    return rule.kind == Rule::Kind::Mask ? given & rule.high : std::clamp(given, rule.low, rule.high);
}

// Whether the text starts with the number _wtoi reads: white space, a sign and a digit.
bool StartsWithNumber(const CString& text)
{
    std::wstring_view rest(text.GetString(), static_cast<size_t>(text.GetLength()));
    while (!rest.empty() && std::iswspace(static_cast<wint_t>(rest.front())))
        rest.remove_prefix(1);
    if (!rest.empty() && (rest.front() == L'-' || rest.front() == L'+'))
        rest.remove_prefix(1);
    return !rest.empty() && rest.front() >= L'0' && rest.front() <= L'9';
}

// The count a text gives: its number, or the stored count for a text that holds none.
std::optional<int> CountOf(const CString& text, const CString& key, const StoredSetting& stored)
{
    if (StartsWithNumber(text))
        return _wtoi(text.GetString());
    return stored ? stored(key) : std::nullopt;
}

// The number kept for the given text; nothing for a choice the page does not offer, or a count that is no number,
// when the profile has none of its own.
std::optional<int> Kept(const Rule& rule, const CString& given, const CString& key, const SettingRanges& ranges,
    const StoredSetting& stored)
{
    const int number = _wtoi(given.GetString());
    switch (rule.kind) {
    case Rule::Kind::Span:
    case Rule::Kind::Mask:
        return Bounded(rule, number);
    case Rule::Kind::Count:
        if (const std::optional<int> count = CountOf(given, key, stored))
            return Bounded(rule, *count);
        return std::nullopt;
    case Rule::Kind::StageDpi:
        return ranges.stageDpi(number);
    case Rule::Kind::Choice:
        if (std::find(rule.choices->begin(), rule.choices->end(), number) != rule.choices->end())
            return number;
        return stored ? stored(key) : std::nullopt;
    case Rule::Kind::AsGiven:
        break;
    }
    return number;
}

// The stage count the profile holds once the settings are stored.
int StageCount(const std::vector<SettingText>& settings, const SettingRanges& ranges, const StoredSetting& stored)
{
    const auto given = std::find_if(
        settings.begin(), settings.end(), [](const SettingText& setting) { return setting.first == L"dpi_count"; });
    std::optional<int> count;
    if (given != settings.end())
        count = CountOf(given->second, given->first, stored);
    else if (stored)
        count = stored(L"dpi_count");
    return std::clamp(count.value_or(ranges.dpiStages), 1, ranges.dpiStages);
}

}

int HighestNamedKeyFunction(int type)
{
    for (const NamedFunctions& named : kNamedFunctions) {
        if (named.type == type)
            return named.highest;
    }
    return 0;
}

std::optional<int> DecimalNumber(const CString& text)
{
    std::wstring_view digits(text.GetString(), static_cast<size_t>(text.GetLength()));
    const bool negative = digits.starts_with(L'-');
    if (negative)
        digits.remove_prefix(1);
    while (digits.size() > 1 && digits.front() == L'0')
        digits.remove_prefix(1);
    if (digits.empty() || digits.size() > kMostDigits)
        return std::nullopt;
    long long value = 0;
    for (const wchar_t digit : digits) {
        if (digit < L'0' || digit > L'9')
            return std::nullopt;
        value = value * 10 + (digit - L'0');
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::vector<SettingText> LimitSettings(const std::vector<SettingText>& settings, const SettingRanges& ranges,
    const StoredSetting& stored, RangeChanges* changes)
{
    const int count = StageCount(settings, ranges, stored);
    std::vector<SettingText> limited;
    for (const auto& [key, given] : settings) {
        const Rule rule = RuleOf(key, ranges, count);
        if (rule.kind == Rule::Kind::AsGiven) {
            limited.emplace_back(key, given);
            continue;
        }
        const std::optional<int> kept = Kept(rule, given, key, ranges, stored);
        if (!kept)
            continue;
        if (DecimalNumber(given) != kept && changes)
            changes->push_back({ RangeChange::Kind::Setting, 0, key, given, *kept });
        limited.emplace_back(key, Decimal(*kept));
    }
    return limited;
}

void LimitLight(LightRow& light, const std::function<CString(const wchar_t* field)>& given, RangeChanges* changes)
{
    struct Field {
        const wchar_t* name;
        int LightRow::*field;
        Rule rule;
    };
    const Field fields[] = {
        { L"brightness", &LightRow::brightness, Span(0, HighestLightLevel) },
        { L"speed", &LightRow::speed, Span(0, HighestLightLevel) },
        { L"color_value1", &LightRow::color_value1, Mask(kColourMask) },
        { L"color_value2", &LightRow::color_value2, Mask(kColourMask) },
        { L"color_value3", &LightRow::color_value3, Mask(kColourMask) },
        { L"color_value4", &LightRow::color_value4, Mask(kColourMask) },
        { L"color_value5", &LightRow::color_value5, Mask(kColourMask) },
        { L"color_value6", &LightRow::color_value6, Mask(kColourMask) },
        { L"color_value7", &LightRow::color_value7, Mask(kColourMask) },
    };
    for (const Field& field : fields) {
        int& value = light.*field.field;
        const int kept = Bounded(field.rule, value);
        const CString text = given(field.name);
        if (DecimalNumber(text) != kept && changes)
            changes->push_back({ RangeChange::Kind::Light, light.mode, field.name, text, kept });
        value = kept;
    }
}

bool LimitKey(KeyRow& key, const KeyTexts& given, RangeChanges* changes)
{
    const auto keepDefault = [&](const CString& text) {
        if (changes)
            changes->push_back({ RangeChange::Kind::KeyWithoutFunction, key.key_code, CString(), text, 0 });
        return false;
    };
    const std::optional<int> type = DecimalNumber(given.type);
    if (!type || *type < 1 || *type > HighestKeyType)
        return keepDefault(given.type);
    if (*type == KeyCombinationType) {
        const std::optional<int> usage = DecimalNumber(given.value);
        if (!usage || *usage < 0 || *usage > HighestKeyByte)
            return keepDefault(given.value);
        const std::optional<int> modifiers = DecimalNumber(given.value2);
        if (!modifiers || (*modifiers & ~KeyPageModifierBits) != 0)
            return keepDefault(given.value2);
    }
    // Every other function is named by its number, which a word does not give.
    const std::optional<int> value = DecimalNumber(given.value);
    if (*type != FireKeyType && !value)
        return keepDefault(given.value);
    // A value its category does not name leaves the button an entry that does nothing, or what it had before.
    if (const int highest = HighestNamedKeyFunction(*type); highest > 0 && (*value < 1 || *value > highest))
        return keepDefault(given.value);
    if (*type == FireKeyType) {
        const struct {
            RangeChange::Kind kind;
            int KeyRow::*field;
            int lowest;
            const CString& text;
        } numbers[] = {
            { RangeChange::Kind::FireInterval, &KeyRow::macro_value, LowestFireInterval, given.value },
            { RangeChange::Kind::FireCount, &KeyRow::macro_value2, 0, given.value2 },
        };
        for (const auto& number : numbers) {
            int& value = key.*number.field;
            value = std::clamp(value, number.lowest, HighestKeyByte);
            if (DecimalNumber(number.text) != value && changes)
                changes->push_back({ number.kind, key.key_code, CString(), number.text, value });
        }
    }
    return true;
}
