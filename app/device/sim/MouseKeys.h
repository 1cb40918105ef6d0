#pragma once

#include "app/device/sim/Bytes.h"
#include "app/device/sim/control/StateText.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace hidsim {

enum class ReplyStatus : std::uint8_t;

// The mouse's buttons: the key table that a key functions report (0x09) sets, and the macros that macro
// commands (0x08) bring, reassembled from their chunks and kept per button. Reports arrive as the mouse
// receives them (Mouse: command at byte 0, chunk byte 2, length byte 3, payload from byte 4).
class MouseKeys {
public:
    static constexpr int kButtons = 9; // the table bytes of one report
    static constexpr size_t kEntryBytes = 3;
    using Entry = std::array<std::uint8_t, kEntryBytes>;

    // The factory table: left, right, middle, back and forward clicks and the DPI cycle.
    MouseKeys();

    // Takes the 27 table bytes after the header, whatever the length byte says.
    ReplyStatus TakeKeyTable(const Bytes& report);
    // Takes one chunk (number in the high nibble of the chunk byte, count in the low one); a chunk out of
    // order or of another count drops the macro being assembled, and a complete one replaces the
    // button's macro.
    ReplyStatus TakeMacroChunk(const Bytes& report);

    // The table and the macros as state lines under the prefix: "table" and "macro.<button>". LoadState
    // takes back the lines that are well formed and leaves the rest as it is.
    void SaveState(const std::string& prefix, StateMap& state) const;
    void LoadState(const std::string& prefix, const StateMap& state);

    Entry KeyEntry(int button) const;
    // The entries (four bytes each) of the button's macro; none before one arrived.
    std::optional<Bytes> Macro(int button) const;

private:
    void DropAssembly();

    std::array<std::uint8_t, kButtons * kEntryBytes> m_table {};
    std::map<int, Bytes> m_macros;
    Bytes m_assembly;
    int m_nextChunk = 0;
    int m_chunkCount = 0;
};

}
