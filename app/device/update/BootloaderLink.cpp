/*
 * Sends bootloader reports through the device manager. Entering, leaving and the image blocks
 * share WriteReport, which holds the retry rule, and SendImage gives up at its first failure.
 * Waits go through the caller's pause function, so a stopping worker can end them.
 */
#include "app/device/update/BootloaderLink.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"

#include <array>
#include <vector>

namespace {

constexpr int kProgressStart = 10;
constexpr int kProgressSpan = 90;

}

BootloaderLink::BootloaderLink(HidDeviceManager& devices, Pause pause)
    : m_devices(devices)
    , m_pause(std::move(pause))
{
}

bool BootloaderLink::EnterBootloader() { return WriteReport(BootloaderReport::Enter()); }

bool BootloaderLink::LeaveBootloader() { return WriteReport(BootloaderReport::Leave()); }

bool BootloaderLink::WriteReport(const BootloaderReport& report)
{
    if (m_devices.WriteBootloader(report.Bytes()) > 0)
        return true;
    if (!m_pause(kRetryDelayMs))
        return false;
    const bool retried = m_devices.WriteBootloader(report.Bytes()) > 0;
    if (!m_pause(kAnswerDelayMs) || !retried) {
        WriteLog(kLogLevel, "bootloader report 0x%02X not sent", report.Bytes()[BootloaderReport::kLengthByte]);
        return false;
    }
    std::array<std::uint8_t, BootloaderReport::kLength> answer {};
    if (m_devices.ReadBootloader(answer, kAnswerTimeoutMs) > 0)
        return true;
    WriteLog(kLogLevel, "bootloader did not answer a repeated report");
    return false;
}

bool BootloaderLink::SendImage(std::span<const std::uint8_t> image, const Progress& progress)
{
    const std::vector<BootloaderReport> reports = BootloaderReport::SplitImage(image);
    const size_t fullReports = image.size() / BootloaderReport::kImageBytesPerReport;
    for (size_t sent = 0; sent < reports.size(); ++sent) {
        if (!WriteReport(reports[sent]))
            return false;
        // A report past the full ones carries the rest and moves no progress. Leaving here also
        // avoids a division by zero for images shorter than one report.
        if (sent >= fullReports)
            break;
        if (sent < kDelayedReports && !m_pause(kFirstReportsDelayMs))
            return false;
        // An image of 100 bytes at 48 per report has 2 full reports, giving 55 and then 100.
        progress(static_cast<int>(kProgressStart + kProgressSpan * (sent + 1) / fullReports));
    }
    return true;
}
