/*
 * Checks the way of a macro from its stored events to the reports sent to the mouse. Each test
 * writes events as type and value pairs, which Rows turns into stored rows. EncodeMacroForDevice
 * makes device entries of them, each a kind, a delay and a code, or a result that tells why it
 * refused, and EncodeMacroCommand splits the entries into reports. Other tests cover the functions
 * that look at the rows before that: the wait still free, the leading delays, the presses left
 * held and the mending of older macros. The encoding and the mending have to agree on these rules,
 * so the mending test encodes what it mended.
 */
#include "app/device/protocol/MacroCommand.h"

#include "app/device/protocol/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Result = MacroEncoding::Result;

// The type decides how the value is read: a virtual key for key events, milliseconds for a delay,
// and a mask of buttons for button events, where 3 means buttons 1 and 2 together.
struct Event {
    int type;
    int value;
};

// The events as the stored rows of one macro, in their order.
std::vector<MacroEventRow> Rows(const std::vector<Event>& events)
{
    std::vector<MacroEventRow> rows;
    for (size_t i = 0; i < events.size(); ++i) {
        MacroEventRow row;
        row.macro_id = 1;
        // Numbers the rows from 0 without gaps, the state that mending has to restore after it
        // drops or adds rows.
        row.record_index = static_cast<int>(i);
        row.type = events[i].type;
        row.value = events[i].value;
        rows.push_back(row);
    }
    return rows;
}

// The rows as the database lists them.
std::vector<MacroEventRow*> Listed(std::vector<MacroEventRow>& rows)
{
    std::vector<MacroEventRow*> pointers;
    // The pointers lead into the caller's vector, so they hold only while it lives and doesn't
    // grow. Taking the rows by non-const reference keeps a temporary from being passed.
    for (MacroEventRow& row : rows)
        pointers.push_back(&row);
    return pointers;
}

MacroEncoding Encode(const std::vector<Event>& events)
{
    // The rows need a name here, as Listed points into them. They end with this function, so the
    // returned encoding has to hold its entries itself.
    std::vector<MacroEventRow> rows = Rows(events);
    return EncodeMacroForDevice(Listed(rows));
}

// kind, delay and code of each entry.
std::vector<std::vector<int>> Entries(const MacroEncoding& encoding)
{
    std::vector<std::vector<int>> entries;
    // Plain integers can be written as braces in the case tables, and a failed comparison prints
    // them.
    for (const MacroDeviceEntry& entry : encoding.entries)
        entries.push_back({ entry.kind, entry.delay, entry.code });
    return entries;
}

// Events of as many entries (three at least for an odd count), each press released: taps of A, and for an odd count
// two buttons pressed at once and released one by one at the end.
std::vector<Event> KeyTaps(int count)
{
    std::vector<Event> events;
    // Taps give entries in pairs, so an odd count leaves three for the end: 7 gives 4 entries of
    // taps and 3 of buttons. A single press couldn't make the count odd, because the encoder would
    // add its release.
    const int taps = count % 2 ? count - 3 : count;
    for (int i = 0; i + 1 < taps; i += 2) {
        events.push_back({ kKeyDownEvent, 'A' });
        events.push_back({ kKeyUpEvent, 'A' });
    }
    // Value 3 presses two buttons with one entry, while the releases of 1 and 2 take one entry
    // each, three in all with nothing left held.
    if (count % 2)
        events.insert(events.end(), { { kButtonDownEvent, 3 }, { kButtonUpEvent, 1 }, { kButtonUpEvent, 2 } });
    return events;
}

// The kind and code of the entry the mouse plays for one key or button event.
std::pair<int, int> PlayedAs(const MacroEventRow& event)
{
    const bool down = event.type == kKeyDownEvent || event.type == kButtonDownEvent;
    // Buttons go out with their mask as it is. They are sorted out first because a mask can equal
    // a virtual key, as 65 equals 'A'.
    if (event.type == kButtonDownEvent || event.type == kButtonUpEvent)
        return { down ? MacroDeviceEntry::kButtonDown : MacroDeviceEntry::kButtonUp, event.value };
    // Has to come before the usage lookup, since modifiers have a usage as well: 160 would give
    // 225 as an ordinary key, where the mouse expects a modifier entry with bit 0x02.
    if (IsMacroModifierKey(event.value))
        return { down ? MacroDeviceEntry::kModifierDown : MacroDeviceEntry::kModifierUp,
            ModifierToHidBit(event.value) };
    return { down ? MacroDeviceEntry::kKeyDown : MacroDeviceEntry::kKeyUp, VirtualKeyToHidUsage(event.value) };
}

