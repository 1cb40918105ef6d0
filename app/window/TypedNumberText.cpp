/*
 * Reads the digits typed into a number box and builds the sentence about a typed number that was
 * kept as another. The sentence comes from nested FillPlaces calls: the range goes in with the
 * box's name, the typed text goes in with the kept number, and both halves fill the outer
 * sentence. The small naming functions give callers box names for events, DPI stages and colour
 * channels, which count from 0 in code and from 1 on the page where they are numbered.
 */
#include "app/window/TypedNumberText.h"

#include "app/storage/settings/LanguageStrings.h"

#include <climits>
#include <cwctype>
#include <iterator>

namespace {

constexpr int kSentenceTextId = 900;
constexpr int kRangeOfTextId = 901;
constexpr int kStoredAsTextId = 902;
constexpr int kKeptAsTextId = 903;
constexpr int kPlainRangeTextId = 904;
constexpr int kMillisecondRangeTextId = 905;
constexpr int kMouseStepsRangeTextId = 906;
constexpr int kEventDelayTextId = 907;
constexpr int kDpiWordId = 640;
constexpr int kIndicatorColourTextId = 644;
constexpr int kPartTextId = 663;

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

int RangeTextId(NumberRange::Words words)
{
    switch (words) {
    case NumberRange::Words::Milliseconds:
        return kMillisecondRangeTextId;
    case NumberRange::Words::MouseSteps:
        return kMouseStepsRangeTextId;
    case NumberRange::Words::Plain:
        break;
    }
    // Plain, and a value outside the enumeration, end here.
    return kPlainRangeTextId;
}

}

int TypedNumber(const CString& text)
{
    long long number = 0;
    for (int i = 0; i < text.GetLength() && std::iswdigit(static_cast<wint_t>(text[i])); ++i) {
        number = number * 10 + (text[i] - L'0');
        // The cap is tested after each digit, so the number cannot grow far enough to overflow
        // long long: 99999999999 returns INT_MAX, while "12a4" stops at the letter and returns 12.
        if (number > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(number);
}

CString NumberRangeText(const NumberRange& range)
{
    return FillPlaces(LanguageText(RangeTextId(range.words)), Decimal(range.lowest), Decimal(range.highest));
}

bool HoldsNumber(const CString& text) { return !text.IsEmpty() && std::iswdigit(static_cast<wint_t>(text[0])); }

CString TypedNumberKeptText(const CString& box, const NumberRange& range, const CString& typed, int kept, KeptBy by)
{
    const CString rangeText = NumberRangeText(range);
    // An empty box reads as the import notice writes an empty value.
    const CString typedText = typed.IsEmpty() ? CString(L"\"\"") : typed;
    return FillPlaces(LanguageText(kSentenceTextId), FillPlaces(LanguageText(kRangeOfTextId), box, rangeText),
        FillPlaces(LanguageText(by == KeptBy::Leaving ? kStoredAsTextId : kKeptAsTextId), typedText, Decimal(kept)));
}

CString EventDelayName(int event) { return FillPlaces(LanguageText(kEventDelayTextId), Decimal(event + 1), CString()); }

CString DpiStageName(int stage) { return LanguageText(kDpiWordId) + L" " + Decimal(stage + 1); }

CString StageColourChannelName(int stage, size_t channel)
{
    const CString part = LanguageText(kPartTextId);
    // The same joining text is used twice, first for stage and colour, then for that result and
    // the channel. A channel past the end of the names leaves the last place empty.
    const CString colour = FillPlaces(part, DpiStageName(stage), LanguageText(kIndicatorColourTextId));
    return FillPlaces(part, colour, channel < std::size(ColourChannelNames) ? ColourChannelNames[channel] : L"");
}
