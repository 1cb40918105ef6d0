/*
 * Keeps the button table and the per-button macros, and rebuilds a macro from numbered chunks.
 * TakeMacroChunk appends each payload to one assembly buffer, since only the first byte of the
 * finished macro names its button. Chunks must therefore come in order from 0, and one that breaks
 * the order discards the buffer. State lines go out and come back as hex text, without the macro
 * under assembly.
 */
#include "app/device/sim/MouseKeys.h"

#include "app/device/sim/Mouse.h"

#include <algorithm>
#include <charconv>

namespace hidsim {

namespace {
    constexpr size_t kChunkByte = 2;
    constexpr size_t kLengthByte = 3;
    constexpr size_t kPayloadFirst = 4;
    constexpr size_t kMacroEntryBytes = 4;
    // 15 chunks of 27 bytes at most, the button byte first.
    constexpr size_t kLongestMacro = 15 * Mouse::kPayloadLength - 1;
    constexpr int kLastButton = 254;
    constexpr const char* kTableState = "table";
    constexpr const char* kMacroState = "macro.";

    // Accepts the text only if all of it is a number from 0 to 254: "12" gives 12, while "12x" and
    // "255" give nothing. The range is that of a button byte, 1 to 255, less one.
    std::optional<int> ButtonNumber(std::string_view text)
    {
        int button = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), button);
        if (error != std::errc() || end != text.data() + text.size() || button < 0 || button > kLastButton)
            return std::nullopt;
        return button;
    }

    constexpr MouseKeys::Entry kFactoryTable[] = {
        { 0x10, 0x01, 0x00 },
        { 0x10, 0x02, 0x00 },
        { 0x10, 0x04, 0x00 },
        { 0x10, 0x08, 0x00 },
        { 0x10, 0x10, 0x00 },
        { 0x40, 0x01, 0x00 },
    };
}

MouseKeys::MouseKeys()
{
    // Fills the first entries only; the buttons after them keep the zeros m_table starts with.
    for (size_t button = 0; button < std::size(kFactoryTable); ++button)
        std::copy(kFactoryTable[button].begin(), kFactoryTable[button].end(), m_table.begin() + button * kEntryBytes);
}

ReplyStatus MouseKeys::TakeKeyTable(const Bytes& report)
{
    // Needs a report of at least 31 bytes, which Mouse::Answer ensures by taking full reports
    // only.
    std::copy_n(report.begin() + kPayloadFirst, m_table.size(), m_table.begin());
    return ReplyStatus::Accepted;
}

ReplyStatus MouseKeys::TakeMacroChunk(const Bytes& report)
{
    // 0x13 is chunk 1 of 3: numbers count from 0, so the last chunk there is 2.
    const int number = report[kChunkByte] >> 4;
    const int count = report[kChunkByte] & 0x0F;
    const size_t length = report[kLengthByte];
    const bool starts = number == 0;
    if (count == 0 || number >= count || length > Mouse::kPayloadLength
        || (!starts && (number != m_nextChunk || count != m_chunkCount))) {
        // With the count back at 0 no later chunk can match, so the sender must start again from
        // chunk 0.
        DropAssembly();
        return ReplyStatus::BadChunk;
    }
    if (starts) {
        m_assembly.clear();
        m_chunkCount = count;
    }
    m_assembly.insert(m_assembly.end(), report.begin() + kPayloadFirst, report.begin() + kPayloadFirst + length);
    m_nextChunk = number + 1;
    if (m_nextChunk < m_chunkCount)
        return ReplyStatus::Accepted;
    // Complete: the button byte (key code + 1), then whole entries.
    Bytes macro = std::move(m_assembly);
    // Resets before the checks below, so a malformed macro leaves nothing behind for the next one.
    DropAssembly();
    if (macro.empty() || macro[0] == 0 || (macro.size() - 1) % kMacroEntryBytes != 0)
        return ReplyStatus::BadChunk;
    // Button byte 5 is stored under 4. A macro of the button byte alone stores an empty entry
    // list.
    m_macros[macro[0] - 1] = Bytes(macro.begin() + 1, macro.end());
    return ReplyStatus::Accepted;
}

void MouseKeys::SaveState(const std::string& prefix, StateMap& state) const
{
    state[prefix + kTableState] = ToHex(Bytes(m_table.begin(), m_table.end()));
    for (const auto& [button, entries] : m_macros)
        state[prefix + kMacroState + std::to_string(button)] = ToHex(entries);
}

void MouseKeys::LoadState(const std::string& prefix, const StateMap& state)
{
    if (auto found = state.find(prefix + kTableState); found != state.end()) {
        std::optional<Bytes> table = FromHex(found->second);
        if (table && table->size() == m_table.size())
            std::copy(table->begin(), table->end(), m_table.begin());
    }
    const std::string macros = prefix + kMacroState;
    // The map is sorted, so the macro lines stand together and the loop ends at the first key
    // without the prefix.
    for (auto line = state.lower_bound(macros); line != state.end() && line->first.starts_with(macros); ++line) {
        std::optional<int> button = ButtonNumber(std::string_view(line->first).substr(macros.size()));
        std::optional<Bytes> entries = FromHex(line->second);
        if (button && entries && entries->size() % kMacroEntryBytes == 0 && entries->size() <= kLongestMacro)
            m_macros[*button] = std::move(*entries);
    }
}

void MouseKeys::DropAssembly()
{
    m_assembly.clear();
    m_nextChunk = 0;
    m_chunkCount = 0;
}

MouseKeys::Entry MouseKeys::KeyEntry(int button) const
{
    Entry entry {};
    // A button outside the table gives an all-zero entry instead of a read past its end.
    if (button >= 0 && button < kButtons)
        std::copy_n(m_table.begin() + button * kEntryBytes, kEntryBytes, entry.begin());
    return entry;
}

std::optional<Bytes> MouseKeys::Macro(int button) const
{
    auto found = m_macros.find(button);
    if (found == m_macros.end())
        return std::nullopt;
    return found->second;
}

}
