/*
 * Builds a simulated mouse's starting settings from the simulator's factory values with the
 * model's defaults laid over them. The defaults become a map from settings key to number, and a
 * key missing there keeps the mouse's current value. The DPI, report rate, sensor and sleep groups
 * are encoded as command reports and taken in by the simulator as writes, while the lighting is
 * set directly in the fields.
 */
#include "app/window/SimulatedFactorySettings.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/SensorTable.h"
#include "app/device/protocol/SettingEncoder.h"
#include "app/device/sim/Mouse.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/LightModes.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "platform/text/WideNumber.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

using Group = hidsim::MouseSettings::Group;

// The report as it reaches the mouse: without its report id.
void TakeWrite(hidsim::MouseSettings& settings, Group group, const CommandReport& report)
{
    // The buffer has the mouse's fixed report length: a shorter report is filled up with zeros and
    // a longer one is cut to fit.
    hidsim::Bytes bytes(hidsim::Mouse::kReportLength, 0);
    const auto sent = report.Bytes().subspan(CommandReport::kCommandByte);
    std::copy_n(sent.begin(), std::min(sent.size(), bytes.size()), bytes.begin());
    settings.TakeWrite(group, bytes);
}

// The first component lands in the lowest byte: { 0x12, 0x34, 0x56 } becomes 0x563412, and RgbOf
// takes it apart in the same order.
int ColorValue(const hidsim::Rgb& color) { return color[0] | color[1] << 8 | color[2] << 16; }

hidsim::Rgb RgbOf(int color)
{
    return { static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
        static_cast<std::uint8_t>((color >> 16) & 0xFF) };
}

// Stages count from 0 in the keys as in the arrays: stage 2 with L"dpi_group%d_value" gives
// "dpi_group2_value".
std::wstring StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key.GetString();
}

}

hidsim::MouseSettings ModelFactorySettings(const ModelDefaults& defaults, int sensorId)
{
    hidsim::MouseSettings settings = hidsim::MouseSettings::Factory();
    std::map<std::wstring, int> given;
    for (const auto& [key, value] : ModelDefaultsWriter::Settings(defaults, false))
        given[key.GetString()] = _wtoi(value.GetString());
    // The fallback serves only a key that is absent; one whose text is not a number was already
    // read as 0 by _wtoi and stays 0.
    auto value = [&given](const std::wstring& key, int fallback) {
        const auto found = given.find(key);
        return found == given.end() ? fallback : found->second;
    };

    if (defaults.hasDpiInfo) {
        const SensorLimits& limits = LookupSensor(sensorId);
        DpiStageSettings stages;
        stages.index = value(L"dpi_index", settings.dpiIndex);
        stages.count = value(L"dpi_count", settings.dpiCount);
        std::array<int, DpiStageSettings::Stages> colors {};
        for (int stage = 0; stage < DpiStageSettings::Stages; ++stage) {
            const hidsim::MouseSettings::DpiStage& own = settings.dpi[stage];
            // The mouse holds the sensor's code while the model gives DPI, so the fallback is
            // converted first and both reach the encoder in the same unit.
            stages.values[stage] = value(StageKey(L"dpi_group%d_value", stage), SensorCodeToDpi(sensorId, own.x));
            colors[stage] = value(StageKey(L"dpi_group%d_rgb", stage), ColorValue(own.color));
        }
        TakeWrite(
            settings, Group::DpiStages, SettingEncoder::DpiStages(stages, { sensorId, limits.dpiStep, limits.dpiMax }));
        TakeWrite(settings, Group::DpiColors, SettingEncoder::DpiColors(colors));
    }
    if (defaults.reportRate)
        TakeWrite(settings, Group::ReportRate, SettingEncoder::ReportRate(value(L"report_rate", settings.reportRate)));
    // A new profile's lighting: the light restore reads the mouse's levels back into the profile shown, and the
    // first read into the first profile. The colours are never read back.
    settings.lightMode = LightModes::FirstActiveMode;
    settings.brightness = LightModes::SeededBrightness;
    settings.speed = LightModes::SeededSpeed;
    const auto& colors = LightModes::SeededColors();
    for (size_t slot = 0; slot < settings.lightColors.size() && slot < colors.size(); ++slot)
        settings.lightColors[slot] = RgbOf(colors[slot]);
    // A new profile's sensor options, which the first read brings into the first profile: choosing another profile
    // changes none of them.
    const auto newProfile = [](const wchar_t* key) { return _wtoi(ProfileDatabase::NewProfileValue(key).GetString()); };
    TakeWrite(settings, Group::Sensor,
        SettingEncoder::SensorOptions(newProfile(L"liftoff_height"), newProfile(L"sensor_flag")));
    // The group goes out as one report, so the response time is sent along with the value the
    // mouse already has.
    TakeWrite(settings, Group::Sleep,
        SettingEncoder::SleepOptions(value(L"sleep_light", settings.sleepTime),
            value(L"move_wakeup", settings.wakeOnMove), value(L"move_closelight", settings.lightOffOnMove),
            settings.responseTime));
    return settings;
}
