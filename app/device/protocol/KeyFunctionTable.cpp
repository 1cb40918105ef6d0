/*
 * Builds the table of three-byte button entries and wraps its first part in a report. The
 * constructor lays down the defaults, Apply then overwrites entries row by row through Set, and
 * Report copies out what the table holds at that moment, so rows must be applied before it is
 * called. Set picks an encoder by the row's function type; most build a new entry from the row's
 * values, while some cases keep all or part of the present one. Repeated calls of Apply build on
 * each other, as nothing resets the table.
 */
#include "app/device/protocol/KeyFunctionTable.h"

#include "app/device/protocol/KeyCodes.h"
#include "app/device/protocol/KeyFunctionType.h"

#include <algorithm>
#include <optional>

namespace {

using Entry = KeyFunctionTable::Entry;

// First bytes of an entry: what kind of function the button has.
constexpr std::uint8_t kMouseButtonKind = 0x10;
constexpr std::uint8_t kScrollKind = 0x20;
constexpr std::uint8_t kFireKind = 0x30;
constexpr std::uint8_t kDpiKind = 0x40;
constexpr std::uint8_t kSpecialKind = 0x60;
constexpr std::uint8_t kKeyComboKind = 0x70;
constexpr std::uint8_t kConsumerKind = 0x80;
constexpr std::uint8_t kMacroKind = 0x90;

constexpr Entry kDefaults[] = {
    { kMouseButtonKind, 0x01, 0x00 },
    { kMouseButtonKind, 0x02, 0x00 },
    { kMouseButtonKind, 0x04, 0x00 },
    { kMouseButtonKind, 0x08, 0x00 },
    { kMouseButtonKind, 0x10, 0x00 },
    { kDpiKind, 0x01, 0x00 },
};

// Report stores this in the length byte; it is not computed from the number of entries sent.
constexpr std::uint8_t kKeyFunctionsLength = 0x0F;

// Macro play flags in the second byte, beside the button number.
constexpr std::uint8_t kPlayWhileHeld = 0x10;
constexpr std::uint8_t kPlayToggled = 0x40;
constexpr std::uint8_t kPlayCounted = 0x20;

// Usages of the eight modifier keys, left Ctrl to right Windows, which KeyCombination turns into
// bits when one stands alone.
constexpr int kFirstModifierUsage = 224;
constexpr int kLastModifierUsage = 231;

std::uint8_t Low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

struct ValueEntry {
    int value;
    Entry entry;
};

// Empty when no item has the value, so that each caller supplies the fallback of its own kind.
std::optional<Entry> Lookup(std::span<const ValueEntry> table, int value)
{
    for (const ValueEntry& item : table) {
        if (item.value == value)
            return item.entry;
    }
    return std::nullopt;
}

// The values do not follow the order of the button bits: 2 gives 0x04 and 3 gives 0x02, so the
// default entry of button 1 is the one value 3 gives. An unknown value keeps the kind with both
// other bytes zero.
Entry MouseFunction(int value)
{
    static constexpr ValueEntry kFunctions[] = {
        { 1, { kMouseButtonKind, 0x01, 0x00 } },
        { 2, { kMouseButtonKind, 0x04, 0x00 } },
        { 3, { kMouseButtonKind, 0x02, 0x00 } },
        { 4, { kFireKind, 0x32, 0x03 } },
        { 5, { kMouseButtonKind, 0x10, 0x00 } },
        { 6, { kMouseButtonKind, 0x08, 0x00 } },
        { 7, { kScrollKind, 0x01, 0x00 } },
        { 8, { kScrollKind, 0xFF, 0x00 } },
        { 9, { kMouseButtonKind, 0x00, 0xF5 } },
        { 10, { kMouseButtonKind, 0x00, 0xF6 } },
    };
    return Lookup(kFunctions, value).value_or(Entry { kMouseButtonKind, 0x00, 0x00 });
}

// Consumer-page usages, 16 bits little-endian in the second and third bytes.
Entry Multimedia(int value)
{
    static constexpr ValueEntry kFunctions[] = {
        { 1, { kConsumerKind, 0x83, 0x01 } }, // media player
        { 2, { kConsumerKind, 0xCD, 0x00 } }, // play / pause
        { 3, { kConsumerKind, 0xB7, 0x00 } }, // stop
        { 4, { kConsumerKind, 0xB6, 0x00 } }, // previous track
        { 5, { kConsumerKind, 0xB5, 0x00 } }, // next track
        { 6, { kConsumerKind, 0xE9, 0x00 } }, // volume up
        { 7, { kConsumerKind, 0xEA, 0x00 } }, // volume down
        { 8, { kConsumerKind, 0xE2, 0x00 } }, // mute
    };
    return Lookup(kFunctions, value).value_or(Entry { kConsumerKind, 0x00, 0x00 });
}

// Mixes two kinds: 1 to 6 are consumer usages, low byte first (0x0192 is stored as 0x92, 0x01),
// and 7 to 11 are key combinations with the modifier bits before the key's usage (Win+D is 0x08,
// 0x07).
Entry SystemShortcut(int value)
{
    static constexpr ValueEntry kShortcuts[] = {
        { 1, { kConsumerKind, 0x6F, 0x00 } }, // brightness up
        { 2, { kConsumerKind, 0x70, 0x00 } }, // brightness down
        { 3, { kConsumerKind, 0x92, 0x01 } }, // calculator
        { 4, { kConsumerKind, 0x94, 0x01 } }, // computer
        { 5, { kConsumerKind, 0x23, 0x02 } }, // browser home
        { 6, { kConsumerKind, 0x8A, 0x01 } }, // mail
        { 7, { kKeyComboKind, 0x08, 0x07 } }, // Win+D
        { 8, { kKeyComboKind, 0x08, 0x2B } }, // Win+Tab
        { 9, { kKeyComboKind, 0x01, 0x06 } }, // Ctrl+C
        { 10, { kKeyComboKind, 0x01, 0x19 } }, // Ctrl+V
        { 11, { kKeyComboKind, 0x01, 0x1B } }, // Ctrl+X
    };
    return Lookup(kShortcuts, value).value_or(Entry { kConsumerKind, 0x00, 0x00 });
}

// Value 3 gives the same entry as the default of button 5.
Entry DpiFunction(int value)
{
    static constexpr ValueEntry kFunctions[] = {
        { 1, { kDpiKind, 0x02, 0x00 } },
        { 2, { kDpiKind, 0x03, 0x00 } },
        { 3, { kDpiKind, 0x01, 0x00 } },
    };
    return Lookup(kFunctions, value).value_or(Entry { kDpiKind, 0x00, 0x00 });
}

Entry KeyCombination(int usage, int modifiers)
{
    // A modifier key on its own goes out as a modifier bit with no key: usage 224 without
    // modifiers becomes { 0x70, 0x01, 0x00 }.
    if (modifiers == 0 && usage >= kFirstModifierUsage && usage <= kLastModifierUsage)
        return { kKeyComboKind, Low(ModifierToHidBit(usage)), 0x00 };
    return { kKeyComboKind, Low(modifiers), Low(ModifierToHidBit(usage)) };
}

// Works on the button's present entry: the third byte stays, and so does the second for values
// other than 1 and 2. Over the default of button 5, value 1 gives { 0x60, 0x04, 0x00 }.
Entry SpecialFunction(int value, Entry current)
{
    current[0] = kSpecialKind;
    if (value == 1)
        current[1] = 0x04;
    else if (value == 2)
        current[1] = 0x01;
    return current;
}

// Skips null pointers and takes the first match. The result points at the caller's row, so it is
// valid only as long as that row.
const MacroRow* FindMacro(std::span<MacroRow* const> macros, int macroId)
{
    auto found = std::find_if(
        macros.begin(), macros.end(), [macroId](const MacroRow* macro) { return macro && macro->macro_id == macroId; });
    return found == macros.end() ? nullptr : *found;
}

// The second byte holds the button number counted from 1, as in the first payload byte of
// EncodeMacroCommand, with the play flag added. For the buttons that are reported the number is 1
// to 9, which leaves the flag bits free.
Entry MacroEntry(int button, const MacroRow& macro)
{
    Entry entry { kMacroKind, Low(button + 1), 0x00 };
    if (macro.play_type == 1 || macro.play_type == 3) {
        entry[1] |= kPlayWhileHeld;
    } else if (macro.play_type == 2) {
        entry[1] |= kPlayToggled;
    } else if (macro.play_times >= 1) {
        // Reached only for the remaining play types, so a repeat count has no effect on types 1 to
        // 3. Button 3 with 5 repeats and play type 0 gives { 0x90, 0x24, 0x05 }.
        entry[1] |= kPlayCounted;
        entry[2] = Low(macro.play_times);
    }
    return entry;
}

}

