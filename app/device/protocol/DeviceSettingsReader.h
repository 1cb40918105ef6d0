#pragma once

#include "app/device/protocol/DeviceReadResult.h"

#include <mutex>
#include <set>

class HidDeviceManager;
class ProfileDatabase;

// Reads the current device: its information block each time, and, the first time a device type is seen in
// this run, every setting group into the profile's rows.
class DeviceSettingsReader {
public:
    DeviceSettingsReader(HidDeviceManager& manager, ProfileDatabase& database);

    DeviceReadResult Read(int profile);
    // The next read of every type reads its settings again (after a factory reset); any thread.
    void ForgetReadTypes();
    bool WasRead(int deviceType) const;

private:
    void ReadSettingGroups(int profile, int sensorId, DeviceReadResult& result);
    void StoreLighting(int profile, int mode, int brightness, int speed);

    HidDeviceManager& m_manager;
    ProfileDatabase& m_database;
    mutable std::mutex m_readTypesLock;
    std::set<int> m_readTypes;
};
