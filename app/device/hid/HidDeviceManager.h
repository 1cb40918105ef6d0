#pragma once

#include "app/device/hid/DeviceInfoBlock.h"
#include "app/device/hid/HidBackend.h"
#include "app/device/hid/DeviceRecord.h"
#include "app/device/hid/SupportedDeviceEntry.h"
#include "platform/base/WinTypes.h"

#include <hidapi.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// Finds the supported mice and receivers among the HID interfaces, keeps them open, chooses the interface
// that commands go to, and carries the command exchange and the notification poll. Every operation runs
// under one recursive lock; an exchange holds it from its write to its last read, so that no handle is
// closed while another thread uses it.
class HidDeviceManager {
public:
    using NotificationBuffer = std::array<std::uint8_t, 65>;
    using SleepFunction = std::function<void(DWORD milliseconds)>;

    static constexpr size_t kOutputReportLength = 65;
    static constexpr int kReplyReads = 50;
    static constexpr int kReplyTimeoutMs = 30;
    static constexpr int kPollTimeoutMs = 10;
    static constexpr DWORD kInfoRetryDelayMs = 500;

    // The process-wide manager, constructed on first use and destroyed at exit.
    static HidDeviceManager& Instance();

    // Over the system's HID devices.
    HidDeviceManager();
    explicit HidDeviceManager(HidBackend& backend);
    ~HidDeviceManager();
    HidDeviceManager(const HidDeviceManager&) = delete;
    HidDeviceManager& operator=(const HidDeviceManager&) = delete;

    // Closes every interface and goes on over another backend (chosen at start).
    void SetBackend(HidBackend& backend);
    // Closes an interface that OpenBootloaderInterface opened.
    void CloseInterface(hid_device* handle);

    void AddSupportedDevice(const SupportedDeviceEntry& entry);
    void ClearSupportedDevices();

    // Opens the supported interfaces and appends their records; the caller runs CloseAll first.
    void EnumerateDevice();
    void CloseAll();
    void SetOpenFlag(int flag);
    int GetOpenFlag() const;

    // Also forgets the chosen interface, so that the next command chooses again.
    void SetCurrentDeviceType(int deviceType);
    int GetCurrentDeviceType() const;
    void ClearCurrentHandle();
    hid_device* GetCurrentHandle();
    // A copy of the current record; false when no interface is chosen.
    bool GetCurrentRecord(DeviceRecord& record) const;
    // Copies of the records, in enumeration order, without their handles.
    std::vector<DeviceRecord> GetRecords() const;

    int GetConnectionType() const;
    int LookupDeviceType(int vid, int pid, const CString& deviceId) const;
    void SetRecordState(int deviceType, int connection, int state);
    bool GetReleaseNumber(std::uint32_t& release, int connection) const;
    void RefreshReceiverState();

    // Whether the interface at the path is listed, opens, and carries one of the collections the
    // enumeration keeps for the vendor commands.
    bool IsCommandInterfacePath(const std::string& path);

    hid_device* OpenBootloaderInterface(int vid, int pid);
    void SetBootloaderHandle(hid_device* handle);
    hid_device* GetBootloaderHandle() const;

    // One command exchange on the current interface; the buffer is 33 or 65 bytes and receives the reply.
    bool SendCommand(std::span<std::uint8_t> buffer);
    // The information block of an interface; with a null handle the block kept in the current record.
    bool ReadDeviceInfo(DeviceInfoBlock& block, hid_device* handle);
    // At most one notification from the open interfaces; sourceType is the type of the record it came from.
    bool PollNotifications(NotificationBuffer& report, int& sourceType);

    // The pause before a second information request; tests replace it.
    void SetSleepFunction(SleepFunction sleep);

private:
    bool Exchange(hid_device* handle, std::span<std::uint8_t> buffer, size_t readLength);
    bool ReadRecordInfo(DeviceRecord& record);
    const SupportedDeviceEntry* FindSupported(int vid, int pid) const;
    bool IsPathOpen(const char* path, const std::vector<std::unique_ptr<DeviceRecord>>& collected) const;

    mutable std::recursive_mutex m_lock;
    HidBackend* m_backend;
    int m_openFlag = 0;
    std::vector<std::unique_ptr<DeviceRecord>> m_records;
    std::vector<SupportedDeviceEntry> m_supported;
    int m_currentDeviceType = 0;
    hid_device* m_currentHandle = nullptr;
    DeviceRecord* m_currentRecord = nullptr;
    hid_device* m_bootloaderHandle = nullptr;
    SleepFunction m_sleep;
};
