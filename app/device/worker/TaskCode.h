#pragma once

// The worker's task numbers: the UI thread queues them, the worker runs them in order.
enum class TaskCode : int {
    FirstRead = 1,
    DeviceArrived = 2,
    DeviceRemoved = 3,
    ReadAgain = 4,
    WriteProfile = 5,
    WriteKeys = 6,
    SendKeyReport = 7,
    WriteLighting = 8,
    WriteDpiStages = 9,
    WriteDpiColors = 10,
    WriteReportRate = 11,
    WriteSensorOptions = 12,
    WriteSleepOptions = 13,
    ResponseTimeChanged = 14,
    // Codes without an action: taken off the queue and nothing else.
    NoAction15 = 15,
    NoAction16 = 16,
    RestoreLighting = 17,
    RestoreDpi = 18,
    RestoreReportRate = 19,
    FactoryReset = 20,
    NoAction21 = 21,
    ApplyPointerSettings = 22,
    CheckSoftwareVersion = 23,
    CheckFirmwareVersion = 24,
    NoAction25 = 25,
    DownloadSetup = 26,
    UpgradeFirmware = 27,
    // The image that the firmware update downloaded, to be written: queued by the update's download.
    WriteFirmware = 28,
};