// Only buttons 0 to 5 have defaults; the entries of the others stay zero until a row sets them.
KeyFunctionTable::KeyFunctionTable()
{
    for (size_t button = 0; button < std::size(kDefaults); ++button)
        std::copy(kDefaults[button].begin(), kDefaults[button].end(), m_bytes.begin() + button * kEntryBytes);
}

void KeyFunctionTable::Apply(std::span<KeyRow* const> rows, std::span<MacroRow* const> macros)
{
    // Rows are taken in order, so of two rows for one button the later is applied over the earlier
    // one's entry.
    for (const KeyRow* row : rows) {
        if (row && row->key_code >= 0 && row->key_code < kButtons)
            Set(row->key_code, *row, macros);
    }
}

// Writes at the button's offset without a range check of its own; Apply passes only buttons inside
// the table.
void KeyFunctionTable::Set(int button, const KeyRow& row, std::span<MacroRow* const> macros)
{
    const int value = row.macro_value;
    // Starting from the present entry lets an unknown function type write back what was there.
    Entry entry = At(button);
    switch (row.macro_type) {
    case kMouseFunction:
        entry = MouseFunction(value);
        break;
    case kKeyCombination:
        entry = KeyCombination(value, row.macro_value2);
        break;
    case kMultimediaFunction:
        entry = Multimedia(value);
        break;
    case kMacroFunction:
        // Without its macro the button keeps its entry.
        if (const MacroRow* macro = FindMacro(macros, value))
            entry = MacroEntry(button, *macro);
        break;
    case kDpiFunction:
        entry = DpiFunction(value);
        break;
    case kSpecialFunction:
        entry = SpecialFunction(value, entry);
        break;
    case kFireKey:
        // Both values are cut to their low byte; 50 and 3 give the entry that mouse function 4
        // also has.
        entry = { kFireKind, Low(value), Low(row.macro_value2) };
        break;
    case kSystemShortcut:
        entry = SystemShortcut(value);
        break;
    case kDisabledKey:
        entry = { kSpecialKind, 0x00, 0x00 };
        break;
    default:
        break;
    }
    std::copy(entry.begin(), entry.end(), m_bytes.begin() + button * kEntryBytes);
}

KeyFunctionTable::Entry KeyFunctionTable::At(int button) const
{
    Entry entry {};
    // A button outside the table reads as three zero bytes.
    if (button < 0 || button >= kButtons)
        return entry;
    std::copy_n(m_bytes.begin() + button * kEntryBytes, kEntryBytes, entry.begin());
    return entry;
}

// Entries of buttons 9 to 20 can be set and read through At but do not go into the report.
CommandReport KeyFunctionTable::Report() const
{
    CommandReport report = CommandReport::Write(
        VendorCommand::WriteKeyFunctions, std::span(m_bytes.data(), kReportedButtons * kEntryBytes));
    // Assigned after Write has built the report, so that this value is the one that stands.
    report[CommandReport::kLengthByte] = kKeyFunctionsLength;
    return report;
}
