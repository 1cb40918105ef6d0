#pragma once

// The reports of a firmware update on the bootloader handle of the device manager. Reports go out back to
// back: one counts as sent when its write succeeds; after a failed write only when the one retry succeeds
// and the bootloader then answers within kAnswerTimeoutMs.
#include "app/device/protocol/BootloaderReport.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <span>

class HidDeviceManager;

class BootloaderLink {
public:
    // A pause in milliseconds; false ends what is under way (the worker is stopping).
    using Pause = std::function<bool(DWORD milliseconds)>;
    using Progress = std::function<void(int percent)>;

    static constexpr DWORD kRetryDelayMs = 3;
    static constexpr DWORD kAnswerDelayMs = 5;
    static constexpr int kAnswerTimeoutMs = 1000;
    // The pause after each of the first data reports.
    static constexpr DWORD kFirstReportsDelayMs = 10;
    static constexpr size_t kDelayedReports = 2;

    BootloaderLink(HidDeviceManager& devices, Pause pause);

    bool EnterBootloader();
    bool LeaveBootloader();
    // Every data report of the image; stops at the first one not sent. After each full report the progress
    // 10 + 90 * k / (length / 48) of the k full reports sent.
    bool SendImage(std::span<const std::uint8_t> image, const Progress& progress);

private:
    bool WriteReport(const BootloaderReport& report);

    HidDeviceManager& m_devices;
    Pause m_pause;
};
