/*
 * Plays the device side of a firmware update: output reports drive a small state machine that
 * collects image bytes and, on a clean end, turns them into the running firmware. Receive sorts
 * reports into enter, leave and data, and TakeData checks the blocks in order and logs those it
 * refuses. Receive and FailsWrite change this state without locking, so their caller must hold the
 * bus's lock, while the accessors and setters take it themselves.
 */
#include "app/device/sim/Bootloader.h"

#include "app/device/sim/Bus.h"

#include <algorithm>

namespace hidsim {

namespace {

    // Offsets in a report without its id byte.
    constexpr size_t kMarkerByte = 0;
    constexpr size_t kCommandByte = 1;
    constexpr size_t kFirstBlockByte = 3;
    constexpr std::uint8_t kMarker = 0x02;
    constexpr std::uint8_t kEnter = 0x02;
    constexpr std::uint8_t kEnterArgument = 0x01;
    constexpr std::uint8_t kLeave = 0x06;
    constexpr std::uint8_t kLeaveArgument = 0x02;
    constexpr size_t kBlockLength = 20;
    constexpr size_t kBlocksPerReport = 3;
    // Covers the two index bytes and the 16 image bytes; the CRC fills the last two bytes of the
    // 20.
    constexpr size_t kCheckedBytes = 18;
    constexpr std::uint8_t kUnfilled = 0xFF;
    // The image reaches 65536 blocks of 16 bytes at most (a 16-bit block index).
    constexpr size_t kMaxImageBytes = 65536 * 16;

