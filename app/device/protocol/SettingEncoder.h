#pragma once

// The setting writes, the restores and the factory reset as command reports: settings in, bytes out.
// Every value is sent as the low byte of the setting unless a layout says otherwise; a value sent in a
// nibble is first brought into its range.
#include "app/device/hid/CommandReport.h"
#include "app/storage/database/ProfileRows.h"

#include <array>

struct DpiStageSettings {
    static constexpr int Stages = 6;
    int index = 0;
    int count = 0;
    // DPI values as stored, limited to the sensor's range only when encoded.
    std::array<int, Stages> values {};
};

// The sensor whose scale the DPI codes are on, and the range its stages are held to.
struct DpiScale {
    int sensorId = 0;
    int dpiStep = 50;
    int dpiMax = 26000;
};

class SettingEncoder {
public:
    // The DPI write declares this length, not that of the 25 bytes that follow.
    static constexpr std::uint8_t DpiStagesLength = 0x25;
    static constexpr std::uint8_t DpiColorsLength = 0x12;
    static constexpr std::uint8_t SensorOptionsLength = 5;
    static constexpr std::uint8_t SleepOptionsLength = 4;
    static constexpr int LightColors = 7;
    // "sensor_flag" bits that the sensor write carries, each as a byte of its own.
    static constexpr int AngleSnappingBit = 0x08;
    static constexpr int MotionSyncBit = 0x04;

    static CommandReport ReportRate(int rate);
    static CommandReport DpiStages(const DpiStageSettings& stages, const DpiScale& scale);
    // Colours as stored: R | G << 8 | B << 16.
    static CommandReport DpiColors(const std::array<int, DpiStageSettings::Stages>& colors);
    // The mode of the row with its brightness, speed and the colours its layout takes.
    static CommandReport Lighting(const LightRow& row);
    static CommandReport SensorOptions(int liftoffHeight, int sensorFlag);
    static CommandReport SleepOptions(int sleepTime, int moveWakeup, int moveCloseLight, int responseTime);
    // One of the three restores (0x0C, 0x0D, 0x0E) with its data byte 1.
    static CommandReport Restore(VendorCommand restore);
    static CommandReport FactoryReset();
};