std::vector<std::uint8_t> ReportBytes(const CommandReport& report, size_t first, size_t count)
{
    // Kept in a variable so that both iterators come from the same range. The caller has to keep
    // first + count within the report.
    auto bytes = report.Bytes();
    return { bytes.begin() + first, bytes.begin() + first + count };
}

TEST(MacroCommandTest, AKeyTapWithADelayIsOneReport)
{
    MacroEncoding encoding = Encode({ { kKeyDownEvent, 'A' }, { kDelayEvent, 50 }, { kKeyUpEvent, 'A' } });
    ASSERT_EQ(encoding.result, Result::Encoded);
    std::vector<CommandReport> reports = EncodeMacroCommand(4, encoding.entries);
    ASSERT_EQ(reports.size(), 1u);
    const CommandReport& report = reports[0];
    EXPECT_EQ(report.Length(), CommandReport::kShortLength);
    // The fourth byte counts the chunks, here the first of one. The fifth is the payload length:
    // one leading byte and two entries of four bytes make 9.
    EXPECT_EQ(ReportBytes(report, 0, 5), (std::vector<std::uint8_t> { 0x00, 0x08, 0x00, 0x01, 0x09 }));
    // The leading byte is the first argument plus one, 4 giving 05. Each entry follows as kind,
    // delay with the low byte first, and code: 50 ms is 32 00, and 'A' is usage 04. A release has
    // the kind of its press with 0x80 added, so 30 becomes B0. The last 00 lies past the payload.
    EXPECT_EQ(ReportBytes(report, 5, 10),
        (std::vector<std::uint8_t> { 0x05, 0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04, 0x00 }));
}

