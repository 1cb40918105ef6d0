#pragma once

#include "app/device/sim/Bytes.h"
#include "app/device/sim/MouseKeys.h"
#include "app/device/sim/MouseSettings.h"
#include "app/device/sim/control/StateText.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hidsim {

// What the mouse tells about itself in its information block.
struct MouseInfo {
    std::string deviceId = "M001"; // four characters
    std::uint8_t sensorId = 0;
    std::uint8_t rateCapability = 0;
    std::uint8_t charging = 0;
    std::uint8_t battery = 100;
    // Answer to the firmware version request 0x20.
    std::uint8_t firmwareMajor = 0x01;
    std::uint8_t firmwareMinor = 0x23;
};

// Status byte (byte 1) of an answer.
enum class ReplyStatus : std::uint8_t {
    Accepted = 0x00,
    BadChecksum = 0x01,
    UnknownCommand = 0x02,
    BadChunk = 0x03, // a macro chunk out of order or of another count
    Refused = 0x04, // not carried out, as a test asked
};

// The mouse's side of the vendor command protocol. A command arrives as a 64-byte report (the report id
// is not transmitted): byte 0 command, bytes 4 to 30 payload, byte 31 checksum of bytes 4 to 30. An answer
// is a 64-byte input report: byte 0 command, byte 1 status, data from byte 4 on; so no answer begins with
// the kind byte of a notification (0xC0, 0xC2), which is how the program tells the two apart.
// Commands are answered by a table, so that more commands only add entries to it.
class Mouse {
public:
    static constexpr size_t kReportLength = 64;
    static constexpr size_t kPayloadFirst = 4;
    static constexpr size_t kPayloadLength = 27;
    static constexpr size_t kChecksumByte = 31;
    static constexpr size_t kDataFirst = 4;
    // The battery level is a percentage.
    static constexpr int kMaxBattery = 100;

    explicit Mouse(MouseInfo info = {});

    MouseInfo Info() const;
    void SetInfo(const MouseInfo& info);

    // Answers one command report; no answer for a report that is not a full report. linkState is byte 14
    // of the information block (0: the mouse is not linked).
    std::optional<Bytes> Answer(const Bytes& report, std::uint8_t linkState);
    // The information block as the answer to command 0x10 carries it.
    Bytes InfoAnswer(std::uint8_t linkState) const;

    // The setting groups as the mouse keeps them now.
    MouseSettings Settings() const;
    // What the mouse comes back to on a restore or a factory reset; also what it keeps until the first
    // write, so it is given before the mouse is used.
    void SetFactorySettings(const MouseSettings& factory);
    // Data bytes 4 to 30 of a group as its read answers them, once a write (0x02 to 0x07) has set it since
    // the last restore; empty before.
    Bytes Setting(std::uint8_t writeCommand) const;
    // Takes the data as a write of the command would carry it.
    void SetSetting(std::uint8_t writeCommand, Bytes data);
    // The stage its DPI button moved to, which the mouse then reports.
    void TakeDpiStage(std::uint8_t index, std::uint8_t count);
    // The key table and the macros the mouse keeps; the protocol reads neither back. A factory reset
    // brings back the factory table.
    MouseKeys Keys() const;
    // The last command reports with a correct checksum, at most kAcceptedKept of them, in arrival order;
    // a long run does not pile up every report.
    static constexpr size_t kAcceptedKept = 256;
    std::vector<Bytes> Accepted() const;
    int ChecksumErrors() const;
    // The setting writes (0x02 to 0x07) taken since the mouse was made; a restore is not one.
    int SettingWrites() const;

    static std::uint8_t Checksum(const Bytes& report);

    // What the mouse keeps (its setting groups, battery and charging) and tells about itself (the setting writes
    // it took), as state
    // lines under the prefix; LoadState takes back what it keeps and leaves the rest.
    void SaveState(const std::string& prefix, StateMap& state) const;
    void LoadState(const std::string& prefix, const StateMap& state);
    // Told (under the bus's lock) each time the program changes what the mouse keeps.
    void SetChangeListener(std::function<void()> listener);

private:
    using Handler = std::function<Bytes(const Bytes& report, std::uint8_t linkState)>;
    static Bytes Reply(std::uint8_t command, ReplyStatus status);
    void Write(MouseSettings::Group group, const Bytes& report);
    // A key table or a macro chunk the mouse took.
    void CountKeyWrite(ReplyStatus status);
    void Restore(const std::vector<MouseSettings::Group>& groups);
    void Changed();

    MouseInfo m_info;
    std::map<std::uint8_t, Handler> m_handlers;
    MouseSettings m_factory = MouseSettings::Factory();
    MouseSettings m_settings = m_factory;
    std::set<MouseSettings::Group> m_written;
    MouseKeys m_keys;
    std::deque<Bytes> m_accepted;
    int m_checksumErrors = 0;
    int m_settingWrites = 0;
    int m_keyWrites = 0;
    std::function<void()> m_changed;
};

}
