#pragma once

// A macro as the mouse takes it: the events of a stored macro folded into entries (each key or button
// transition with the delay that follows it), and the macro command (0x08) that carries them for one
// button, in one report or in chunks of 27 bytes.
#include "app/device/hid/CommandReport.h"
#include "app/storage/database/MacroMends.h"
#include "app/storage/database/ProfileRows.h"

#include <cstdint>
#include <span>
#include <vector>

// The type of a stored macro event (type of a macro event row).
enum MacroEventType : int {
    kDelayEvent = 1,
    kKeyDownEvent = 2,
    kKeyUpEvent = 3,
    kButtonDownEvent = 4,
    kButtonUpEvent = 5,
};

// One macro event as the mouse plays it.
struct MacroDeviceEntry {
    static constexpr size_t kBytes = 4;
    static constexpr std::uint8_t kKeyDown = 0x30;
    static constexpr std::uint8_t kKeyUp = 0xB0;
    static constexpr std::uint8_t kModifierDown = 0x20;
    static constexpr std::uint8_t kModifierUp = 0xA0;
    static constexpr std::uint8_t kButtonDown = 0x10;
    static constexpr std::uint8_t kButtonUp = 0x90;

    std::uint8_t kind = 0;
    std::uint16_t delay = 0; // milliseconds after this event, sent little-endian
    std::uint8_t code = 0; // keyboard usage, modifier bit or button mask
};

// The most key and mouse entries one macro command carries: the report header counts at most 15 chunks
// of 27 bytes after the button byte. Delays are folded into the entries and not counted.
constexpr int kMaxMacroEntries = 101;
// The longest wait one entry holds (its 16 bits): the delays between two entries add up to no more.
constexpr int kLongestMacroDelay = 65535;
// The shortest wait between two entries: an entry is given it when no delay, or delays of 0 ms, follow it.
constexpr int kShortestMacroDelay = 1;

struct MacroEncoding {
    // DelayTooLong: the delays after an entry add up to more than the entry holds.
    enum class Result { Encoded, TooLong, BadEvent, DelayTooLong };
    Result result = Result::Encoded;
    // The place among the events of the one refused: the event the mouse cannot take, the delay past the wait, the
    // event past the entries (the count of events when the releases at the end are).
    size_t refused = 0;
    std::vector<MacroDeviceEntry> entries;
};

// The events in their stored order. An event whose type or value the mouse cannot take is refused, a key
// without a keyboard usage among them, and so is a macro of more than kMaxMacroEntries entries or with a
// longer wait after an entry than the entry holds. A release of what is not pressed is not sent, and whatever
// the events leave pressed at their end is released there, so that the mouse never holds a key or a button for
// good.
MacroEncoding EncodeMacroForDevice(std::span<MacroEventRow* const> events);
MacroEncoding EncodeMacroForDevice(std::span<const MacroEventRow> events);
// A key the mouse plays: one with a keyboard usage, or a modifier.
bool IsPlayableMacroKey(int virtualKey);
// The number of delays the events begin with, before any key or button: no entry comes before them for the mouse
// to wait after, so it never plays them.
size_t LeadingMacroDelays(std::span<const MacroEventRow> events);
size_t LeadingMacroDelays(std::span<MacroEventRow* const> events);
// The presses (key or button down events, by their place) that leave a key or a button held at the end of the events,
// as the mouse plays them: a key or a button is down or up, so a press of one already down holds nothing more and one
// release lets it go. Each held key or button is named by the press that pressed it first.
std::vector<size_t> PressesLeftHeld(std::span<const MacroEventRow> events);
std::vector<size_t> PressesLeftHeld(std::span<MacroEventRow* const> events);
// The releases (key or button up events, by their place) that let go of less than they name: of a key or a button
// not down at that point, or of only some of the buttons they name.
std::vector<size_t> ReleasesWithoutPress(std::span<const MacroEventRow> events);
// The release event of a press event: its key or button, up.
MacroEventRow ReleaseOf(const MacroEventRow& press);
// The events as the mouse plays them, where they were stored otherwise: without keys it cannot play, without what
// releases let go of that was not down before them, without the delays before the first key or button, and with a
// release at the end for every key or button left held, the last pressed first (a button each by itself). The mouse
// then plays one entry for each key and button event. Events keep their order; record_index numbers them again.
// Says what was done; nothing when nothing changed.
MacroMends MendMacroEvents(std::vector<MacroEventRow>& events);
// The milliseconds of delay that may still follow the events before the next entry: what the last entry's
// wait has left, or kLongestMacroDelay before any entry.
int MacroWaitRoom(std::span<const MacroEventRow> events);
// The reports of the macro command for the button with that key code; none for more than
// kMaxMacroEntries entries.
std::vector<CommandReport> EncodeMacroCommand(int keyCode, std::span<const MacroDeviceEntry> entries);
