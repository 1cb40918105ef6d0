/*
 * Turns a key's stored category and value into the text that names its function. Categories whose
 * text doesn't come from a list of values are answered directly: a disabled key, a fire key, a key
 * combination and a macro. Any other category is looked up in one table by category and value
 * together, and a pair without a row gives an empty text.
 */
#include "app/window/KeyFunctionName.h"

#include "app/device/protocol/KeyFunctionType.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/KeyCombinationName.h"
#include "app/window/KeyPageControlIds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kFireKeyTextId = 182;

// The text of a stored value, for the categories whose values have texts of their own: a language text, or a fixed
// text where it has none, as the function's box shows it.
struct ValueText {
    int type;
    int value;
    int textId;
    // When set, this wins and textId is not read; null means the text comes from textId.
    const wchar_t* text = nullptr;
};
// Each pair of type and value has one row, as the search stops at the first match. Text ids do not
// follow the values: multimedia value 3 has text 124, value 4 has 122.
constexpr ValueText kValueTexts[] = {
    { kMouseFunction, 1, 106 },
    { kMouseFunction, 2, 108 },
    { kMouseFunction, 3, 107 },
    { kMouseFunction, 4, 180 },
    { kMouseFunction, 5, 109 },
    { kMouseFunction, 6, 110 },
    { kMouseFunction, 7, 112 },
    { kMouseFunction, 8, 113 },
    { kMouseFunction, 9, 114 },
    { kMouseFunction, 10, 115 },
    { kMultimediaFunction, 1, 120 },
    { kMultimediaFunction, 2, 121 },
    { kMultimediaFunction, 3, 124 },
    { kMultimediaFunction, 4, 122 },
    { kMultimediaFunction, 5, 123 },
    { kMultimediaFunction, 6, 117 },
    { kMultimediaFunction, 7, 118 },
    { kMultimediaFunction, 8, 119 },
    { kDpiFunction, 1, 0, L"DPI +" },
    { kDpiFunction, 2, 0, L"DPI -" },
    { kDpiFunction, 3, 142 },
    { kSpecialFunction, 1, 151 },
    { kSpecialFunction, 2, 181 },
    { kSpecialFunction, 3, 152 },
    { kSpecialFunction, 4, 153 },
    { kSpecialFunction, 5, 154 },
    { kSpecialFunction, 6, 155 },
    { kSystemShortcut, 1, 127 },
    { kSystemShortcut, 2, 128 },
    { kSystemShortcut, 3, 129 },
    { kSystemShortcut, 4, 130 },
    { kSystemShortcut, 5, 131 },
    { kSystemShortcut, 6, 132 },
    { kSystemShortcut, 7, 133 },
    { kSystemShortcut, 8, 134 },
    { kSystemShortcut, 9, 31 },
    { kSystemShortcut, 10, 32 },
    { kSystemShortcut, 11, 36 },
};

}

CString KeyFunctionName(const KeyRow& row)
{
    switch (row.macro_type) {
    case kDisabledKey:
        return LanguageText(KeyPageId::DisabledText);
    case kFireKey:
        return LanguageText(kFireKeyTextId);
    case kKeyCombination:
        return KeyCombinationOfCodes(row.macro_value, row.macro_value2);
    case kMacroFunction:
        return CString();
    default:
        break;
    }
    // Both numbers must match, as values repeat across categories: value 1 is text 106 for a mouse
    // function but "DPI +" for a DPI function.
    const auto found = std::find_if(std::begin(kValueTexts), std::end(kValueTexts),
        [&row](const ValueText& entry) { return entry.type == row.macro_type && entry.value == row.macro_value; });
    if (found == std::end(kValueTexts))
        return CString();
    return found->text ? CString(found->text) : LanguageText(found->textId);
}
