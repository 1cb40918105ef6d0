#pragma once

// The mouse's key table: three bytes per button (indexed by the key row's key_code) that tell what the
// button does, built from the profile's key rows over the buttons' defaults, and the key functions report
// (0x09) that carries it.
#include "app/device/hid/CommandReport.h"
#include "app/storage/database/ProfileRows.h"

#include <array>
#include <cstdint>
#include <span>

class KeyFunctionTable {
public:
    static constexpr int kButtons = 21;
    static constexpr int kEntryBytes = 3;
    // The report carries buttons 0 to 8: its checksum byte follows their 27 bytes.
    static constexpr int kReportedButtons = 9;
    using Entry = std::array<std::uint8_t, kEntryBytes>;

    KeyFunctionTable();

    // Sets the entry of each row's button; a macro row needs its macro among the given ones, and rows of
    // buttons beyond the table are ignored.
    void Apply(std::span<KeyRow* const> rows, std::span<MacroRow* const> macros);
    Entry At(int button) const;
    // Byte 3 = 1, byte 4 = 0x0F (15, though 27 table bytes follow), bytes 5 to 31 = the entries of
    // buttons 0 to 8.
    CommandReport Report() const;

private:
    void Set(int button, const KeyRow& row, std::span<MacroRow* const> macros);

    std::array<std::uint8_t, kButtons * kEntryBytes> m_bytes {};
};
