#include "app/device/protocol/MacroCommand.h"

#include "app/device/protocol/KeyCodes.h"

#include <algorithm>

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
        return IsKeyCode(event.value);
    case kButtonDownEvent:
    case kButtonUpEvent:
        return event.value > 0 && event.value <= kLargestButtonMask;
    default:
        return false;
    }
}

// A key the keyboard usage table has no usage for: the mouse could only be sent a usage of 0 for it.
bool IsKeyWithoutUsage(const MacroEventRow& event)
{
    return (event.type == kKeyDownEvent || event.type == kKeyUpEvent) && !IsMacroModifierKey(event.value)
        && VirtualKeyToHidUsage(event.value) == 0;
}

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

MacroEncoding Encode(std::span<const MacroEventRow* const> events)
{
    MacroEncoding encoding;
    for (const MacroEventRow* event : events) {
        if (!event || !IsValid(*event)) {
            encoding.result = MacroEncoding::Result::BadEvent;
            return encoding;
        }
    }
    std::vector<MacroDeviceEntry>& entries = encoding.entries;
    // Delays add up until the next entry; those before the first entry follow no entry and are dropped, and
    // those after the last entry become its delay.
    int delay = 0;
    bool delayed = false;
    for (const MacroEventRow* event : events) {
        // Nothing the mouse could play: the delays around it go on to the next entry.
        if (IsKeyWithoutUsage(*event))
            continue;
        if (event->type == kDelayEvent) {
            if (entries.empty())
                continue;
            delay += event->value;
            delayed = true;
            if (delay > kLongestMacroDelay) {
                encoding.result = MacroEncoding::Result::DelayTooLong;
                return encoding;
            }
            continue;
        }
        if (!entries.empty())
            entries.back().delay = static_cast<std::uint16_t>(delay > 0 ? delay : 1);
        delay = 0;
        delayed = false;
        entries.push_back(EntryOf(*event));
        if (entries.size() > static_cast<size_t>(kMaxMacroEntries)) {
            encoding.result = MacroEncoding::Result::TooLong;
            return encoding;
        }
    }
    if (delayed)
        entries.back().delay = static_cast<std::uint16_t>(delay);
    return encoding;
}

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

int MacroWaitRoom(std::span<const MacroEventRow> events)
{
    bool entered = false;
    int waited = 0;
    for (const MacroEventRow& event : events) {
        if (IsKeyWithoutUsage(event))
            continue;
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
