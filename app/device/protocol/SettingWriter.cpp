#include "app/device/protocol/SettingWriter.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"
#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/WideNumber.h"

namespace {

constexpr int kLogLevel = 2;

}

SettingWriter::SettingWriter(HidDeviceManager& manager, ProfileDatabase& database)
    : m_manager(manager)
    , m_database(database)
{
}

bool SettingWriter::WriteReportRate(int profile)
{
    return Send(SettingEncoder::ReportRate(StoredNumber(profile, L"report_rate")), "report rate");
}

bool SettingWriter::WriteDpiStages(int profile, const DpiScale& scale)
{
    return Send(SettingEncoder::DpiStages(StoredDpiStages(profile), scale), "DPI stages");
}

bool SettingWriter::WriteDpiColors(int profile)
{
    std::array<int, DpiStageSettings::Stages> colors {};
    for (int stage = 0; stage < DpiStageSettings::Stages; ++stage)
        colors[stage] = StoredStageNumber(profile, L"dpi_group%d_rgb", stage);
    return Send(SettingEncoder::DpiColors(colors), "DPI stage colours");
}

bool SettingWriter::WriteLighting(int profile, int mode)
{
    m_database.SetActiveLight(profile, mode);
    LightRow row;
    if (!m_database.GetLight(profile, mode, row))
        return false;
    return Send(SettingEncoder::Lighting(row), "lighting");
}

bool SettingWriter::WriteSensorOptions(int profile)
{
    return Send(
        SettingEncoder::SensorOptions(StoredNumber(profile, L"liftoff_height"), StoredNumber(profile, L"sensor_flag")),
        "lift-off distance and sensor options");
}

bool SettingWriter::WriteSleepOptions(int profile)
{
    return Send(
        SettingEncoder::SleepOptions(StoredNumber(profile, L"sleep_light"), StoredNumber(profile, L"move_wakeup"),
            StoredNumber(profile, L"move_closelight"), StoredNumber(profile, L"button_respondtime")),
        "sleep, wake, light off and response time");
}

bool SettingWriter::Restore(VendorCommand restore) { return Send(SettingEncoder::Restore(restore), "restore"); }

bool SettingWriter::FactoryReset() { return Send(SettingEncoder::FactoryReset(), "factory reset"); }

DpiStageSettings SettingWriter::StoredDpiStages(int profile)
{
    DpiStageSettings stages;
    stages.index = StoredNumber(profile, L"dpi_index");
    stages.count = StoredNumber(profile, L"dpi_count");
    for (int stage = 0; stage < DpiStageSettings::Stages; ++stage)
        stages.values[stage] = StoredStageNumber(profile, L"dpi_group%d_value", stage);
    return stages;
}

int SettingWriter::StoredNumber(int profile, const wchar_t* key)
{
    CString value;
    m_database.GetConfig(profile, key, value);
    return _wtoi(value.GetString());
}

int SettingWriter::StoredStageNumber(int profile, const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return StoredNumber(profile, key);
}

bool SettingWriter::Send(CommandReport report, const char* setting)
{
    if (m_manager.SendCommand(report.Bytes()))
        return true;
    WriteLog(kLogLevel, "0x%02X: %s not written", report[CommandReport::kCommandByte], setting);
    return false;
}
