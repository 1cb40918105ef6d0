#pragma once

#include "app/device/hid/VendorCommand.h"
#include "app/device/protocol/SettingEncoder.h"

#include <optional>

class HidDeviceManager;
class ProfileDatabase;

// Sends a setting group of a profile to the current device as the profile's rows hold it at that moment.
// A row that is not a number counts as 0; a row that is missing or cannot be read sends nothing of its group
// (the database tells why), so that the mouse never gets what the profile does not hold. A failed exchange is
// logged with the command's number. Either way the writer returns false; the rows keep their values whatever
// happens.
class SettingWriter {
public:
    SettingWriter(HidDeviceManager& manager, ProfileDatabase& database);

    bool WriteReportRate(int profile);
    bool WriteDpiStages(int profile, const DpiScale& scale);
    bool WriteDpiColors(int profile);
    // Makes the row of the mode the profile's active one and sends it; nothing without such a row.
    bool WriteLighting(int profile, int mode);
    bool WriteSensorOptions(int profile);
    bool WriteSleepOptions(int profile);
    bool Restore(VendorCommand restore);
    bool FactoryReset();

    // The stored settings as the encoder takes them; nothing when a row cannot be read.
    std::optional<DpiStageSettings> StoredDpiStages(int profile);

private:
    std::optional<int> StoredNumber(int profile, const wchar_t* key);
    std::optional<int> StoredStageNumber(int profile, const wchar_t* format, int stage);
    bool Send(CommandReport report, const char* setting);

    HidDeviceManager& m_manager;
    ProfileDatabase& m_database;
};