TEST(MacroCommandTest, DelaysFoldIntoTheEntryBeforeThem)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<std::vector<int>> entries;
    };
    // A delay has no entry of its own; it adds to the wait of the entry before it. So 30 and 20
    // after the press of 'B' give that entry 50, and its release, with nothing behind it, gets the
    // least wait of 1. The sums reach exactly 65535 in one case, the most that two bytes hold.
    // Leading delays are dropped before they are summed, so 80000 ms there is no error.
    const Case cases[] = {
        { "no delay gives 1 ms", { { kKeyDownEvent, 'B' }, { kKeyUpEvent, 'B' } }, { { 0x30, 1, 5 }, { 0xB0, 1, 5 } } },
        { "delays add up", { { kKeyDownEvent, 'B' }, { kDelayEvent, 30 }, { kDelayEvent, 20 }, { kKeyUpEvent, 'B' } },
            { { 0x30, 50, 5 }, { 0xB0, 1, 5 } } },
        { "a trailing delay", { { kKeyDownEvent, 'B' }, { kKeyUpEvent, 'B' }, { kDelayEvent, 200 } },
            { { 0x30, 1, 5 }, { 0xB0, 200, 5 } } },
        { "delays before the first entry are dropped",
            { { kDelayEvent, 70 }, { kKeyDownEvent, 'B' }, { kDelayEvent, 5 }, { kKeyUpEvent, 'B' } },
            { { 0x30, 5, 5 }, { 0xB0, 1, 5 } } },
        { "only delays", { { kDelayEvent, 70 } }, {} },
        { "delays up to 16 bits add up",
            { { kKeyDownEvent, 'B' }, { kDelayEvent, 40000 }, { kDelayEvent, 25535 }, { kKeyUpEvent, 'B' } },
            { { 0x30, 65535, 5 }, { 0xB0, 1, 5 } } },
        { "delays before the first entry are dropped whatever their sum",
            { { kDelayEvent, 40000 }, { kDelayEvent, 40000 }, { kKeyDownEvent, 'B' }, { kKeyUpEvent, 'B' } },
            { { 0x30, 1, 5 }, { 0xB0, 1, 5 } } },
        { "a zero delay gives 1 ms", { { kKeyDownEvent, 'B' }, { kDelayEvent, 0 }, { kKeyUpEvent, 'B' } },
            { { 0x30, 1, 5 }, { 0xB0, 1, 5 } } },
        { "windows keys are modifiers",
            { { kKeyDownEvent, 91 }, { kKeyUpEvent, 91 }, { kKeyDownEvent, 92 }, { kKeyUpEvent, 92 } },
            { { 0x20, 1, 0x08 }, { 0xA0, 1, 0x08 }, { 0x20, 1, 0x80 }, { 0xA0, 1, 0x80 } } },
        { "shift, ctrl and alt of both sides are modifiers",
            { { kKeyDownEvent, 160 }, { kKeyDownEvent, 163 }, { kKeyDownEvent, 165 }, { kKeyUpEvent, 165 },
                { kKeyUpEvent, 163 }, { kKeyUpEvent, 160 } },
            { { 0x20, 1, 0x02 }, { 0x20, 1, 0x10 }, { 0x20, 1, 0x40 }, { 0xA0, 1, 0x40 }, { 0xA0, 1, 0x10 },
                { 0xA0, 1, 0x02 } } },
        { "the application key is a key", { { kKeyDownEvent, 93 }, { kKeyUpEvent, 93 } },
            { { 0x30, 1, 101 }, { 0xB0, 1, 101 } } },
        { "mouse buttons", { { kButtonDownEvent, 4 }, { kDelayEvent, 10 }, { kButtonUpEvent, 4 } },
            { { 0x10, 10, 4 }, { 0x90, 1, 4 } } },
        { "the program's own key codes",
            { { kKeyDownEvent, 666 }, { kKeyUpEvent, 666 }, { kKeyDownEvent, 301 }, { kKeyUpEvent, 301 } },
            { { 0x30, 1, 50 }, { 0xB0, 1, 50 }, { 0x30, 1, 236 }, { 0xB0, 1, 236 } } },
    };
    for (const Case& c : cases) {
        MacroEncoding encoding = Encode(c.events);
        // The result is checked as well as the entries, because the case of delays alone expects
        // an empty list, which a refused macro would give too.
        EXPECT_EQ(encoding.result, Result::Encoded) << c.name;
        EXPECT_EQ(Entries(encoding), c.entries) << c.name;
    }
}

// One entry waits at most 65535 ms after its event: delays that add up to more between two entries, or after the
// last one, are refused, never cut or wrapped; a key without usage gives no entry to wait after.
TEST(MacroCommandTest, WaitsLongerThanAnEntryHoldsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
    };
    // The press of 'C' makes this a wait between two entries: 7 times 10000 is 70000, past 65535,
    // though each delay is allowed by itself.
    std::vector<Event> sevenTimesTenSeconds { { kKeyDownEvent, 'B' } };
    for (int i = 0; i < 7; ++i)
        sevenTimesTenSeconds.push_back({ kDelayEvent, 10000 });
    sevenTimesTenSeconds.push_back({ kKeyDownEvent, 'C' });
    // The second case is the smallest sum that fails, 40000 + 25536 = 65536. The third shows that
    // the limit also holds where no entry follows the delays.
    const Case cases[] = {
        { "seven times ten seconds between two keys", sevenTimesTenSeconds },
        { "one millisecond past",
            { { kKeyDownEvent, 'B' }, { kDelayEvent, 40000 }, { kDelayEvent, 25536 }, { kKeyUpEvent, 'B' } } },
        { "after the last entry", { { kKeyDownEvent, 'B' }, { kDelayEvent, 65535 }, { kDelayEvent, 1 } } },
    };
    for (const Case& c : cases) {
        MacroEncoding encoding = Encode(c.events);
        EXPECT_EQ(encoding.result, Result::DelayTooLong) << c.name;
    }
}

