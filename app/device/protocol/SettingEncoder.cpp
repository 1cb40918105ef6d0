/*
 * Builds the reports that write settings to the mouse or reset it. Setting writes gather their
 * payload low byte first and pass through the local Write, which sets the length byte each layout
 * calls for. Restore and FactoryReset send one constant byte and leave the length to
 * CommandReport::Write. Nothing is kept between calls.
 */
#include "app/device/protocol/SettingEncoder.h"

#include "app/device/protocol/DpiConversion.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Payload = std::vector<std::uint8_t>;

constexpr std::uint8_t kRestoreData = 1;
constexpr std::uint8_t kFactoryResetData = 0xFF;
constexpr std::uint8_t kReportRateLength = 1;

// The light modes whose layouts differ from the plain one (mode, brightness and speed).
constexpr int kModeWithSlot = 1;
constexpr int kModeWithColors = 2;
constexpr int kModeWithOneColor = 3;
constexpr int kPlainModes[] = { 0, 4, 5 };
constexpr std::uint8_t kPlainLength = 2;
constexpr std::uint8_t kSlotLength = 3;
// Mode, levels and colour count, then seven colours of three bytes: 3 + 21 = 24.
constexpr std::uint8_t kColorsLength = 0x18;
constexpr std::uint8_t kOneColorLength = 5;

// Keeps the low eight bits without clamping: 300 becomes 44.
std::uint8_t Low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// A value sent in half a byte never spills into the other half.
int Nibble(int value) { return std::clamp(value, 0, 0x0F); }

// 0x332211 goes out as 0x11, 0x22, 0x33, the order DecodeDpiColors reads back.
void AppendColor(Payload& payload, int color)
{
    payload.insert(payload.end(), { Low(color), Low(color >> 8), Low(color >> 16) });
}

// A single-report write whose length byte is the layout's own.
CommandReport Write(VendorCommand command, const Payload& payload, std::uint8_t lengthByte)
{
    // The length must be set after the report is built, so that the layout's own value is the one
    // that stays.
    CommandReport report = CommandReport::Write(command, payload);
    report[CommandReport::kLengthByte] = lengthByte;
    return report;
}

}

CommandReport SettingEncoder::ReportRate(int rate)
{
    return Write(VendorCommand::WriteReportRate, { Low(rate) }, kReportRateLength);
}

CommandReport SettingEncoder::DpiStages(const DpiStageSettings& stages, const DpiScale& scale)
{
    // Active stage in the high half, count in the low: index 2 of 6 stages gives 0x26.
    Payload payload { Low(Nibble(stages.index) * 16 + Nibble(stages.count)) };
    for (int value : stages.values) {
        // Limits the value to the sensor's range without rounding it to a step. With a step of 50
        // and a maximum of 12000, 0 becomes 50, 12500 becomes 12000 and 1234 stays.
        const int limited = std::max(scale.dpiStep, std::min(value, scale.dpiMax));
        const int code = DpiToCommandCode(scale.sensorId, limited);
        // The code is sent twice, low byte first: 0x0320 goes out as 20 03 20 03 in hex.
        payload.insert(payload.end(), { Low(code), Low(code >> 8), Low(code), Low(code >> 8) });
    }
    return Write(VendorCommand::WriteDpiStages, payload, DpiStagesLength);
}

CommandReport SettingEncoder::DpiColors(const std::array<int, DpiStageSettings::Stages>& colors)
{
    Payload payload;
    for (int color : colors)
        AppendColor(payload, color);
    return Write(VendorCommand::WriteDpiColors, payload, DpiColorsLength);
}

CommandReport SettingEncoder::Lighting(const LightRow& row)
{
    // Brightness 4 and speed 3 give 0x43, the halves DecodeLighting takes apart.
    const std::uint8_t levels = Low(Nibble(row.brightness) * 16 + Nibble(row.speed));
    const int mode = row.mode;
    if (std::find(std::begin(kPlainModes), std::end(kPlainModes), mode) != std::end(kPlainModes))
        return Write(VendorCommand::WriteLighting, { Low(mode), levels }, kPlainLength);
    if (mode == kModeWithSlot)
        return Write(VendorCommand::WriteLighting, { Low(mode), levels, 0 }, kSlotLength);
    if (mode == kModeWithColors) {
        // This layout alone carries a colour count; it must agree with the seven colours appended
        // below and with kColorsLength.
        Payload payload { Low(mode), levels, LightColors };
        for (int color : { row.color_value1, row.color_value2, row.color_value3, row.color_value4, row.color_value5,
                 row.color_value6, row.color_value7 })
            AppendColor(payload, color);
        return Write(VendorCommand::WriteLighting, payload, kColorsLength);
    }
    if (mode == kModeWithOneColor) {
        Payload payload { Low(mode), levels };
        AppendColor(payload, row.color_value1);
        return Write(VendorCommand::WriteLighting, payload, kOneColorLength);
    }
    // A mode the mouse does not know goes out all the same, with nothing in it.
    return Write(VendorCommand::WriteLighting, {}, 0);
}

CommandReport SettingEncoder::SensorOptions(int liftoffHeight, int sensorFlag)
{
    // Each flag bit becomes a whole byte of 0 or 1. Angle snapping goes before motion sync, and
    // other bits of sensorFlag are not sent.
    const std::uint8_t angleSnapping = (sensorFlag & AngleSnappingBit) ? 1 : 0;
    const std::uint8_t motionSync = (sensorFlag & MotionSyncBit) ? 1 : 0;
    return Write(
        VendorCommand::WriteSensorOptions, { Low(liftoffHeight), angleSnapping, motionSync }, SensorOptionsLength);
}

CommandReport SettingEncoder::SleepOptions(int sleepTime, int moveWakeup, int moveCloseLight, int responseTime)
{
    // Each value must fit 0 to 255, as only its low byte is sent.
    return Write(VendorCommand::WriteSleepOptions,
        { Low(sleepTime), Low(moveWakeup), Low(moveCloseLight), Low(responseTime) }, SleepOptionsLength);
}

CommandReport SettingEncoder::Restore(VendorCommand restore)
{
    // The caller chooses which restore command is sent; the data byte is the same for each.
    return CommandReport::Write(restore, { &kRestoreData, 1 });
}

CommandReport SettingEncoder::FactoryReset()
{
    return CommandReport::Write(VendorCommand::FactoryReset, { &kFactoryResetData, 1 });
}
