#include "app/device/protocol/MacroCommand.h"

#include "app/device/protocol/KeyCodes.h"

#include <algorithm>
#include <type_traits>

namespace {

// A single report carries up to this many entries; more go in chunks.
constexpr size_t kSingleReportEntries = 6;
constexpr int kChunkNumberShift = 4;
constexpr int kLastVirtualKey = 254;
constexpr int kLargestButtonMask = 0xFF;

bool IsKeyCode(int code)
{
    return (code > 0 && code <= kLastVirtualKey) || code == KeyCodes::kOemKey102 || code == KeyCodes::kKeyCode301
        || code == KeyCodes::kKeyCode302;
}

bool IsValid(const MacroEventRow& event)
{
    switch (event.type) {
    case kDelayEvent:
        return event.value >= 0 && event.value <= kLongestMacroDelay;
    case kKeyDownEvent:
    case kKeyUpEvent:
        return IsKeyCode(event.value) && IsPlayableMacroKey(event.value);
    case kButtonDownEvent:
    case kButtonUpEvent:
        return event.value > 0 && event.value <= kLargestButtonMask;
    default:
        return false;
    }
}

bool IsPress(int type) { return type == kKeyDownEvent || type == kButtonDownEvent; }

int ReleaseType(int pressType) { return pressType == kKeyDownEvent ? kKeyUpEvent : kButtonUpEvent; }

MacroDeviceEntry EntryOf(const MacroEventRow& event)
{
    const bool down = event.type == kKeyDownEvent || event.type == kButtonDownEvent;
    if (event.type == kButtonDownEvent || event.type == kButtonUpEvent)
        return { down ? MacroDeviceEntry::kButtonDown : MacroDeviceEntry::kButtonUp, 1,
            static_cast<std::uint8_t>(event.value & 0xFF) };
    if (IsMacroModifierKey(event.value))
        return { down ? MacroDeviceEntry::kModifierDown : MacroDeviceEntry::kModifierUp, 1,
            static_cast<std::uint8_t>(ModifierToHidBit(event.value)) };
    return { down ? MacroDeviceEntry::kKeyDown : MacroDeviceEntry::kKeyUp, 1,
        static_cast<std::uint8_t>(VirtualKeyToHidUsage(event.value)) };
}

// What the entries played so far hold down, in the order pressed: keys by usage, modifiers and buttons by bit, each
// with the place of the event that pressed it first. A press of what is held holds nothing more; a release lets go of
// what it names, however often it was pressed.
class HeldCodes {
public:
    struct Held {
        std::uint8_t releaseKind = 0;
        std::uint8_t code = 0;
        size_t press = 0;
    };

    void Follow(const MacroDeviceEntry& entry, size_t event = 0)
    {
        switch (entry.kind) {
        case MacroDeviceEntry::kKeyDown:
            Press(MacroDeviceEntry::kKeyUp, entry.code, event);
            break;
        case MacroDeviceEntry::kKeyUp:
            Release(MacroDeviceEntry::kKeyUp, entry.code);
            break;
        case MacroDeviceEntry::kModifierDown:
        case MacroDeviceEntry::kButtonDown:
            ForEachBit(entry.code, [&](std::uint8_t bit) { Press(entry.kind | kUpBit, bit, event); });
            break;
        case MacroDeviceEntry::kModifierUp:
        case MacroDeviceEntry::kButtonUp:
            ForEachBit(entry.code, [&](std::uint8_t bit) { Release(entry.kind, bit); });
            break;
        default:
            break;
        }
    }

    // What is still held, the last pressed first: the order of the releases that let go of it.
    std::vector<Held> LastPressedFirst() const { return { m_held.rbegin(), m_held.rend() }; }

    // The part of a release entry's code that is held: what it would release of keys, modifiers or buttons
    // never pressed is left out.
    std::uint8_t HeldOf(const MacroDeviceEntry& release) const
    {
        if (release.kind == MacroDeviceEntry::kKeyUp)
            return IsHeld(release.kind, release.code) ? release.code : 0;
        std::uint8_t held = 0;
        ForEachBit(release.code, [&](std::uint8_t bit) {
            if (IsHeld(release.kind, bit))
                held |= bit;
        });
        return held;
    }

private:
    static constexpr std::uint8_t kUpBit = 0x80;

