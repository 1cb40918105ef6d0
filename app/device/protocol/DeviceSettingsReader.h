#pragma once

#include "app/device/hid/VendorCommand.h"
#include "app/device/protocol/DeviceReadResult.h"
#include "app/device/protocol/LightingState.h"
#include "app/device/protocol/SettingValue.h"

#include <functional>
#include <mutex>
#include <optional>
#include <set>

class HidDeviceManager;
class ProfileDatabase;

// Reads the current device: its information block each time, and, the first time a device type is seen in
// this run, every setting group into the profile's rows.
class DeviceSettingsReader {
public:
    DeviceSettingsReader(HidDeviceManager& manager, ProfileDatabase& database);

    // Before the settings would be read, once the device is known to be linked, beforeSettings runs with what
    // its information block tells (the program sends there what the mouse has still to be sent, so that the read
    // finds it).
    using BeforeSettings = std::function<void(const DeviceInfoSummary& info)>;
    DeviceReadResult Read(int profile, const BeforeSettings& beforeSettings = {});
    // The next read of every type reads its settings again (after a factory reset); any thread.
    void ForgetReadTypes();
    bool WasRead(int deviceType) const;
    // One group read from the current device into the profile's rows, as after a restore: the lighting (its
    // mode made the active row, brightness and speed stored in it) and the report rate. Nothing when the
    // read failed.
    std::optional<LightingState> ReadLighting(int profile);
    std::optional<int> ReadReportRate(int profile);

private:
    void ReadSettingGroups(int profile, int deviceType, int sensorId, DeviceReadResult& result);
    // Sends the read and stores the rows its reply gives; false when the exchange failed.
    bool ReadGroup(VendorCommand read, int profile, int sensorId);
    // The sensor reply carries only some of the profile's sensor bits: the others stay as the profile holds them.
    // False when the stored options could not be read, which are never stored over unseen.
    bool KeepUnreadSensorBits(int profile, SettingValue& row);
    bool StoreLighting(int profile, int mode, int brightness, int speed);

    HidDeviceManager& m_manager;
    ProfileDatabase& m_database;
    mutable std::mutex m_readTypesLock;
    std::set<int> m_readTypes;
};
