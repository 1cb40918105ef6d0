/*
 * Reads the current mouse's state and settings through the device manager and copies the settings
 * into a profile of the database. Read decodes the record's information block first and goes on to
 * the setting groups once per device type, which a locked set of types remembers until a failed
 * group or ForgetReadTypes removes it. An exchange with the mouse and the storing of its reply are
 * judged apart: a failed exchange counts as a failed group, a refused store is logged.
 */
#include "app/device/protocol/DeviceSettingsReader.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"
#include "app/device/protocol/MouseProtocol.h"
#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/WideNumber.h"

namespace {

}

DeviceSettingsReader::DeviceSettingsReader(HidDeviceManager& manager, ProfileDatabase& database)
    : m_manager(manager)
    , m_database(database)
{
}

DeviceReadResult DeviceSettingsReader::Read(int profile, const BeforeSettings& beforeSettings)
{
    DeviceReadResult result;
    m_manager.GetCurrentHandle();
    DeviceRecord record;
    if (m_manager.GetCurrentRecord(record)) {
        result.hasDevice = true;
        result.info = MouseProtocol::DecodeDeviceInfo(record.info);
    }
    // linkState starts at 0, so a missing current record ends here as well, with hasDevice still
    // false.
    if (result.info.linkState == 0) {
        WriteLog(kLogLevel, "wireless device not connected");
        return result;
    }
    result.succeeded = true;
    if (beforeSettings)
        beforeSettings(result.info);
    const int deviceType = m_manager.GetCurrentDeviceType();
    {
        // The type is marked before the reading starts, so a second caller returns at once with
        // succeeded set and readSettings false. The lock must end with this block, because
        // ReadSettingGroups takes it again after a failure.
        std::lock_guard guard(m_readTypesLock);
        if (!m_readTypes.insert(deviceType).second)
            return result;
    }
    ReadSettingGroups(profile, deviceType, result.info.sensorId, result);
    return result;
}

void DeviceSettingsReader::ForgetReadTypes()
{
    std::lock_guard guard(m_readTypesLock);
    m_readTypes.clear();
}

bool DeviceSettingsReader::WasRead(int deviceType) const
{
    std::lock_guard guard(m_readTypesLock);
    return m_readTypes.contains(deviceType);
}

void DeviceSettingsReader::ReadSettingGroups(int profile, int deviceType, int sensorId, DeviceReadResult& result)
{
    result.readSettings = true;
    CommandReport prepare = MouseProtocol::ReadRequest(VendorCommand::PrepareRead);
    // The outcome is not counted in failedGroups; the reads follow either way.
    m_manager.SendCommand(prepare.Bytes());

    for (VendorCommand read : MouseProtocol::SettingReads) {
        // Lighting is read apart because its mode also goes into the result and its values are
        // stored differently.
        if (read != VendorCommand::ReadLighting) {
            if (!ReadGroup(read, profile, sensorId))
                ++result.failedGroups;
            continue;
        }
        if (const std::optional<LightingState> lighting = ReadLighting(profile))
            result.lightMode = lighting->mode;
        else
            ++result.failedGroups;
    }

    if (m_manager.GetConnectionType() == kConnectionReceiver) {
        CommandReport version = MouseProtocol::ReadRequest(VendorCommand::ReadFirmwareVersion);
        // The reply replaces the request in the same report, so it may be decoded only after a
        // successful exchange.
        if (m_manager.SendCommand(version.Bytes()))
            result.firmwareVersion = MouseProtocol::DecodeFirmwareVersion(version.Bytes());
        else
            ++result.failedGroups;
    }
    if (result.failedGroups == 0)
        return;
    WriteLog(kLogLevel, "%d setting groups not read", result.failedGroups);
    // One failed group forgets the whole type, so the next Read also repeats the groups that
    // succeeded.
    std::lock_guard guard(m_readTypesLock);
    m_readTypes.erase(deviceType);
}

bool DeviceSettingsReader::ReadGroup(VendorCommand read, int profile, int sensorId)
{
    CommandReport request = MouseProtocol::ReadRequest(read);
    if (!m_manager.SendCommand(request.Bytes()))
        return false;
    // A group's rows together: a program ended meanwhile never leaves a group half copied. Rows the store refused
    // are noted for the window to tell; the exchange with the mouse stands.
    if (!m_database.WriteWhole([&] {
            for (SettingValue row : MouseProtocol::DecodeSettings(read, request.Bytes(), sensorId)) {
                // The merge comes before the store, and a false from either gives up the whole
                // group.
                if (!KeepUnreadSensorBits(profile, row) || !m_database.SetConfig(profile, row.key, row.value))
                    return false;
            }
            return true;
        }))
        WriteLog(kLogLevel, "0x%02X: the settings read were not stored", static_cast<int>(read));
    return true;
}

// Other keys pass untouched. The sensor_flag row is merged with the stored value, since the reply
// covers just part of its bits. A missing row leaves the value as read, but a failed lookup
// returns false, as storing then could overwrite bits that were not read.
bool DeviceSettingsReader::KeepUnreadSensorBits(int profile, SettingValue& row)
{
    if (row.key != L"sensor_flag")
        return true;
    CString stored;
    const StoreRead read = m_database.GetConfig(profile, row.key, stored);
    if (read.Found())
        row.value = DecimalSetting(
            MouseProtocol::WithReadSensorBits(_wtoi(stored.GetString()), _wtoi(row.value.GetString())));
    return !read.Failed();
}

std::optional<LightingState> DeviceSettingsReader::ReadLighting(int profile)
{
    CommandReport request = MouseProtocol::ReadRequest(VendorCommand::ReadLighting);
    if (!m_manager.SendCommand(request.Bytes()))
        return std::nullopt;
    const LightingState lighting = MouseProtocol::DecodeLighting(request.Bytes());
    // Refused, it is noted for the window to tell; the mouse's lighting is known either way.
    if (!StoreLighting(profile, lighting.mode, lighting.brightness, lighting.speed))
        WriteLog(kLogLevel, "the lighting read was not stored");
    return lighting;
}

// An empty result means that the exchange failed; after a refused store the first data byte of the
// reply is still returned.
std::optional<int> DeviceSettingsReader::ReadReportRate(int profile)
{
    CommandReport request = MouseProtocol::ReadRequest(VendorCommand::ReadReportRate);
    if (!m_manager.SendCommand(request.Bytes()))
        return std::nullopt;
    // A refused store is noted for the window to tell; the rates the mouse offers are known either way.
    if (!m_database.WriteWhole([&] {
            for (const SettingValue& row : MouseProtocol::DecodeReportRate(request.Bytes())) {
                if (!m_database.SetConfig(profile, row.key, row.value))
                    return false;
            }
            return true;
        }))
        WriteLog(kLogLevel, "the report rate read was not stored");
    return request[CommandReport::kReplyDataFirst];
}

bool DeviceSettingsReader::StoreLighting(int profile, int mode, int brightness, int speed)
{
    // The mode and its levels as the mouse holds them, together; a mode without a row only as the active one.
    return m_database.WriteWhole([&] {
        LightRow row;
        const StoreRead read = m_database.GetLight(profile, mode, row);
        if (read.Failed())
            return false;
        // Missing and failed differ: a mode without a row can still become the active one, while a
        // failed lookup stores nothing.
        if (read.Missing())
            return m_database.SetActiveLight(profile, mode);
        // Loading the row first keeps whatever else it holds when it is written back.
        row.brightness = brightness;
        row.speed = speed;
        return m_database.SetActiveLight(profile, mode) && m_database.UpdateLight(mode, row);
    });
}