TEST(MacroCommandTest, TheWaitRoomIsWhatTheLastEntryHasLeft)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        int room;
    };
    // The room is 65535 less the delays since the last key or button event: 1000 and 2000 leave
    // 62535. A new entry starts from the full room, so after the release of 'B' only the 5 counts
    // and 40000 no longer does. Delays with no entry before them use up nothing.
    const Case cases[] = {
        { "no events", {}, 65535 },
        { "only delays, which no entry waits", { { kDelayEvent, 70 }, { kDelayEvent, 65535 } }, 65535 },
        { "delays after an entry", { { kKeyDownEvent, 'B' }, { kDelayEvent, 1000 }, { kDelayEvent, 2000 } }, 62535 },
        { "a full wait", { { kKeyDownEvent, 'B' }, { kDelayEvent, 40000 }, { kDelayEvent, 25535 } }, 0 },
        { "a later entry starts its own",
            { { kKeyDownEvent, 'B' }, { kDelayEvent, 40000 }, { kKeyUpEvent, 'B' }, { kDelayEvent, 5 } }, 65530 },
    };
    for (const Case& c : cases) {
        const std::vector<MacroEventRow> rows = Rows(c.events);
        EXPECT_EQ(MacroWaitRoom(rows), c.room) << c.name;
        // Ties the room to the encoder: rows whose room has not gone below 0 still encode, even
        // when it is used up exactly.
        EXPECT_EQ(EncodeMacroForDevice(rows).result, Result::Encoded) << c.name;
    }
}

// Delays before the first key or button follow no entry: they are the ones the mouse never plays.
TEST(MacroCommandTest, TheLeadingDelaysAreThoseBeforeTheFirstKeyOrButton)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        size_t leading;
    };
    const Case cases[] = {
        { "no events", {}, 0 },
        { "a key first", { { kKeyDownEvent, 'B' }, { kDelayEvent, 50 } }, 0 },
        { "a button first", { { kButtonDownEvent, 1 }, { kDelayEvent, 50 } }, 0 },
        { "two delays before a key", { { kDelayEvent, 300 }, { kDelayEvent, 5 }, { kKeyUpEvent, 'B' } }, 2 },
        { "only delays", { { kDelayEvent, 300 }, { kDelayEvent, 5 } }, 2 },
    };
    for (const Case& c : cases) {
        std::vector<MacroEventRow> rows = Rows(c.events);
        // Asked for rows held by value and for a list of pointers, since callers have either form;
        // both have to give the same count.
        EXPECT_EQ(LeadingMacroDelays(rows), c.leading) << c.name;
        EXPECT_EQ(LeadingMacroDelays(Listed(rows)), c.leading) << c.name;
    }
}

