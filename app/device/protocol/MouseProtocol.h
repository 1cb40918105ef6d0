#pragma once

// The vendor commands in terms of settings: the requests that read the mouse's setting groups and the
// decoding of their replies, of the information block and of notifications into profile rows and values.
#include "app/device/hid/CommandReport.h"
#include "app/device/hid/DeviceInfoBlock.h"
#include "app/device/hid/VendorCommand.h"
#include "app/device/protocol/DeviceInfoSummary.h"
#include "app/device/protocol/DeviceNotification.h"
#include "app/device/protocol/LightingState.h"
#include "app/device/protocol/SettingValue.h"
#include "platform/base/CString.h"

#include <cstdint>
#include <span>

class MouseProtocol {
public:
    using Reply = std::span<const std::uint8_t>;

    // The setting groups of a full read, in the order they are read.
    static constexpr VendorCommand SettingReads[] = {
        VendorCommand::ReadReportRate,
        VendorCommand::ReadDpiStages,
        VendorCommand::ReadDpiColors,
        VendorCommand::ReadLighting,
        VendorCommand::ReadSensorOptions,
        VendorCommand::ReadSleepOptions,
    };
    static constexpr int DpiStages = 6;
    // A stage count outside 1 to DpiStages, or an active stage outside 0 to DpiStages - 1, is no value of the
    // mouse's: it is neither stored nor shown.
    static bool IsStageCount(int count) { return count >= 1 && count <= DpiStages; }
    static bool IsStageIndex(int index) { return index >= 0 && index < DpiStages; }
    // Stage values below this, or above the sensor's highest DPI, are not taken from the mouse.
    static constexpr int LowestStoredDpi = 50;
    // The "sensor_flag" bits the sensor reply carries; the profile's other bits are choices the mouse is not
    // asked about.
    static constexpr int ReadSensorBits = 0x0C;
    static int WithReadSensorBits(int stored, int read) { return (stored & ~ReadSensorBits) | (read & ReadSensorBits); }

    // A read request: only the command byte set.
    static CommandReport ReadRequest(VendorCommand command) { return CommandReport(command); }

    static DeviceInfoSummary DecodeDeviceInfo(const DeviceInfoBlock& block);
    // The rows a reply to one of the setting reads gives; the lighting reply gives no rows (see DecodeLighting).
    static SettingValues DecodeSettings(VendorCommand read, Reply reply, int sensorId);
    static SettingValues DecodeReportRate(Reply reply);
    static SettingValues DecodeDpiStages(Reply reply, int sensorId);
    static SettingValues DecodeDpiColors(Reply reply);
    static LightingState DecodeLighting(Reply reply);
    static SettingValues DecodeSensorOptions(Reply reply);
    static SettingValues DecodeSleepOptions(Reply reply);
    // "%X%02X" of the major and minor version bytes.
    static CString DecodeFirmwareVersion(Reply reply);

    static DeviceNotification DecodeNotification(Reply report);
};
