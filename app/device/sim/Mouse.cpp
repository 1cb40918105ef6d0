/*
 * Plays the device's end of a command protocol: a 64-byte report goes into Answer and a 64-byte
 * reply comes out. Answer checks the length, then the checksum, logs the report and looks up byte
 * 0 in a handler table that the constructor fills. Handlers that write pass the report to the
 * settings or the keys, update the counters and then call the change listener. Apart from
 * InfoAnswer and the static Checksum, the public methods take the bus's guard around this shared
 * state; the private helpers take none and run inside a caller that holds it.
 */
#include "app/device/sim/Mouse.h"

#include "app/device/sim/Bus.h"

#include <algorithm>
#include <numeric>

namespace hidsim {

namespace {
    constexpr std::uint8_t kInfoCommand = 0x10;
    constexpr std::uint8_t kPrepareReadCommand = 0x11;
    constexpr std::uint8_t kFirmwareVersionCommand = 0x20;
    // The constructor dereferences WrittenGroup for each of these without a check, so a command
    // added here needs a group there.
    constexpr std::uint8_t kWrites[] = { 0x02, 0x03, 0x04, 0x05, 0x06, 0x07 };
    // A group is read back with its write command plus this: written with 0x03, read with 0x13.
    constexpr std::uint8_t kReadOffset = 0x10;
    constexpr std::uint8_t kKeyMacroCommand = 0x08;
    constexpr std::uint8_t kKeyFunctionsCommand = 0x09;
    // The key table and the macros are kept under this name.
    constexpr const char* kKeysState = "keys.";
    constexpr std::uint8_t kRestoreDpiCommand = 0x0C;
    constexpr std::uint8_t kRestoreReportRateCommand = 0x0D;
    constexpr std::uint8_t kRestoreLightingCommand = 0x0E;
    constexpr std::uint8_t kFactoryResetCommand = 0x0F;
    using Group = MouseSettings::Group;
    const std::vector<Group> kAllGroups
        = { Group::ReportRate, Group::DpiStages, Group::DpiColors, Group::Lighting, Group::Sensor, Group::Sleep };
}

Mouse::Mouse(MouseInfo info)
    : m_info(std::move(info))
{
    m_handlers[kInfoCommand] = [this](const Bytes&, std::uint8_t linkState) { return InfoAnswer(linkState); };
    // Changes nothing in the mouse; reads are answered whether or not this command came first.
    m_handlers[kPrepareReadCommand]
        = [](const Bytes&, std::uint8_t) { return Reply(kPrepareReadCommand, ReplyStatus::Accepted); };
    for (const std::uint8_t command : kWrites) {
        const Group group = *MouseSettings::WrittenGroup(command);
        m_handlers[command] = [this, command, group](const Bytes& report, std::uint8_t) {
            Write(group, report);
            return Reply(command, ReplyStatus::Accepted);
        };
        const std::uint8_t read = command + kReadOffset;
        m_handlers[read] = [this, read, group](const Bytes&, std::uint8_t) {
            Bytes answer = Reply(read, ReplyStatus::Accepted);
            const Bytes data = m_settings.ReadData(group);
            // ReadData gives 27 bytes, which fill bytes 4 to 30 of the zeroed 64-byte answer.
            std::copy(data.begin(), data.end(), answer.begin() + kDataFirst);
            return answer;
        };
    }
    m_handlers[kKeyFunctionsCommand] = [this](const Bytes& report, std::uint8_t) {
        const ReplyStatus status = m_keys.TakeKeyTable(report);
        CountKeyWrite(status);
        // The listener is told whatever the status was; only the counter depends on it.
        Changed();
        return Reply(kKeyFunctionsCommand, status);
    };
    m_handlers[kKeyMacroCommand] = [this](const Bytes& report, std::uint8_t) {
        const ReplyStatus status = m_keys.TakeMacroChunk(report);
        // Counts chunks, not macros: one sent in three accepted chunks adds 3.
        CountKeyWrite(status);
        Changed();
        return Reply(kKeyMacroCommand, status);
    };
    const std::pair<std::uint8_t, std::vector<Group>> restores[] = {
        { kRestoreDpiCommand, { Group::DpiStages, Group::DpiColors } },
        { kRestoreReportRateCommand, { Group::ReportRate } },
        { kRestoreLightingCommand, { Group::Lighting } },
        { kFactoryResetCommand, kAllGroups },
    };
    for (const auto& [command, groups] : restores) {
        // The groups are captured by value because the restores array ends with the constructor,
        // while the handlers live on.
        m_handlers[command] = [this, command, groups](const Bytes&, std::uint8_t) {
            Restore(groups);
            // Only the full reset replaces the keys, which also discards the stored macros and one
            // still being assembled.
            if (command == kFactoryResetCommand)
                m_keys = MouseKeys();
            Changed();
            return Reply(command, ReplyStatus::Accepted);
        };
    }
    m_handlers[kFirmwareVersionCommand] = [this](const Bytes&, std::uint8_t) {
        Bytes answer = Reply(kFirmwareVersionCommand, ReplyStatus::Accepted);
        answer[kDataFirst] = m_info.firmwareMajor;
        answer[kDataFirst + 1] = m_info.firmwareMinor;
        return answer;
    };
}

void Mouse::Write(Group group, const Bytes& report)
{
    m_settings.TakeWrite(group, report);
    // From here on Setting returns this group's data instead of an empty block.
    m_written.insert(group);
    ++m_settingWrites;
    Changed();
}

void Mouse::CountKeyWrite(ReplyStatus status)
{
    if (status == ReplyStatus::Accepted)
        ++m_keyWrites;
}

void Mouse::Restore(const std::vector<Group>& groups)
{
    for (const Group group : groups) {
        m_settings.Restore(group, m_factory);
        // Setting answers empty for the group again until its next write.
        m_written.erase(group);
    }
}

void Mouse::Changed()
{
    // Calling an empty std::function throws, and a listener is optional.
    if (m_changed)
        m_changed();
}

MouseInfo Mouse::Info() const
{
    auto guard = Bus::Instance().Guard();
    return m_info;
}

void Mouse::SetInfo(const MouseInfo& info)
{
    auto guard = Bus::Instance().Guard();
    m_info = info;
}

std::optional<Bytes> Mouse::Answer(const Bytes& report, std::uint8_t linkState)
{
    // Held until the return, so the handler and the change listener run under it too.
    auto guard = Bus::Instance().Guard();
    // The firmware takes full reports only; hidraw does not pad a short one.
    if (report.size() != kReportLength)
        return std::nullopt;
    // Taken before the checksum test because the error reply echoes it.
    const std::uint8_t command = report[0];
    if (Checksum(report) != report[kChecksumByte]) {
        ++m_checksumErrors;
        return Reply(command, ReplyStatus::BadChecksum);
    }
    // Makes room first, so the log stays at kAcceptedKept: the 257th report pushes out the first.
    if (m_accepted.size() == kAcceptedKept)
        m_accepted.pop_front();
    // Logged before the lookup, so reports with an unknown command are kept as well.
    m_accepted.push_back(report);
    auto handler = m_handlers.find(command);
    if (handler == m_handlers.end())
        return Reply(command, ReplyStatus::UnknownCommand);
    return handler->second(report, linkState);
}

Bytes Mouse::InfoAnswer(std::uint8_t linkState) const
{
    Bytes answer = Reply(kInfoCommand, ReplyStatus::Accepted);
    // A longer id is cut to four characters, and a shorter one leaves zeros in the rest of bytes 4
    // to 7.
    for (size_t i = 0; i < 4 && i < m_info.deviceId.size(); ++i)
        answer[4 + i] = static_cast<std::uint8_t>(m_info.deviceId[i]);
    answer[10] = m_info.sensorId;
    answer[11] = m_info.rateCapability;
    // Without a link the charging and battery bytes read 0, whatever m_info holds.
    answer[12] = linkState ? m_info.charging : 0;
    answer[13] = linkState ? m_info.battery : 0;
    answer[14] = linkState;
    return answer;
}

MouseSettings Mouse::Settings() const
{
    auto guard = Bus::Instance().Guard();
    return m_settings;
}

// Replaces the current settings too, so earlier writes are lost and Setting is empty for each
// group. The listener is not called.
void Mouse::SetFactorySettings(const MouseSettings& factory)
{
    auto guard = Bus::Instance().Guard();
    m_factory = factory;
    m_settings = factory;
    m_written.clear();
}

Bytes Mouse::Setting(std::uint8_t writeCommand) const
{
    auto guard = Bus::Instance().Guard();
    const std::optional<Group> group = MouseSettings::WrittenGroup(writeCommand);
    if (!group || !m_written.contains(*group))
        return {};
    return m_settings.ReadData(*group);
}

void Mouse::SetSetting(std::uint8_t writeCommand, Bytes data)
{
    auto guard = Bus::Instance().Guard();
    // Short data is padded with zeros and long data cut, so the copy below fills exactly bytes 4
    // to 30.
    data.resize(kPayloadLength);
    const std::optional<Group> group = MouseSettings::WrittenGroup(writeCommand);
    if (!group)
        return;
    Bytes report(kReportLength, 0);
    report[0] = writeCommand;
    std::copy(data.begin(), data.end(), report.begin() + kPayloadFirst);
    // Unlike Write, this neither counts a setting write nor calls the listener. The checksum byte
    // stays 0, as TakeWrite does not check it.
    m_settings.TakeWrite(*group, report);
    m_written.insert(*group);
}

void Mouse::TakeDpiStage(std::uint8_t index, std::uint8_t count)
{
    auto guard = Bus::Instance().Guard();
    // m_written is left alone: if the stages were not written, Setting still returns an empty
    // block after this.
    m_settings.dpiIndex = index;
    m_settings.dpiCount = count;
    Changed();
}

MouseKeys Mouse::Keys() const
{
    auto guard = Bus::Instance().Guard();
    return m_keys;
}

std::vector<Bytes> Mouse::Accepted() const
{
    auto guard = Bus::Instance().Guard();
    return { m_accepted.begin(), m_accepted.end() };
}

int Mouse::ChecksumErrors() const
{
    auto guard = Bus::Instance().Guard();
    return m_checksumErrors;
}

int Mouse::SettingWrites() const
{
    auto guard = Bus::Instance().Guard();
    return m_settingWrites;
}

void Mouse::SaveState(const std::string& prefix, StateMap& state) const
{
    auto guard = Bus::Instance().Guard();
    state[prefix + "device_id"] = m_info.deviceId;
    state[prefix + "sensor_id"] = std::to_string(m_info.sensorId);
    state[prefix + "rate_capability"] = std::to_string(m_info.rateCapability);
    state[prefix + "firmware_version"] = ToHex({ m_info.firmwareMajor, m_info.firmwareMinor });
    state[prefix + "battery"] = std::to_string(m_info.battery);
    state[prefix + "charging"] = std::to_string(m_info.charging);
    state[prefix + "setting_writes"] = std::to_string(m_settingWrites);
    state[prefix + "key_writes"] = std::to_string(m_keyWrites);
    // With the prefix "m." the settings go under "m.setting." and the keys under "m.keys.", which
    // keeps their names apart.
    m_settings.Save(prefix, state);
    m_keys.SaveState(prefix + kKeysState, state);
}

void Mouse::LoadState(const std::string& prefix, const StateMap& state)
{
    auto guard = Bus::Instance().Guard();
    if (auto battery = StateNumber(state, prefix + "battery", 0, kMaxBattery))
        m_info.battery = static_cast<std::uint8_t>(*battery);
    if (auto charging = StateNumber(state, prefix + "charging", 0, 1))
        m_info.charging = static_cast<std::uint8_t>(*charging);
    // m_written is not touched, so Setting stays empty for a group that was loaded but not
    // written.
    m_settings.Load(prefix, state);
    m_keys.LoadState(prefix + kKeysState, state);
}

void Mouse::SetChangeListener(std::function<void()> listener)
{
    auto guard = Bus::Instance().Guard();
    m_changed = std::move(listener);
}

std::uint8_t Mouse::Checksum(const Bytes& report)
{
    if (report.size() <= kChecksumByte)
        return 0;
    // Sums in unsigned and keeps the low eight bits: payload bytes 200 and 100 give 300, so 44.
    return static_cast<std::uint8_t>(
        std::accumulate(report.begin() + kPayloadFirst, report.begin() + kChecksumByte, 0u));
}

Bytes Mouse::Reply(std::uint8_t command, ReplyStatus status)
{
    Bytes answer(kReportLength, 0);
    answer[0] = command;
    answer[1] = static_cast<std::uint8_t>(status);
    return answer;
}

}
