/*
 * Gives the command codes. For 0x02 to 0x07 the read of a setting is its write code plus 0x10, so
 * the DPI stages are written with 0x03 and read with 0x13.
 */
#pragma once

#include <cstdint>

// Byte 1 of a command report.
enum class VendorCommand : std::uint8_t {
    WriteReportRate = 0x02,
    WriteDpiStages = 0x03,
    WriteDpiColors = 0x04,
    WriteLighting = 0x05,
    WriteSensorOptions = 0x06,
    WriteSleepOptions = 0x07,
    WriteKeyMacro = 0x08,
    WriteKeyFunctions = 0x09,
    RestoreDpi = 0x0C,
    RestoreReportRate = 0x0D,
    RestoreLighting = 0x0E,
    FactoryReset = 0x0F,
    ReadDeviceInfo = 0x10,
    PrepareRead = 0x11,
    ReadReportRate = 0x12,
    ReadDpiStages = 0x13,
    ReadDpiColors = 0x14,
    ReadLighting = 0x15,
    ReadSensorOptions = 0x16,
    ReadSleepOptions = 0x17,
    ReadFirmwareVersion = 0x20,
};
