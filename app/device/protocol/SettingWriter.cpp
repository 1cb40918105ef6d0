/*
 * Reads a profile's stored rows, has them encoded as one command report per setting group, and
 * sends that report to the device. A group method collects its numbers first, and a missing one
 * makes it return false before anything is encoded. Restore and FactoryReset need no rows and go
 * straight to Send, where the other writes end as well. Send logs a failed exchange and passes the
 * outcome back as the method's result.
 */
#include "app/device/protocol/SettingWriter.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"
#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/WideNumber.h"

namespace {

}

// Both are kept as references, so the manager and the database have to outlive the writer.
SettingWriter::SettingWriter(HidDeviceManager& manager, ProfileDatabase& database)
    : m_manager(manager)
    , m_database(database)
{
}

bool SettingWriter::WriteReportRate(int profile)
{
    const std::optional<int> rate = StoredNumber(profile, L"report_rate");
    // The && keeps an empty optional from being dereferenced: without a rate nothing is encoded or
    // sent.
    return rate && Send(SettingEncoder::ReportRate(*rate), "report rate");
}

bool SettingWriter::WriteDpiStages(int profile, const DpiScale& scale)
{
    const std::optional<DpiStageSettings> stages = StoredDpiStages(profile);
    return stages && Send(SettingEncoder::DpiStages(*stages, scale), "DPI stages");
}

// Needs the colour rows of all six stages, whatever "dpi_count" says; the first one missing ends
// the write.
bool SettingWriter::WriteDpiColors(int profile)
{
    std::array<int, DpiStageSettings::Stages> colors {};
    for (int stage = 0; stage < DpiStageSettings::Stages; ++stage) {
        const std::optional<int> color = StoredStageNumber(profile, L"dpi_group%d_rgb", stage);
        if (!color)
            return false;
        colors[stage] = *color;
    }
    return Send(SettingEncoder::DpiColors(colors), "DPI stage colours");
}

bool SettingWriter::WriteLighting(int profile, int mode)
{
    LightRow row;
    if (!m_database.GetLight(profile, mode, row).Found())
        return false;
    return Send(SettingEncoder::Lighting(row), "lighting");
}

bool SettingWriter::WriteSensorOptions(int profile)
{
    // Both rows are read before either is tested, so two missing rows give two log lines.
    const std::optional<int> height = StoredNumber(profile, L"liftoff_height");
    const std::optional<int> flags = StoredNumber(profile, L"sensor_flag");
    return height && flags
        && Send(SettingEncoder::SensorOptions(*height, *flags), "lift-off distance and sensor options");
}

bool SettingWriter::WriteSleepOptions(int profile)
{
    const std::optional<int> sleep = StoredNumber(profile, L"sleep_light");
    const std::optional<int> wakeup = StoredNumber(profile, L"move_wakeup");
    const std::optional<int> closeLight = StoredNumber(profile, L"move_closelight");
    const std::optional<int> response = StoredNumber(profile, L"button_respondtime");
    return sleep && wakeup && closeLight && response
        && Send(SettingEncoder::SleepOptions(*sleep, *wakeup, *closeLight, *response),
            "sleep, wake, light off and response time");
}

bool SettingWriter::Restore(VendorCommand restore) { return Send(SettingEncoder::Restore(restore), "restore"); }

bool SettingWriter::FactoryReset() { return Send(SettingEncoder::FactoryReset(), "factory reset"); }

// Index and count are passed on unchecked, and the count does not shorten the loop: six value rows
// must exist even when fewer stages are in use.
std::optional<DpiStageSettings> SettingWriter::StoredDpiStages(int profile)
{
    DpiStageSettings stages;
    const std::optional<int> index = StoredNumber(profile, L"dpi_index");
    const std::optional<int> count = StoredNumber(profile, L"dpi_count");
    if (!index || !count)
        return std::nullopt;
    stages.index = *index;
    stages.count = *count;
    for (int stage = 0; stage < DpiStageSettings::Stages; ++stage) {
        const std::optional<int> value = StoredStageNumber(profile, L"dpi_group%d_value", stage);
        if (!value)
            return std::nullopt;
        stages.values[stage] = *value;
    }
    return stages;
}

std::optional<int> SettingWriter::StoredNumber(int profile, const wchar_t* key)
{
    CString value;
    if (!m_database.GetConfig(profile, key, value).Found()) {
        WriteLog(kLogLevel, "%ls cannot be read: not sent", key);
        return std::nullopt;
    }
    // _wtoi stops at the first character that is no digit: "12x" gives 12 and "abc" gives 0.
    return _wtoi(value.GetString());
}

// The format must hold exactly one %d for the stage: "dpi_group%d_rgb" with stage 2 asks for
// "dpi_group2_rgb".
std::optional<int> SettingWriter::StoredStageNumber(int profile, const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return StoredNumber(profile, key);
}

// The report is taken by value, so the bytes handed to the manager stay alive for the whole call.
bool SettingWriter::Send(CommandReport report, const char* setting)
{
    if (m_manager.SendCommand(report.Bytes()))
        return true;
    WriteLog(kLogLevel, "0x%02X: %s not written", report[CommandReport::kCommandByte], setting);
    return false;
}
