/*
 * Turns the changes an import made to a profile's values into one message box, a line for each
 * change. TellImportChanges walks the list and ImportChangeLine picks the wording by the change's
 * kind: an altered value reads as name, given text, arrow and kept value, while a missing or
 * repeated entry fills a text with the item's name. Names and values are taken from the window's
 * own controls where these exist, so the box speaks the same words as the pages. Nothing here
 * alters a setting.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/LightModes.h"
#include "app/window/DpiPageSensorBits.h"
#include "app/window/MacroNames.h"
#include "app/window/MainWindowControls.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr int kImportBoxCaptionId = 26;
constexpr int kValuesChangedTextId = 445;
constexpr int kNoticeKeyWordId = 103;
constexpr int kFireCountTextId = 185;
constexpr int kFireIntervalTextId = 186;
constexpr int kLightModeTextId = 266;
constexpr int kNoticeBrightnessId = 278;
constexpr int kNoticeSpeedId = 279;
constexpr int kIndicatorColourTextId = 644;
constexpr int kCurrentStageTextId = 655;
constexpr int kNoneTextId = 656;
constexpr int kOnTextId = 657;
constexpr int kOffTextId = 658;
constexpr int kColourSlotTextId = 659;
constexpr int kMacroMissingTextId = 660;
constexpr int kFunctionMissingTextId = 661;
constexpr int kChangeTextId = 662;
constexpr int kPartTextId = 663;
constexpr int kRepeatedTextId = 770;
constexpr int kSectionsTogetherTextId = 870;
constexpr int kNamesakeMacroTextId = 1038;
constexpr int kDpiStagesTextId = 251;

// The start of a light's colour field names. What follows it is shown as the slot: "color_value2"
// gives "2".
constexpr std::wstring_view kColourField = L"color_value";
// A text given in the file is shown up to this many characters, so that its line wraps once at most.
constexpr int kLongestGivenShown = 12;

struct SettingName {
    const wchar_t* key;
    int textId;
};
// A key that is not listed is shown as it stands in the file, except the dpi_group keys, whose
// names NameOfSetting builds from their stage.
constexpr SettingName kSettingNames[] = {
    { L"button_respondtime", 525 },
    { L"report_rate", 255 },
    { L"sensor_flag", 503 },
    { L"liftoff_height", 501 },
    { L"sleep_light", 532 },
    { L"move_wakeup", 533 },
    { L"move_closelight", 534 },
    { L"dpi_count", 260 },
    { L"dpi_index", kCurrentStageTextId },
    { L"scroll_flag", 774 },
    { L"e-sports_flag", 775 },
    { L"dpi_flag", 776 },
    { L"lightmode", kLightModeTextId },
};

// The sections of a profile file by the words for what they hold.
struct SectionName {
    const wchar_t* element;
    int textId;
};
// The whole element name is compared, so "Mouse" does not catch "Mouse_DPI" and the order of the
// entries is free.
constexpr SectionName kSectionNames[] = {
    { L"keyitems", 771 },
    { L"Lightitems", 772 },
    { L"Mouse_DPI", kDpiStagesTextId },
    { L"Mouse", 773 },
};

CString ChangedNumber(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// What the item named first holds ("Breathing, Speed"), or two items in a row.
CString Part(const CString& item, const CString& field) { return FillPlaces(LanguageText(kPartTextId), item, field); }

// A colour as stored (red in the low byte), written red first.
CString Colour(int color)
{
    CString text;
    // The low byte is printed first: 0x123456 gives #563412, and 0x0000FF, pure red, gives
    // #FF0000.
    text.Format(L"#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

CString OnOff(int value) { return LanguageText(value ? kOnTextId : kOffTextId); }

CString LightModeName(int mode)
{
    const auto& modes = LightModes::Table();
    const auto found = std::find_if(
        modes.begin(), modes.end(), [mode](const LightModes::Mode& entry) { return entry.mode == mode; });
    // A mode the table does not hold is shown by its number, so the line still says which one was
    // meant.
    return found == modes.end() ? ChangedNumber(mode) : LanguageText(found->nameTextId);
}

// The stage a setting's key names ("dpi_group3_value" names stage 3), or -1.
int StageOf(const CString& key, const wchar_t* format)
{
    // Each possible key is written out and compared whole, so only the exact spelling counts:
    // "dpi_group03_value" is no stage, and neither is a number at or above dpiStages. The format
    // must hold exactly one %d.
    for (int stage = 0; stage < SettingRanges().dpiStages; ++stage) {
        CString stageKey;
        stageKey.Format(format, stage);
        if (key == stageKey)
            return stage;
    }
    return -1;
}

// A text of the file as one short line: characters that are no text (a line break among them) show as a mark.
CString Shortened(const CString& text)
{
    // The ellipsis counts towards the limit: a text of 12 characters stays whole, one of 13 keeps
    // its first 11 and the mark.
    CString shown = text.GetLength() > kLongestGivenShown ? text.Left(kLongestGivenShown - 1) + L"\u2026" : text;
    for (int index = 0; index < shown.GetLength(); ++index) {
        const wchar_t character = shown[index];
        // Control characters are replaced one for one, so the length the loop runs to does not
        // change.
        if (character < L' ' || (character >= 0x7F && character < 0xA0))
            shown.SetAt(index, L'\uFFFD');
    }
    return shown;
}

// An empty text shows as a pair of quotes; otherwise the line would have nothing before its arrow.
CString Given(const CString& text) { return text.IsEmpty() ? CString(L"\"\"") : Shortened(text); }

CString ChangeLine(const CString& name, const CString& given, const CString& kept)
{
    return FillPlaces(LanguageText(kChangeTextId), name, given + L" \u2192 " + kept);
}

CString NameOfSetting(const CString& key)
{
    const auto named = std::find_if(std::begin(kSettingNames), std::end(kSettingNames),
        [&key](const SettingName& setting) { return key == setting.key; });
    CString name = named != std::end(kSettingNames) ? LanguageText(named->textId) : key;
    // StageOf gives -1 for a key of another form, so the name found above stays. One key cannot
    // match both formats, and the table holds neither, so the order of these steps does not
    // matter.
    if (const int stage = StageOf(key, L"dpi_group%d_value"); stage >= 0)
        name = DpiStageName(stage);
    if (const int stage = StageOf(key, L"dpi_group%d_rgb"); stage >= 0)
        name = Part(DpiStageName(stage), LanguageText(kIndicatorColourTextId));
    return name;
}

CString SectionWords(const CString& element)
{
    const auto named = std::find_if(std::begin(kSectionNames), std::end(kSectionNames),
        [&element](const SectionName& section) { return element == section.element; });
    return named != std::end(kSectionNames) ? LanguageText(named->textId) : element;
}

// The text the file gave a setting, in the words the page would show it in where it is a value the page names:
// the file's stage 0 is the page's DPI 1.
CString GivenSetting(const CString& key, const CString& given)
{
    const std::optional<int> number = DecimalNumber(given);
    // Text that is no number, or a negative one, is shown as given. The largest int is left out
    // because the page counts stages from one more than the file does.
    if (key == L"dpi_index" && number && *number >= 0 && *number < std::numeric_limits<int>::max())
        return DpiStageName(*number);
    return Given(given);
}

}

CString DeviceMainDlg::ImportKeyName(int keyCode)
{
    // m_default_keys gives the number of rows to search. It is empty until a model's keys are
    // read, so placeholder rows name nothing and the key word with the code is used, as it is for
    // a code not in the list.
    for (size_t index = 0; m_key_list && index < m_default_keys.size(); ++index) {
        if (m_key_list->GetItemKeyValue(static_cast<int>(index)) == keyCode)
            return m_key_list->GetItemKeyName(static_cast<int>(index));
    }
    return LanguageText(kNoticeKeyWordId) + L" " + ChangedNumber(keyCode);
}

// Gives the kept value in the words of the control that sets it. For the report rate, sleep time
// and lift-off height, a control that is not built or has no item for the value lets the code run
// on to the plain number at the end.
CString DeviceMainDlg::SettingWords(const CString& key, int value)
{
    if (key == L"report_rate" && m_report_rate) {
        for (int index = 0; index < m_report_rate->GetItemCount(); ++index) {
            if (m_report_rate->GetItemKeyValue(index) == value)
                return m_report_rate->GetItemKeyName(index);
        }
    }
    if (key == L"sleep_light" && m_sleep_combo && m_sleep_combo->FindData(value) >= 0)
        return m_sleep_combo->GetItemText(m_sleep_combo->FindData(value));
    // The value counts from 1 and the radios from 0: with two radios, 1 and 2 take their titles
    // and 3 is shown as a number.
    if (key == L"liftoff_height" && value >= 1 && value <= static_cast<int>(m_liftoff_radios.size())
        && m_liftoff_radios[static_cast<size_t>(value - 1)])
        return m_liftoff_radios[static_cast<size_t>(value - 1)]->GetTitle();
    // The value is a set of bits, one for each check box. Titles of the set bits are joined in
    // turn, the text so far being the first item of the next Part. One index reads both arrays, so
    // kSensorBits needs an entry for each box.
    if (key == L"sensor_flag") {
        CString boxes;
        for (size_t box = 0; box < m_sensor_checks.size(); ++box) {
            if ((value & kSensorBits[box]) && m_sensor_checks[box])
                boxes = boxes.IsEmpty() ? m_sensor_checks[box]->GetTitle()
                                        : Part(boxes, m_sensor_checks[box]->GetTitle());
        }
        return boxes.IsEmpty() ? LanguageText(kNoneTextId) : boxes;
    }
    if (key == L"move_wakeup" || key == L"move_closelight" || key == L"scroll_flag" || key == L"e-sports_flag")
        return OnOff(value);
    if (key == L"dpi_index")
        return DpiStageName(value);
    if (StageOf(key, L"dpi_group%d_rgb") >= 0)
        return Colour(value);
    return ChangedNumber(value);
}

// What the fields of a change mean depends on its kind: item is a light mode for the light kinds
// and a key code for the key kinds, while name is a setting's key, a section's element, a light's
// field or a macro's name.
CString DeviceMainDlg::ImportChangeLine(const RangeChange& change)
{
    using Kind = RangeChange::Kind;
    switch (change.kind) {
    case Kind::Setting:
        return ChangeLine(NameOfSetting(change.name), GivenSetting(change.name, change.given),
            SettingWords(change.name, change.kept));
    case Kind::Light: {
        CString field = change.name;
        CString kept = ChangedNumber(change.kept);
        if (change.name == L"brightness") {
            field = LanguageText(kNoticeBrightnessId);
            // Multiplied before dividing, because the division drops fractions: with a highest
            // level of 4, level 3 gives 75, where 3 / 4 first would give 0. The doubled percent
            // sign prints as one.
            kept.Format(L"%d%%", change.kept * 100 / HighestLightLevel);
        } else if (change.name == L"speed") {
            field = LanguageText(kNoticeSpeedId);
        } else {
            // A name other than the two above is taken for a colour field, so a new light field
            // needs its own branch before this one.
            field = FillPlaces(
                LanguageText(kColourSlotTextId), change.name.Mid(static_cast<int>(kColourField.size())), CString());
            kept = Colour(change.kept);
        }
        return ChangeLine(Part(LightModeName(change.item), field), Given(change.given), kept);
    }
    case Kind::LightMode:
        return ChangeLine(LanguageText(kLightModeTextId), Given(change.given), LightModeName(change.kept));
    case Kind::FireInterval:
    case Kind::FireCount:
        return ChangeLine(Part(ImportKeyName(change.item),
                              LanguageText(change.kind == Kind::FireInterval ? kFireIntervalTextId : kFireCountTextId)),
            Given(change.given), ChangedNumber(change.kept));
    case Kind::KeyWithoutMacro:
        return FillPlaces(LanguageText(kMacroMissingTextId), ImportKeyName(change.item), Shortened(change.given));
    case Kind::KeyWithoutFunction:
        return FillPlaces(LanguageText(kFunctionMissingTextId), ImportKeyName(change.item), CString());
    case Kind::KeyWithNamesakeMacro:
        return FillPlaces(
            LanguageText(kNamesakeMacroTextId), ImportKeyName(change.item), Shortened(LocalizeMacroName(change.name)));
    case Kind::RepeatedSection:
        return FillPlaces(LanguageText(kSectionsTogetherTextId), SectionWords(change.name), CString());
    case Kind::RepeatedSetting:
        return FillPlaces(LanguageText(kRepeatedTextId), NameOfSetting(change.name), CString());
    case Kind::RepeatedKey:
        return FillPlaces(LanguageText(kRepeatedTextId), ImportKeyName(change.item), CString());
    case Kind::RepeatedLight:
        return FillPlaces(LanguageText(kRepeatedTextId), LightModeName(change.item), CString());
    }
    // Reached by a kind without a case; TellImportChanges would still give it a line, an empty
    // one.
    return CString();
}

// Every change, a line each, in one box that grows with its lines.
void DeviceMainDlg::TellImportChanges(const RangeChanges& changes, const CString& leftOut)
{
    // With no changes there is no box at all, so leftOut is told here only together with changes.
    if (changes.empty())
        return;
    CString text = leftOut.IsEmpty() ? CString() : leftOut + L"\n\n";
    text += LanguageText(kValuesChangedTextId);
    for (const RangeChange& change : changes)
        text += L"\n" + ImportChangeLine(change);
    ShowMessageBox(GetSafeHwnd(), text, LanguageText(kImportBoxCaptionId), CUIMessageBox::kOneButton);
}