// The mouse never keeps a key or a button pressed after the macro: what the events leave held is released at their
// end, the last pressed first.
TEST(MacroCommandTest, WhatTheEventsLeaveHeldIsReleasedAtTheirEnd)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<size_t> held;
        std::vector<std::vector<int>> entries;
    };
    // The held list gives the positions of presses still down at the end, and the entries show the
    // releases added for them in reverse order. A release with nothing pressed gives no entry, and
    // a delay behind it then has none to join. Buttons are followed bit by bit: after a press of 3
    // and a release of 1, button 2 is still held and is released as 2, while a release of 3 after
    // a press of 1 shrinks to 1. Keys and buttons are tracked apart, so button value 65 doesn't
    // release 'A'.
    const Case cases[] = {
        { "a shift held around a key never released",
            { { kKeyDownEvent, 160 }, { kKeyDownEvent, 'B' }, { kDelayEvent, 200 } }, { 0, 1 },
            { { 0x20, 1, 0x02 }, { 0x30, 200, 5 }, { 0xB0, 1, 5 }, { 0xA0, 1, 0x02 } } },
        { "a release before its press", { { kKeyUpEvent, 'A' }, { kKeyDownEvent, 'A' } }, { 1 },
            { { 0x30, 1, 4 }, { 0xB0, 1, 4 } } },
        { "a release before its press and one after",
            { { kKeyUpEvent, 'D' }, { kKeyDownEvent, 'D' }, { kDelayEvent, 5 }, { kKeyUpEvent, 'D' } }, {},
            { { 0x30, 5, 7 }, { 0xB0, 1, 7 } } },
        { "a release of a key released before", { { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' }, { kKeyUpEvent, 'A' } },
            {}, { { 0x30, 1, 4 }, { 0xB0, 1, 4 } } },
        { "a modifier released first, a delay after it",
            { { kKeyUpEvent, 160 }, { kDelayEvent, 9 }, { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' } }, {},
            { { 0x30, 1, 4 }, { 0xB0, 1, 4 } } },
        { "two buttons released of one pressed", { { kButtonDownEvent, 1 }, { kButtonUpEvent, 3 } }, {},
            { { 0x10, 1, 1 }, { 0x90, 1, 1 } } },
        { "a key pressed twice and released once",
            { { kKeyDownEvent, 'A' }, { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' } }, {},
            { { 0x30, 1, 4 }, { 0x30, 1, 4 }, { 0xB0, 1, 4 } } },
        { "two buttons pressed at once, one released", { { kButtonDownEvent, 3 }, { kButtonUpEvent, 1 } }, { 0 },
            { { 0x10, 1, 3 }, { 0x90, 1, 1 }, { 0x90, 1, 2 } } },
        { "a button inside a key, both released",
            { { kKeyDownEvent, 'A' }, { kButtonDownEvent, 1 }, { kButtonUpEvent, 1 }, { kKeyUpEvent, 'A' } }, {},
            { { 0x30, 1, 4 }, { 0x10, 1, 1 }, { 0x90, 1, 1 }, { 0xB0, 1, 4 } } },
        { "a key and a button of one value", { { kKeyDownEvent, 'A' }, { kButtonUpEvent, 65 } }, { 0 },
            { { 0x30, 1, 4 }, { 0xB0, 1, 4 } } },
    };
    for (const Case& c : cases) {
        const std::vector<MacroEventRow> rows = Rows(c.events);
        EXPECT_EQ(PressesLeftHeld(rows), c.held) << c.name;
        const MacroEncoding encoding = EncodeMacroForDevice(rows);
        EXPECT_EQ(encoding.result, Result::Encoded) << c.name;
        EXPECT_EQ(Entries(encoding), c.entries) << c.name;
    }
    // One entry below the limit, all released. The press of 'C' would fill the last place, but its
    // added release goes one past it.
    std::vector<Event> fullAndHeld = KeyTaps(kMaxMacroEntries - 1);
    fullAndHeld.push_back({ kKeyDownEvent, 'C' });
    EXPECT_EQ(Encode(fullAndHeld).result, Result::TooLong) << "the releases count among the entries";
}

// A macro stored before the mouse's rules held for it is mended once into what the mouse plays of it, and the mend
// says what it did. Mended, its key and button events are the mouse's entries, one for one: a key or a button is down
// or up, so a press of one already down presses nothing more and one release lets it go.
TEST(MacroCommandTest, AStoredMacroIsMendedIntoWhatTheMousePlays)
{
    using Events = std::vector<Event>;
    struct Case {
        const char* name;
        Events events;
        MacroMends mends;
        Events after;
    };
    // A flag not named in the braces keeps its default, so each constant states just the mends it
    // expects.
    constexpr MacroMends kNone {};
    constexpr MacroMends kUnplayable { .unplayableKeys = true };
    constexpr MacroMends kLeading { .leadingDelays = true };
    constexpr MacroMends kUnpressed { .releasesWithoutPress = true };
    constexpr MacroMends kAdded { .releasesAdded = true };
    const Events played { { kKeyDownEvent, 'A' }, { kDelayEvent, 5 }, { kKeyUpEvent, 'A' } };
    // The count in parentheses makes 100 equal presses. A single release lets the key go, for 101
    // entries; one release per press would double the count and go past the limit.
    const Events hundredPresses(100, { kKeyDownEvent, 'A' });
    Events hundredPressesReleased = hundredPresses;
    hundredPressesReleased.push_back({ kKeyUpEvent, 'A' });
    // The mends build on each other. Once key 173 or a release without press is dropped, the delay
    // behind it comes first and has to go as well, so both flags are set. Added releases go to the
    // end, last pressed first: with 160 and 'B' held, 'B' is released before 160. A press of
    // buttons 5 gets two releases, 4 and then 1. A release of 3 with only button 1 down is cut to
    // 1 and counts as a release without press.
    const Case cases[] = {
        { "as the mouse plays it", played, kNone, played },
        { "delays first", { { kDelayEvent, 70 }, { kDelayEvent, 5 }, { kButtonDownEvent, 1 }, { kButtonUpEvent, 1 } },
            kLeading, { { kButtonDownEvent, 1 }, { kButtonUpEvent, 1 } } },
        { "delays only", { { kDelayEvent, 70 } }, kLeading, {} },
        { "a key without usage first, then a delay",
            { { kKeyDownEvent, 173 }, { kDelayEvent, 2000 }, { kKeyUpEvent, 173 }, { kKeyDownEvent, 'B' },
                { kKeyUpEvent, 'B' } },
            { .unplayableKeys = true, .leadingDelays = true }, { { kKeyDownEvent, 'B' }, { kKeyUpEvent, 'B' } } },
        { "keys without usage only", { { kKeyDownEvent, 173 }, { kKeyUpEvent, 173 } }, kUnplayable, {} },
        { "shift and a key never released",
            { { kKeyDownEvent, 160 }, { kKeyDownEvent, 'B' }, { kDelayEvent, 9 }, { kKeyUpEvent, 'B' } }, kAdded,
            { { kKeyDownEvent, 160 }, { kKeyDownEvent, 'B' }, { kDelayEvent, 9 }, { kKeyUpEvent, 'B' },
                { kKeyUpEvent, 160 } } },
        { "a release of another key, and keys never released",
            { { kKeyDownEvent, 160 }, { kKeyDownEvent, 'B' }, { kDelayEvent, 9 }, { kKeyUpEvent, 'C' } },
            { .releasesWithoutPress = true, .releasesAdded = true },
            { { kKeyDownEvent, 160 }, { kKeyDownEvent, 'B' }, { kDelayEvent, 9 }, { kKeyUpEvent, 'B' },
                { kKeyUpEvent, 160 } } },
        { "a release before its press", { { kButtonUpEvent, 2 }, { kButtonDownEvent, 2 } },
            { .releasesWithoutPress = true, .releasesAdded = true },
            { { kButtonDownEvent, 2 }, { kButtonUpEvent, 2 } } },
        { "a release before its press, and its release",
            { { kKeyUpEvent, 'D' }, { kKeyDownEvent, 'D' }, { kDelayEvent, 5 }, { kKeyUpEvent, 'D' } }, kUnpressed,
            { { kKeyDownEvent, 'D' }, { kDelayEvent, 5 }, { kKeyUpEvent, 'D' } } },
        { "a release, then delays, first",
            { { kKeyUpEvent, 'D' }, { kDelayEvent, 5 }, { kKeyDownEvent, 'D' }, { kKeyUpEvent, 'D' } },
            { .leadingDelays = true, .releasesWithoutPress = true }, { { kKeyDownEvent, 'D' }, { kKeyUpEvent, 'D' } } },
        { "a key released twice", { { kKeyDownEvent, 'D' }, { kKeyUpEvent, 'D' }, { kKeyUpEvent, 'D' } }, kUnpressed,
            { { kKeyDownEvent, 'D' }, { kKeyUpEvent, 'D' } } },
        { "a key pressed twice and released once",
            { { kKeyDownEvent, 'A' }, { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' } }, kNone,
            { { kKeyDownEvent, 'A' }, { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' } } },
        { "shift pressed twice and released once",
            { { kKeyDownEvent, 160 }, { kDelayEvent, 9 }, { kKeyDownEvent, 160 }, { kKeyUpEvent, 160 } }, kNone,
            { { kKeyDownEvent, 160 }, { kDelayEvent, 9 }, { kKeyDownEvent, 160 }, { kKeyUpEvent, 160 } } },
        { "a key pressed a hundred times", hundredPresses, kAdded, hundredPressesReleased },
        { "a key pressed twice, released twice",
            { { kKeyDownEvent, 'A' }, { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' }, { kKeyUpEvent, 'A' } }, kUnpressed,
            { { kKeyDownEvent, 'A' }, { kKeyDownEvent, 'A' }, { kKeyUpEvent, 'A' } } },
        { "two buttons released of one pressed", { { kButtonDownEvent, 1 }, { kButtonUpEvent, 3 } }, kUnpressed,
            { { kButtonDownEvent, 1 }, { kButtonUpEvent, 1 } } },
        { "two buttons pressed at once, one released", { { kButtonDownEvent, 3 }, { kButtonUpEvent, 1 } }, kAdded,
            { { kButtonDownEvent, 3 }, { kButtonUpEvent, 1 }, { kButtonUpEvent, 2 } } },
        { "two buttons pressed at once, neither released", { { kButtonDownEvent, 5 } }, kAdded,
            { { kButtonDownEvent, 5 }, { kButtonUpEvent, 4 }, { kButtonUpEvent, 1 } } },
    };
    for (const Case& c : cases) {
        std::vector<MacroEventRow> rows = Rows(c.events);
        // Changes the rows in place and returns what it did, so the checks below look at the
        // mended rows.
        EXPECT_EQ(MendMacroEvents(rows), c.mends) << c.name;
        std::vector<std::pair<int, int>> events;
        std::vector<std::pair<int, int>> expected;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Positions have to run from 0 without gaps again after rows were dropped or added, as
            // they give the order of the events.
            EXPECT_EQ(rows[i].record_index, static_cast<int>(i)) << c.name;
            events.push_back({ rows[i].type, rows[i].value });
        }
        for (const Event& event : c.after)
            expected.push_back({ event.type, event.value });
        EXPECT_EQ(events, expected) << c.name;
        const MacroEncoding encoding = EncodeMacroForDevice(rows);
        ASSERT_EQ(encoding.result, Result::Encoded) << c.name;
        std::vector<std::pair<int, int>> played;
        std::vector<std::pair<int, int>> listed;
        for (const MacroDeviceEntry& entry : encoding.entries)
            played.push_back({ entry.kind, entry.code });
        for (const MacroEventRow& row : rows) {
            // Delays are left out because they become the wait of the entry before them and give
            // none of their own.
            if (row.type != kDelayEvent)
                listed.push_back(PlayedAs(row));
        }
        // Equal lists mean that the encoder found nothing left to drop, narrow or release by
        // itself.
        EXPECT_EQ(played, listed) << c.name << ": one entry for each key and button event";
        EXPECT_TRUE(PressesLeftHeld(rows).empty()) << c.name;
        EXPECT_TRUE(ReleasesWithoutPress(rows).empty()) << c.name;
        // A second mend has to find nothing to do, otherwise a macro would be reported as changed
        // each time it is mended.
        EXPECT_FALSE(MendMacroEvents(rows).Any()) << c.name << ": mended once";
    }
}

TEST(MacroCommandTest, SevenEntriesOrMoreGoInChunksOf27Bytes)
{
    MacroEncoding six = Encode(KeyTaps(6));
    // Six entries are the most for one report: 1 + 6 * 4 = 25 of the 27 bytes of payload. A
    // seventh makes 29.
    ASSERT_EQ(EncodeMacroCommand(0, six.entries).size(), 1u);
    EXPECT_EQ(EncodeMacroCommand(0, six.entries)[0][CommandReport::kLengthByte], 25);

    MacroEncoding seven = Encode(KeyTaps(7));
    std::vector<CommandReport> reports = EncodeMacroCommand(0, seven.entries);
    ASSERT_EQ(reports.size(), 2u);
    // The low half of this byte is the number of reports and the high half the position of this
    // one, from 0: 0x02 is the first of two, 0x12 the second.
    EXPECT_EQ(reports[0][CommandReport::kChunkByte], 0x02);
    EXPECT_EQ(reports[0][CommandReport::kLengthByte], 27);
    EXPECT_EQ(reports[1][CommandReport::kChunkByte], 0x12);
    EXPECT_EQ(reports[1][CommandReport::kLengthByte], 2);
    std::vector<std::uint8_t> payload = ReportBytes(reports[0], 5, 27);
    std::vector<std::uint8_t> rest = ReportBytes(reports[1], 5, 27);
    // Joins the payload again without the headers: 27 bytes from the first report and the 2 that
    // remain of 29. The cut falls inside the seventh entry, so an entry may span two reports.
    payload.insert(payload.end(), rest.begin(), rest.begin() + 2);
    ASSERT_EQ(payload.size(), 29u);
    EXPECT_EQ(payload[0], 0x01) << "the button byte";
    EXPECT_EQ((std::vector<std::uint8_t>(payload.end() - 4, payload.end())),
        (std::vector<std::uint8_t> { 0x90, 0x01, 0x00, 0x02 }))
        << "the seventh entry ends the second chunk";
    EXPECT_EQ(reports[1][5 + 2], 0x00) << "nothing after the payload";
}

TEST(MacroCommandTest, OneCommandCarriesAtMostTheLimit)
{
    MacroEncoding longest = Encode(KeyTaps(kMaxMacroEntries));
    ASSERT_EQ(longest.result, Result::Encoded);
    std::vector<CommandReport> reports = EncodeMacroCommand(2, longest.entries);
    // The longest macro fills 15 reports exactly: 15 * 27 = 405 bytes, the leading byte and 101
    // entries of four. Its last chunk byte is 0xEF, position 14 of 15. One more entry would need a
    // sixteenth report, a number that half a byte can't hold.
    ASSERT_EQ(reports.size(), 15u);
    EXPECT_EQ(reports.back()[CommandReport::kChunkByte], 0xEF);
    EXPECT_EQ(reports.back()[CommandReport::kLengthByte], 27);

    std::vector<Event> tooMany = KeyTaps(kMaxMacroEntries);
    tooMany.push_back({ kDelayEvent, 10 });
    EXPECT_EQ(Encode(tooMany).result, Result::Encoded) << "delays are not counted";
    tooMany.push_back({ kKeyDownEvent, 'A' });
    EXPECT_EQ(Encode(tooMany).result, Result::TooLong);
    // Entries made directly skip the check in EncodeMacroForDevice, so EncodeMacroCommand has to
    // check the count itself. It answers with no reports at all rather than a shortened macro.
    std::vector<MacroDeviceEntry> entries(kMaxMacroEntries + 1);
    EXPECT_TRUE(EncodeMacroCommand(2, entries).empty());
}

TEST(MacroCommandTest, EventsOutOfRangeAreRefusedBeforeEncoding)
{
    // Types 0, 6 and 7 are no events. A delay has to lie within 0 to 65535, a button mask of 0 or
    // 256 is refused, and a key needs a keyboard usage, which 255 and 400 lack.
    const std::vector<Event> bad[] = {
        { { 0, 1 } },
        { { 6, 1 } },
        { { kDelayEvent, -1 } },
        { { kDelayEvent, 65536 } },
        { { kKeyDownEvent, 0 } },
        { { kKeyUpEvent, 255 } },
        { { kKeyDownEvent, 400 } },
        { { kButtonDownEvent, 0 } },
        { { kButtonUpEvent, 256 } },
        { { kKeyDownEvent, 'A' }, { 7, 3 }, { kKeyUpEvent, 'A' } },
        // Keys the keyboard usage table lacks (the generic Shift, volume mute): the mouse would play nothing.
        { { kKeyDownEvent, 'B' }, { kDelayEvent, 30 }, { kKeyDownEvent, 16 }, { kKeyUpEvent, 16 } },
        { { kKeyDownEvent, 173 }, { kDelayEvent, 10 }, { kKeyUpEvent, 173 } },
    };
    for (const auto& events : bad) {
        MacroEncoding encoding = Encode(events);
        EXPECT_EQ(encoding.result, Result::BadEvent) << events.back().type << " " << events.back().value;
        // One bad event refuses the whole macro: even the good press of 'A' before type 7 leaves
        // no entry, so a caller can't send part of it by mistake.
        EXPECT_TRUE(encoding.entries.empty());
    }
}

}