    std::vector<Held>::const_iterator Find(std::uint8_t releaseKind, std::uint8_t code) const
    {
        return std::find_if(m_held.begin(), m_held.end(),
            [&](const Held& held) { return held.releaseKind == releaseKind && held.code == code; });
    }
    bool IsHeld(std::uint8_t releaseKind, std::uint8_t code) const { return Find(releaseKind, code) != m_held.end(); }
    template <class Each> static void ForEachBit(std::uint8_t code, Each each)
    {
        for (int bit = 0; bit < 8; ++bit) {
            if (code & (1 << bit))
                each(static_cast<std::uint8_t>(1 << bit));
        }
    }
    void Press(int releaseKind, std::uint8_t code, size_t event)
    {
        if (!IsHeld(static_cast<std::uint8_t>(releaseKind), code))
            m_held.push_back({ static_cast<std::uint8_t>(releaseKind), code, event });
    }
    void Release(std::uint8_t releaseKind, std::uint8_t code)
    {
        std::erase_if(m_held, [&](const Held& held) { return held.releaseKind == releaseKind && held.code == code; });
    }

    std::vector<Held> m_held;
};

MacroEncoding Encode(std::span<const MacroEventRow* const> events)
{
    MacroEncoding encoding;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i] || !IsValid(*events[i])) {
            encoding.result = MacroEncoding::Result::BadEvent;
            encoding.refused = i;
            return encoding;
        }
    }
    std::vector<MacroDeviceEntry>& entries = encoding.entries;
    // Delays add up until the next entry; those before the first entry follow no entry and are dropped, and
    // those after the last entry become its delay.
    int delay = 0;
    bool delayed = false;
    HeldCodes held;
    for (size_t i = 0; i < events.size(); ++i) {
        const MacroEventRow* event = events[i];
        if (event->type == kDelayEvent) {
            if (entries.empty())
                continue;
            delay += event->value;
            delayed = true;
            if (delay > kLongestMacroDelay) {
                encoding.result = MacroEncoding::Result::DelayTooLong;
                encoding.refused = i;
                return encoding;
            }
            continue;
        }
        MacroDeviceEntry entry = EntryOf(*event);
        if (!IsPress(event->type)) {
            entry.code = held.HeldOf(entry);
            if (entry.code == 0)
                continue;
        }
        if (!entries.empty())
            entries.back().delay = static_cast<std::uint16_t>(delay > 0 ? delay : kShortestMacroDelay);
        delay = 0;
        delayed = false;
        entries.push_back(entry);
        held.Follow(entries.back());
        if (entries.size() > static_cast<size_t>(kMaxMacroEntries)) {
            encoding.result = MacroEncoding::Result::TooLong;
            encoding.refused = i;
            return encoding;
        }
    }
    if (delayed)
        entries.back().delay = static_cast<std::uint16_t>(delay);
    for (const HeldCodes::Held& release : held.LastPressedFirst())
        entries.push_back({ release.releaseKind, 1, release.code });
    if (entries.size() > static_cast<size_t>(kMaxMacroEntries)) {
        encoding.result = MacroEncoding::Result::TooLong;
        encoding.refused = events.size();
    }
    return encoding;
}

template <class Event> const MacroEventRow& RowOf(const Event& event)
{
    if constexpr (std::is_pointer_v<Event>)
        return *event;
    else
        return event;
}

// The presses and releases as the mouse plays them: the presses that leave a key or a button held at the end (the
// first press of each held, once), the releases that let go of less than they name (nothing, or only some of the
// buttons), and what is held at the end, the last pressed first.
struct Pairing {
    std::vector<size_t> held;
    std::vector<size_t> unpressed;
    std::vector<HeldCodes::Held> stillHeld;
};

template <class Event> Pairing PairPresses(std::span<Event> events)
{
    Pairing pairing;
    HeldCodes held;
    for (size_t i = 0; i < events.size(); ++i) {
        const MacroEventRow& event = RowOf(events[i]);
        if (event.type == kDelayEvent || !IsValid(event))
            continue;
        const MacroDeviceEntry entry = EntryOf(event);
        if (!IsPress(event.type) && held.HeldOf(entry) != entry.code)
            pairing.unpressed.push_back(i);
        held.Follow(entry, i);
    }
    pairing.stillHeld = held.LastPressedFirst();
    for (const HeldCodes::Held& still : pairing.stillHeld)
        pairing.held.push_back(still.press);
    std::ranges::sort(pairing.held);
    pairing.held.erase(std::unique(pairing.held.begin(), pairing.held.end()), pairing.held.end());
    return pairing;
}

// Leaves out of each release what it names and the events before it do not hold, the whole release when that is all
// of it; true when it left something out.
bool DropUnpressedReleases(std::vector<MacroEventRow>& events)
{
    bool dropped = false;
    HeldCodes held;
    std::vector<MacroEventRow> kept;
    for (MacroEventRow& event : events) {
        if (event.type != kDelayEvent && IsValid(event)) {
            MacroDeviceEntry entry = EntryOf(event);
            if (!IsPress(event.type)) {
                const std::uint8_t letGo = held.HeldOf(entry);
                if (letGo != entry.code) {
                    dropped = true;
                    if (letGo == 0)
                        continue;
                    // Only a release of buttons lets go of a part: a key or a modifier is one code.
                    event.value = letGo;
                    entry.code = letGo;
                }
            }
            held.Follow(entry);
        }
        kept.push_back(event);
    }
    events = std::move(kept);
    return dropped;
}

}

