/*
 * Keeps the mouse's key table and its macros. The table arrives whole in one report, a macro in
 * numbered chunks that must come in order; TakeMacroChunk collects them in m_assembly and stores
 * the macro only when the last chunk completes a valid one. Nothing here locks or checks the
 * report's length, so the caller must do both, as Mouse::Answer does.
 */
#include "tools/hidsim/MouseKeys.h"

#include "tools/hidsim/Mouse.h"

#include <algorithm>

namespace hidsim {

namespace {
    constexpr size_t kChunkByte = 2;
    constexpr size_t kLengthByte = 3;
    constexpr size_t kPayloadFirst = 4;
    constexpr size_t kPayloadLength = 27;
    constexpr size_t kMacroEntryBytes = 4;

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
    for (size_t button = 0; button < std::size(kFactoryTable); ++button)
        std::copy(kFactoryTable[button].begin(), kFactoryTable[button].end(), m_table.begin() + button * kEntryBytes);
}

ReplyStatus MouseKeys::TakeKeyTable(const Bytes& report)
{
    std::copy_n(report.begin() + kPayloadFirst, m_table.size(), m_table.begin());
    return ReplyStatus::Accepted;
}

ReplyStatus MouseKeys::TakeMacroChunk(const Bytes& report)
{
    // The byte holds the chunk number above the chunk count: a macro in three chunks sends 0x03,
    // 0x13, 0x23.
    const int number = report[kChunkByte] >> 4;
    const int count = report[kChunkByte] & 0x0F;
    const size_t length = report[kLengthByte];
    const bool starts = number == 0;
    if (count == 0 || number >= count || length > kPayloadLength
        || (!starts && (number != m_nextChunk || count != m_chunkCount))) {
        DropAssembly();
        return ReplyStatus::BadChunk;
    }
    // Chunk 0 starts afresh at any time and discards an unfinished macro.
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
    DropAssembly();
    // Two entries make 1 + 2 * 4 = 9 bytes. A zero button byte is refused, as it would give key
    // -1.
    if (macro.empty() || macro[0] == 0 || (macro.size() - 1) % kMacroEntryBytes != 0)
        return ReplyStatus::BadChunk;
    m_macros[macro[0] - 1] = Bytes(macro.begin() + 1, macro.end());
    return ReplyStatus::Accepted;
}

void MouseKeys::DropAssembly()
{
    m_assembly.clear();
    m_nextChunk = 0;
    m_chunkCount = 0;
}

MouseKeys::Entry MouseKeys::KeyEntry(int button) const
{
    // A button out of range gets an entry of zeros.
    Entry entry {};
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