    // The bootloader's own check, written from the definition: CRC-16/MODBUS.
    std::uint16_t Crc16Modbus(const std::uint8_t* bytes, size_t length)
    {
        // For a first byte of 0x01 the register becomes 0xFFFE; the first shift gives 0x7FFF, and
        // the second, with the low bit set, gives 0x3FFF ^ 0xA001 = 0x9FFE.
        std::uint16_t crc = 0xFFFF;
        for (size_t i = 0; i < length; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
        return crc;
    }

}

void Bootloader::Receive(const Bytes& report)
{
    // The shortest report accepted has 3 + 3 * 20 = 63 bytes, which keeps the fixed offsets used
    // below and in TakeData within bounds.
    if (report.size() < kFirstBlockByte + kBlocksPerReport * kBlockLength || report[kMarkerByte] != kMarker)
        return;
    const std::uint8_t command = report[kCommandByte];
    if (command == kEnter && report[kFirstBlockByte] == kEnterArgument) {
        m_updateMode = true;
        ++m_enterCount;
        m_nextIndex = 0;
        m_received.clear();
        m_sessionBadBlocks = 0;
        return;
    }
    if (command == kLeave && report[kFirstBlockByte] == kLeaveArgument) {
        ++m_leaveCount;
        // The image is copied, so ReceivedImage still returns it afterwards. A repeated leave is
        // counted but changes no firmware, since update mode is already off.
        if (m_updateMode && !m_received.empty() && m_sessionBadBlocks == 0) {
            m_firmware = m_received;
            if (m_changed)
                m_changed();
        }
        m_updateMode = false;
        return;
    }
    // For data the command is the number of block bytes: 20, 40 or 60 for one, two or three
    // blocks. Enter (2) and leave (6) are not multiples of 20, so they cannot be mistaken for
    // data.
    if (command != 0 && command % kBlockLength == 0 && command / kBlockLength <= kBlocksPerReport)
        TakeData(report, command / kBlockLength);
}

void Bootloader::TakeData(const Bytes& report, size_t blocks)
{
    auto bad = [this](int index, BadBlock::Reason reason) {
        m_badBlocks.push_back({ index, reason });
        ++m_sessionBadBlocks;
    };
    for (size_t block = 0; block < kBlocksPerReport; ++block) {
        const std::uint8_t* at = report.data() + kFirstBlockByte + block * kBlockLength;
        const int index = at[0] | at[1] << 8;
        // Blocks past the announced count are checked for filling even outside update mode, and a
        // wrong one spoils the session like a bad data block.
        if (block >= blocks) {
            if (std::any_of(at, at + kBlockLength, [](std::uint8_t byte) { return byte != kUnfilled; }))
                bad(index, BadBlock::Reason::Padding);
            continue;
        }
        if (!m_updateMode) {
            bad(index, BadBlock::Reason::NotInUpdateMode);
            continue;
        }
        const std::uint16_t crc = static_cast<std::uint16_t>(at[kCheckedBytes] | at[kCheckedBytes + 1] << 8);
        if (crc != Crc16Modbus(at, kCheckedBytes)) {
            bad(index, BadBlock::Reason::Crc);
            continue;
        }
        // A refused block does not advance m_nextIndex: if block 5 fails its CRC, block 6 is
        // refused here too. Sending 5 again is accepted, but the session keeps its bad count until
        // the next enter.
        if (index != m_nextIndex) {
            bad(index, BadBlock::Reason::Index);
            continue;
        }
        m_received.insert(m_received.end(), at + 2, at + 2 + kBlockImageBytes);
        ++m_nextIndex;
    }
}

// After FailWrites(2, 3), three calls return false and count down the delay, the next two return
// true, and later ones return false again.
bool Bootloader::FailsWrite(std::optional<Bytes>& answer)
{
    answer.reset();
    if (m_failWrites <= 0)
        return false;
    if (m_writesBeforeFailing > 0) {
        --m_writesBeforeFailing;
        return false;
    }
    --m_failWrites;
    if (!m_silent) {
        answer = Bytes(kFirstBlockByte + kBlocksPerReport * kBlockLength, 0x00);
        answer->at(kMarkerByte) = kMarker;
    }
    return true;
}

void Bootloader::FailWrites(int count, int afterWrites)
{
    auto guard = Bus::Instance().Guard();
    m_failWrites = count;
    m_writesBeforeFailing = afterWrites;
}

void Bootloader::SetSilent(bool silent)
{
    auto guard = Bus::Instance().Guard();
    m_silent = silent;
}

bool Bootloader::InUpdateMode() const
{
    auto guard = Bus::Instance().Guard();
    return m_updateMode;
}

int Bootloader::EnterCount() const
{
    auto guard = Bus::Instance().Guard();
    return m_enterCount;
}

int Bootloader::LeaveCount() const
{
    auto guard = Bus::Instance().Guard();
    return m_leaveCount;
}

Bytes Bootloader::ReceivedImage() const
{
    auto guard = Bus::Instance().Guard();
    return m_received;
}

Bytes Bootloader::Firmware() const
{
    auto guard = Bus::Instance().Guard();
    return m_firmware;
}

std::vector<BadBlock> Bootloader::BadBlocks() const
{
    auto guard = Bus::Instance().Guard();
    return m_badBlocks;
}

void Bootloader::SaveState(const std::string& prefix, StateMap& state) const
{
    auto guard = Bus::Instance().Guard();
    state[prefix + "firmware"] = ToHex(m_firmware);
    state[prefix + "bad_blocks"] = std::to_string(m_badBlocks.size());
    state[prefix + "update_mode"] = std::to_string(static_cast<int>(m_updateMode));
    state[prefix + "received"] = std::to_string(m_received.size());
}

// Restores the firmware alone; the other saved lines are not read. A missing entry, unreadable hex
// or an image above 1048576 bytes leaves the present firmware as it is, and the change listener is
// not called.
void Bootloader::LoadState(const std::string& prefix, const StateMap& state)
{
    auto guard = Bus::Instance().Guard();
    auto found = state.find(prefix + "firmware");
    if (found == state.end())
        return;
    std::optional<Bytes> image = FromHex(found->second);
    if (image && image->size() <= kMaxImageBytes)
        m_firmware = std::move(*image);
}

void Bootloader::SetChangeListener(std::function<void()> listener)
{
    auto guard = Bus::Instance().Guard();
    m_changed = std::move(listener);
}

}
