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
    if (result.info.linkState == 0) {
        WriteLog(kLogLevel, "wireless device not connected");
        return result;
    }
    result.succeeded = true;
    if (beforeSettings)
        beforeSettings(result.info);
    const int deviceType = m_manager.GetCurrentDeviceType();
    {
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
    m_manager.SendCommand(prepare.Bytes());

    for (VendorCommand read : MouseProtocol::SettingReads) {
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
        if (m_manager.SendCommand(version.Bytes()))
            result.firmwareVersion = MouseProtocol::DecodeFirmwareVersion(version.Bytes());
        else
            ++result.failedGroups;
    }
    if (result.failedGroups == 0)
        return;
    WriteLog(kLogLevel, "%d setting groups not read", result.failedGroups);
    std::lock_guard guard(m_readTypesLock);
    m_readTypes.erase(deviceType);
}

bool DeviceSettingsReader::ReadGroup(VendorCommand read, int profile, int sensorId)
{
    CommandReport request = MouseProtocol::ReadRequest(read);
    if (!m_manager.SendCommand(request.Bytes()))
        return false;
    // A group's rows together: a program ended meanwhile never leaves a group half copied.
    m_database.WriteWhole([&] {
        for (SettingValue row : MouseProtocol::DecodeSettings(read, request.Bytes(), sensorId)) {
            KeepUnreadSensorBits(profile, row);
            m_database.SetConfig(profile, row.key, row.value);
        }
        return true;
    });
    return true;
}

void DeviceSettingsReader::KeepUnreadSensorBits(int profile, SettingValue& row)
{
    CString stored;
    if (row.key != L"sensor_flag" || !m_database.GetConfig(profile, row.key, stored))
        return;
    row.value
        = DecimalSetting(MouseProtocol::WithReadSensorBits(_wtoi(stored.GetString()), _wtoi(row.value.GetString())));
}

std::optional<LightingState> DeviceSettingsReader::ReadLighting(int profile)
{
    CommandReport request = MouseProtocol::ReadRequest(VendorCommand::ReadLighting);
    if (!m_manager.SendCommand(request.Bytes()))
        return std::nullopt;
    const LightingState lighting = MouseProtocol::DecodeLighting(request.Bytes());
    StoreLighting(profile, lighting.mode, lighting.brightness, lighting.speed);
    return lighting;
}

std::optional<int> DeviceSettingsReader::ReadReportRate(int profile)
{
    CommandReport request = MouseProtocol::ReadRequest(VendorCommand::ReadReportRate);
    if (!m_manager.SendCommand(request.Bytes()))
        return std::nullopt;
    for (const SettingValue& row : MouseProtocol::DecodeReportRate(request.Bytes()))
        m_database.SetConfig(profile, row.key, row.value);
    return request[CommandReport::kReplyDataFirst];
}

void DeviceSettingsReader::StoreLighting(int profile, int mode, int brightness, int speed)
{
    LightRow row;
    if (!m_database.GetLight(profile, mode, row)) {
        m_database.SetActiveLight(profile, mode);
        return;
    }
    row.brightness = brightness;
    row.speed = speed;
    // The mode and its levels as the mouse holds them, together.
    m_database.WriteWhole(
        [&] { return m_database.SetActiveLight(profile, mode) && m_database.UpdateLight(mode, row); });
}
