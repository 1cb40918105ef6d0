#pragma once

#include "app/device/hid/DeviceInfoBlock.h"
#include "app/device/hid/DeviceReader.h"
#include "app/device/hid/DeviceRecord.h"
#include "app/device/hid/HidBackend.h"
#include "app/device/hid/SupportedDeviceEntry.h"
#include "platform/base/WinTypes.h"

#include <hidapi.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// Finds the supported mice and receivers among the HID interfaces, keeps them open, chooses the interface
// that commands go to, and carries the command exchange and the notifications. Each open interface has one
// reader (DeviceReader) that owns its input: replies go to the waiting exchange, notifications to the queue
// that PollNotifications takes from. Every operation runs under one recursive lock; an exchange holds it
// from its write to its reply, so that no interface is closed while another thread uses it, and a reader
// is stopped before its interface is closed.
class HidDeviceManager {
public:
    using NotificationBuffer = std::array<std::uint8_t, 65>;
    using SleepFunction = std::function<void(DWORD milliseconds)>;
    // Runs on a reader's thread each time a notification is queued.
    using NotificationListener = std::function<void()>;

    static constexpr size_t kOutputReportLength = 65;
    // How long an exchange waits for its reply: fifty reads of 30 ms.
    static constexpr std::chrono::milliseconds kReplyWindow { 50 * 30 };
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
    // The last enumeration found an interface of a supported mouse that this user may not open (its node's
    // permissions refuse it: the device rule is not installed).
    bool AccessDenied() const;
    void CloseAll();
    // Asks every reader to end ahead of a CloseAll, without waiting: a backend whose reads cannot be woken
    // ends them within its read time-out, which the caller may spend on a pause of its own.
    void StopReading();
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
    // One report on the bootloader handle: the backend's result, -1 without a handle.
    int WriteBootloader(std::span<const std::uint8_t> report);
    int ReadBootloader(std::span<std::uint8_t> report, int milliseconds);

    // One command exchange on the current interface; the buffer is 33 or 65 bytes and receives the reply.
    bool SendCommand(std::span<std::uint8_t> buffer);
    // The information block of an interface; with a null handle the block kept in the current record.
    bool ReadDeviceInfo(DeviceInfoBlock& block, hid_device* handle);
    // At most one queued notification of the open interfaces; sourceType is the type of the record it came
    // from. Never waits.
    bool PollNotifications(NotificationBuffer& report, int& sourceType);
    // Told of every notification queued from now on; null stops it, waiting for a call in progress.
    void SetNotificationListener(NotificationListener listener);

    // The pause before a second information request; tests replace it.
    void SetSleepFunction(SleepFunction sleep);
    // How long an exchange waits for its reply (and a late reply is still dropped); tests shorten it.
    void SetReplyWindow(std::chrono::milliseconds window);

private:
    struct QueuedNotification {
        hid_device* handle = nullptr;
        NotificationBuffer report {};
    };

    hid_device* OpenInterface(const char* path);
    void QueueNotification(hid_device* handle, const DeviceReader::Input& input);
    bool TakeLinkReport(hid_device* handle, NotificationBuffer& report);
    bool Exchange(hid_device* handle, std::span<std::uint8_t> buffer, size_t readLength);
    bool ReadRecordInfo(DeviceRecord& record);
    const SupportedDeviceEntry* FindSupported(int vid, int pid) const;
    bool IsPathOpen(const char* path, const std::vector<std::unique_ptr<DeviceRecord>>& collected) const;

    mutable std::recursive_mutex m_lock;
    HidBackend* m_backend;
    int m_openFlag = 0;
    std::vector<std::unique_ptr<DeviceRecord>> m_records;
    std::vector<SupportedDeviceEntry> m_supported;
    bool m_accessDenied = false;
    int m_currentDeviceType = 0;
    hid_device* m_currentHandle = nullptr;
    DeviceRecord* m_currentRecord = nullptr;
    hid_device* m_bootloaderHandle = nullptr;
    SleepFunction m_sleep;
    std::chrono::milliseconds m_replyWindow = kReplyWindow;
    std::unordered_map<hid_device*, std::unique_ptr<DeviceReader>> m_readers;

    // Taken by the readers, never while they wait for the manager's lock.
    std::mutex m_notificationLock;
    std::deque<QueuedNotification> m_notifications;
    std::mutex m_listenerLock;
    NotificationListener m_listener;
};
