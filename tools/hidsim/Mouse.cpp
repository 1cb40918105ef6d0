/*
 * Plays the firmware of a mouse: a command report goes in, a reply comes out. Answer checks length
 * and checksum, logs the report and looks its first byte up in m_handlers, which the constructor
 * fills with one lambda per command. Setting writes land in m_settings under their write command,
 * and reads fall back to FactorySetting until then; the key table and macros go to m_keys.
 * SaveState and LoadState exchange this state with a text map. The Bus lock guards it all, and it
 * is recursive, so LoadState can call SetSetting while holding it.
 */
#include "tools/hidsim/Mouse.h"

#include "tools/hidsim/Bus.h"

#include <algorithm>
#include <numeric>

namespace hidsim {

namespace {
    constexpr std::uint8_t kInfoCommand = 0x10;
    constexpr std::uint8_t kPrepareReadCommand = 0x11;
    constexpr std::uint8_t kFirmwareVersionCommand = 0x20;
    // Setting groups: write command n is read back by command n + 0x10. The names are those of the state.
    struct SettingGroup {
        std::uint8_t writeCommand;
        const char* name;
    };
    // The constructor, SaveState and LoadState all walk this table. A name is part of the saved
    // key, so state saved under an old name is ignored after a rename. A new row also needs a case
    // in FactorySetting, or it starts as 27 zero bytes.
    constexpr SettingGroup kSettingGroups[] = {
        { 0x02, "report_rate" },
        { 0x03, "dpi_stages" },
        { 0x04, "dpi_colors" },
        { 0x05, "lighting" },
        { 0x06, "sensor" },
        { 0x07, "sleep" },
    };
    constexpr std::uint8_t kKeyMacroCommand = 0x08;
    constexpr std::uint8_t kKeyFunctionsCommand = 0x09;
    // The key table and the macros are kept under this name.
    constexpr const char* kKeysState = "keys.";
    constexpr std::uint8_t kReadOffset = 0x10;
    constexpr size_t kPayloadLength = 27;
    constexpr int kMaxBattery = 100;
}

Mouse::Mouse(MouseInfo info)
    : m_info(std::move(info))
{
    // The handlers capture this, so the object must stay at its address once built.
    m_handlers[kInfoCommand] = [this](const Bytes&, std::uint8_t linkState) { return InfoAnswer(linkState); };
    // Only acknowledged: no state changes, and the read handlers below do not check that it came
    // first.
    m_handlers[kPrepareReadCommand]
        = [](const Bytes&, std::uint8_t) { return Reply(kPrepareReadCommand, ReplyStatus::Accepted); };
    for (const SettingGroup& group : kSettingGroups) {
        const std::uint8_t command = group.writeCommand;
        m_handlers[command] = [this, command](const Bytes& report, std::uint8_t) {
            // Stores all 27 payload bytes without judging their values. Answer has already made
            // sure that the report has its full length.
            m_settings[command].assign(report.begin() + kPayloadFirst, report.begin() + kPayloadFirst + kPayloadLength);
            // The listener runs inside Answer with the Bus lock held and before the reply exists,
            // so it must not wait for another thread that needs the bus.
            if (m_changed)
                m_changed();
            return Reply(command, ReplyStatus::Accepted);
        };
        const std::uint8_t read = command + kReadOffset;
        m_handlers[read] = [this, command, read](const Bytes&, std::uint8_t) {
            Bytes answer = Reply(read, ReplyStatus::Accepted);
            auto written = m_settings.find(command);
            // Both sources are 27 bytes long, since every path into m_settings and FactorySetting
            // cuts or pads to that length.
            const Bytes stored = written == m_settings.end() ? FactorySetting(command) : written->second;
            std::copy(stored.begin(), stored.end(), answer.begin() + kDataFirst);
            return answer;
        };
    }
    m_handlers[kKeyFunctionsCommand] = [this](const Bytes& report, std::uint8_t) {
        const ReplyStatus status = m_keys.TakeKeyTable(report);
        if (m_changed)
            m_changed();
        return Reply(kKeyFunctionsCommand, status);
    };
    // The listener is called after each chunk, a refused or incomplete one included, though a
    // macro changes only with the last chunk.
    m_handlers[kKeyMacroCommand] = [this](const Bytes& report, std::uint8_t) {
        const ReplyStatus status = m_keys.TakeMacroChunk(report);
        if (m_changed)
            m_changed();
        return Reply(kKeyMacroCommand, status);
    };
    m_handlers[kFirmwareVersionCommand] = [this](const Bytes&, std::uint8_t) {
        Bytes answer = Reply(kFirmwareVersionCommand, ReplyStatus::Accepted);
        answer[kDataFirst] = m_info.firmwareMajor;
        answer[kDataFirst + 1] = m_info.firmwareMinor;
        return answer;
    };
}

Bytes Mouse::FactorySetting(std::uint8_t writeCommand)
{
    // Laid out as the write payloads are, which is also how their reads answer.
    Bytes payload;
    switch (writeCommand) {
    case 0x02: // 1000 Hz
        payload = { 0x01 };
        break;
    case 0x03: { // stage 1 of 5 active; codes of 800, 1600, 2400, 3200, 6400, 12800 DPI on the default scale
        payload = { 0x05 };
        // The codes follow DPI = (code + 1) * 50: 15 gives 800 and 255 gives 12800. Each stage
        // takes four bytes, the code twice with its low byte first, so six stages and the leading
        // byte fill 25 of the 27.
        for (std::uint16_t code : { 15, 31, 47, 63, 127, 255 }) {
            const std::uint8_t low = code & 0xFF;
            const std::uint8_t high = code >> 8;
            payload.insert(payload.end(), { low, high, low, high });
        }
        break;
    }
    case 0x04: // red, blue, green, yellow, magenta, cyan
        payload = { 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF };
        break;
    case 0x05: // mode 1, brightness 3, speed 2
        // The second byte packs two values, 3 in its high half and 2 in its low half.
        payload = { 0x01, 0x32 };
        break;
    case 0x06: // lift-off 1, first sensor option on
        payload = { 0x01, 0x01, 0x00 };
        break;
    case 0x07: // sleep choice 1, wake on move, light off on move, 8 ms response
        payload = { 0x01, 0x01, 0x01, 0x08 };
        break;
    default:
        break;
    }
    // Pads with zeros, so an unwritten setting answers with the same length as a written one. An
    // unknown command yields zeros only.
    payload.resize(kPayloadLength);
    return payload;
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
    auto guard = Bus::Instance().Guard();
    // The firmware takes full reports only; hidraw does not pad a short one.
    if (report.size() != kReportLength)
        return std::nullopt;
    const std::uint8_t command = report[0];
    // A damaged report is counted and answered, but it reaches neither the log nor a handler.
    if (Checksum(report) != report[kChecksumByte]) {
        ++m_checksumErrors;
        return Reply(command, ReplyStatus::BadChecksum);
    }
    // Logged before the lookup, so Accepted also lists commands that are then answered as unknown.
    m_accepted.push_back(report);
    auto handler = m_handlers.find(command);
    if (handler == m_handlers.end())
        return Reply(command, ReplyStatus::UnknownCommand);
    return handler->second(report, linkState);
}

Bytes Mouse::InfoAnswer(std::uint8_t linkState) const
{
    Bytes answer = Reply(kInfoCommand, ReplyStatus::Accepted);
    // A longer id is cut after four characters and a shorter one leaves zeros: "AB" gives 0x41,
    // 0x42, 0, 0.
    for (size_t i = 0; i < 4 && i < m_info.deviceId.size(); ++i)
        answer[4 + i] = static_cast<std::uint8_t>(m_info.deviceId[i]);
    answer[10] = m_info.sensorId;
    answer[11] = m_info.rateCapability;
    // With the link down, charge state and battery read 0, while the id and sensor bytes still
    // come from m_info.
    answer[12] = linkState ? m_info.charging : 0;
    answer[13] = linkState ? m_info.battery : 0;
    answer[14] = linkState;
    return answer;
}

Bytes Mouse::Setting(std::uint8_t writeCommand) const
{
    auto guard = Bus::Instance().Guard();
    auto it = m_settings.find(writeCommand);
    // Empty means never written. The factory value is not put in its place, so a caller can tell
    // the two apart.
    return it == m_settings.end() ? Bytes() : it->second;
}

// Sets the value from the simulator's side, so the change listener is not called. A payload of one
// byte, 0x02, is stored as 0x02 and 26 zeros.
void Mouse::SetSetting(std::uint8_t writeCommand, Bytes payload)
{
    auto guard = Bus::Instance().Guard();
    payload.resize(kPayloadLength);
    m_settings[writeCommand] = std::move(payload);
}

MouseKeys Mouse::Keys() const
{
    auto guard = Bus::Instance().Guard();
    return m_keys;
}

std::vector<Bytes> Mouse::Accepted() const
{
    auto guard = Bus::Instance().Guard();
    return m_accepted;
}

int Mouse::ChecksumErrors() const
{
    auto guard = Bus::Instance().Guard();
    return m_checksumErrors;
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
    for (const SettingGroup& group : kSettingGroups) {
        auto written = m_settings.find(group.writeCommand);
        // Unwritten settings are saved with their factory values, so after a LoadState they count
        // as written and Setting no longer returns empty for them.
        state[prefix + "setting." + group.name]
            = ToHex(written == m_settings.end() ? FactorySetting(group.writeCommand) : written->second);
    }
    m_keys.SaveState(prefix + kKeysState, state);
}

// Entries that are absent leave the present value alone. The id, sensor, rate and firmware entries
// are saved but not read back; those stay as MouseInfo gave them.
void Mouse::LoadState(const std::string& prefix, const StateMap& state)
{
    auto guard = Bus::Instance().Guard();
    if (auto battery = StateNumber(state, prefix + "battery", 0, kMaxBattery))
        m_info.battery = static_cast<std::uint8_t>(*battery);
    if (auto charging = StateNumber(state, prefix + "charging", 0, 1))
        m_info.charging = static_cast<std::uint8_t>(*charging);
    for (const SettingGroup& group : kSettingGroups) {
        auto found = state.find(prefix + "setting." + group.name);
        if (found == state.end())
            continue;
        std::optional<Bytes> payload = FromHex(found->second);
        // A payload that is too long is skipped whole, while a shorter one is padded by
        // SetSetting.
        if (payload && payload->size() <= kPayloadLength)
            SetSetting(group.writeCommand, std::move(*payload));
    }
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
    // Adds up the bytes from kPayloadFirst up to, but not including, the checksum byte and keeps
    // the low eight bits: 0xFF and 0x02 sum to 0x101, which gives 0x01. The command byte is not
    // covered.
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
