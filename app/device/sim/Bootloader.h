#pragma once

#include "app/device/sim/Bytes.h"
#include "app/device/sim/control/StateText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hidsim {

// A data block the bootloader did not take.
struct BadBlock {
    enum class Reason {
        Crc, // its CRC-16/MODBUS does not match its index and image bytes
        Index, // not the next block of the image
        NotInUpdateMode, // data outside update mode
        Padding, // the unused blocks of a short report are not all 0xFF
    };
    int index = 0;
    Reason reason = Reason::Crc;
};

// The bootloader interface of a mouse (reports with id 5): enter and leave update mode, and data reports
// of up to three 20-byte blocks, each checked by CRC and by index before its 16 image bytes join the image.
// Leaving update mode after a clean transfer makes the image the mouse's firmware. It answers only after a
// write that failed, as the host then reads an answer; it can be told to fail writes and to stay silent.
class Bootloader {
public:
    static constexpr size_t kBlockImageBytes = 16;

    // An output report as the interface receives it (without the report id).
    void Receive(const Bytes& report);
    // Asked for each write to the interface: true when this write fails. The answer to queue, if any, is
    // left in answer.
    bool FailsWrite(std::optional<Bytes>& answer);

    // After the next afterWrites writes, count writes fail.
    void FailWrites(int count, int afterWrites = 0);
    // No answers at all.
    void SetSilent(bool silent);

    bool InUpdateMode() const;
    int EnterCount() const;
    int LeaveCount() const;
    // The image bytes of the blocks taken since update mode was last entered (the last block padded).
    Bytes ReceivedImage() const;
    // The image the mouse runs: the last one completed without a bad block; empty before any update.
    Bytes Firmware() const;
    std::vector<BadBlock> BadBlocks() const;

    // The firmware, the number of bad blocks and an update under way (update mode, image bytes taken) as
    // state lines under the prefix; LoadState takes the firmware back, so that the mouse runs what it was
    // last given.
    void SaveState(const std::string& prefix, StateMap& state) const;
    void LoadState(const std::string& prefix, const StateMap& state);
    // Told (under the bus's lock) each time the firmware changes.
    void SetChangeListener(std::function<void()> listener);

private:
    void TakeData(const Bytes& report, size_t blocks);

    bool m_updateMode = false;
    int m_enterCount = 0;
    int m_leaveCount = 0;
    int m_nextIndex = 0;
    Bytes m_received;
    Bytes m_firmware;
    std::vector<BadBlock> m_badBlocks;
    size_t m_sessionBadBlocks = 0;
    std::function<void()> m_changed;
    int m_failWrites = 0;
    int m_writesBeforeFailing = 0;
    bool m_silent = false;
};

}