bool IsPlayableMacroKey(int virtualKey)
{
    return IsMacroModifierKey(virtualKey) || VirtualKeyToHidUsage(virtualKey) != 0;
}

MacroEncoding EncodeMacroForDevice(std::span<MacroEventRow* const> events) { return Encode(events); }

MacroEncoding EncodeMacroForDevice(std::span<const MacroEventRow> events)
{
    std::vector<const MacroEventRow*> pointers;
    for (const MacroEventRow& event : events)
        pointers.push_back(&event);
    return Encode(pointers);
}

size_t LeadingMacroDelays(std::span<const MacroEventRow> events)
{
    size_t count = 0;
    while (count < events.size() && events[count].type == kDelayEvent)
        ++count;
    return count;
}

size_t LeadingMacroDelays(std::span<MacroEventRow* const> events)
{
    size_t count = 0;
    while (count < events.size() && events[count] && events[count]->type == kDelayEvent)
        ++count;
    return count;
}

std::vector<size_t> PressesLeftHeld(std::span<const MacroEventRow> events) { return PairPresses(events).held; }

std::vector<size_t> PressesLeftHeld(std::span<MacroEventRow* const> events) { return PairPresses(events).held; }

std::vector<size_t> ReleasesWithoutPress(std::span<const MacroEventRow> events)
{
    return PairPresses(events).unpressed;
}

MacroEventRow ReleaseOf(const MacroEventRow& press)
{
    MacroEventRow release = press;
    release.type = ReleaseType(press.type);
    return release;
}

MacroMends MendMacroEvents(std::vector<MacroEventRow>& events)
{
    MacroMends mends;
    mends.unplayableKeys = std::erase_if(events, [](const MacroEventRow& event) {
        return (event.type == kKeyDownEvent || event.type == kKeyUpEvent) && !IsPlayableMacroKey(event.value);
    }) > 0;
    mends.releasesWithoutPress = DropUnpressedReleases(events);
    const size_t leading = LeadingMacroDelays(events);
    mends.leadingDelays = leading > 0;
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(leading));
    const std::vector<HeldCodes::Held> held = PairPresses(std::span<const MacroEventRow>(events)).stillHeld;
    for (const HeldCodes::Held& still : held) {
        MacroEventRow release = ReleaseOf(events[still.press]);
        // A button is released bit by bit, as the mouse lets go of the buttons one press held.
        if (release.type == kButtonUpEvent)
            release.value = still.code;
        events.push_back(release);
    }
    mends.releasesAdded = !held.empty();
    for (size_t i = 0; i < events.size(); ++i)
        events[i].record_index = static_cast<int>(i);
    return mends;
}

int MacroWaitRoom(std::span<const MacroEventRow> events)
{
    bool entered = false;
    int waited = 0;
    for (const MacroEventRow& event : events) {
        if (event.type != kDelayEvent) {
            entered = true;
            waited = 0;
        } else if (entered) {
            waited = std::min(waited + std::max(event.value, 0), kLongestMacroDelay);
        }
    }
    return kLongestMacroDelay - waited;
}

std::vector<CommandReport> EncodeMacroCommand(int keyCode, std::span<const MacroDeviceEntry> entries)
{
    if (entries.size() > static_cast<size_t>(kMaxMacroEntries))
        return {};
    std::vector<std::uint8_t> payload { static_cast<std::uint8_t>((keyCode + 1) & 0xFF) };
    for (const MacroDeviceEntry& entry : entries)
        payload.insert(payload.end(),
            { entry.kind, static_cast<std::uint8_t>(entry.delay & 0xFF), static_cast<std::uint8_t>(entry.delay >> 8),
                entry.code });
    if (entries.size() <= kSingleReportEntries)
        return { CommandReport::Write(VendorCommand::WriteKeyMacro, payload) };

    const size_t chunkSize = CommandReport::kMaxPayload;
    const size_t chunks = (payload.size() + chunkSize - 1) / chunkSize;
    std::vector<CommandReport> reports;
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        const size_t first = chunk * chunkSize;
        const size_t length = std::min(chunkSize, payload.size() - first);
        CommandReport report
            = CommandReport::Write(VendorCommand::WriteKeyMacro, std::span(payload.data() + first, length));
        report[CommandReport::kChunkByte] = static_cast<std::uint8_t>(chunk << kChunkNumberShift | chunks);
        reports.push_back(report);
    }
    return reports;
}
