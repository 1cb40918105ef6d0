/*
 * Finds the supported mice and receivers, keeps a record and a reader thread for each open
 * interface, and carries commands and notifications over them. EnumerateDevice fills the records,
 * GetCurrentHandle picks one for the current device type, and SendCommand reaches it through
 * Exchange once the open flag is set. Notifications go the other way: reader threads queue them
 * and PollNotifications applies them to the records. m_lock guards the records and is taken again
 * by nested calls, so it must be re-entrant. The queue and the listener have separate locks, which
 * reader threads can take while m_lock is held.
 */
#include "app/device/hid/HidDeviceManager.h"

#include "app/device/hid/CommandReport.h"
#include "app/device/hid/NotificationReport.h"
#include "app/device/hid/SystemHidBackend.h"
#include "app/device/hid/VendorCommand.h"
#include "app/device/log/WriteLog.h"
#include "platform/base/Time.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint16_t kBootloaderUsagePage = 0xFFEF;
constexpr std::uint16_t kBootloaderUsage = 0x0000;

// The two top-level collections that carry the vendor commands.
bool IsCommandInterface(std::uint16_t usagePage, std::uint16_t usage)
{
    return (usagePage == 0x0001 && usage == 0x0000) || (usagePage == 0xFF01 && usage == 0x0010);
}

// Used for log text only; a connection that is not wired is shown as 2.4G.
const char* ModeName(int connection) { return connection == kConnectionWired ? "USB" : "2.4G"; }

}

// Built on first use; the language makes this initialisation thread-safe.
HidDeviceManager& HidDeviceManager::Instance()
{
    static HidDeviceManager manager;
    return manager;
}

HidDeviceManager::HidDeviceManager()
    : HidDeviceManager(SystemHidBackend::Instance())
{
}

HidDeviceManager::HidDeviceManager(HidBackend& backend)
    : m_backend(&backend)
    , m_sleep([](DWORD milliseconds) { Sleep(milliseconds); })
{
    // A failure shows later as empty enumerations and failed opens, which retry the initialisation.
    m_backend->Init();
}

// The handles have to be closed before Exit shuts down the backend they came from.
HidDeviceManager::~HidDeviceManager()
{
    CloseAll();
    m_backend->Exit();
}

void HidDeviceManager::SetBackend(HidBackend& backend)
{
    std::lock_guard guard(m_lock);
    if (&backend == m_backend)
        return;
    // Runs while m_backend still names the old backend, because the readers are cancelled and the
    // handles closed through the backend that opened them.
    CloseAll();
    ClearCurrentHandle();
    SetBootloaderHandle(nullptr);
    m_backend->Exit();
    m_backend = &backend;
    m_backend->Init();
}

void HidDeviceManager::AddSupportedDevice(const SupportedDeviceEntry& entry)
{
    std::lock_guard guard(m_lock);
    m_supported.push_back(entry);
}

void HidDeviceManager::ClearSupportedDevices()
{
    std::lock_guard guard(m_lock);
    m_supported.clear();
}

// Works in two steps, because whether a wired device exists is known only after the whole list has
// been walked. The first step opens the interfaces, the second reads their details, leaving out
// receivers when a wired device was found. New records are added to those already held, and paths
// that are open already are skipped. The open flag is neither needed nor set here.
void HidDeviceManager::EnumerateDevice()
{
    std::lock_guard guard(m_lock);
    WriteLog(kLogLevel, "========== EnumerateDevice Start ==========");
    WriteLog(kLogLevel, "Step 1: Quick scan - collecting basic device info");

    std::vector<std::unique_ptr<DeviceRecord>> collected;
    bool hasWired = false;
    // Tells about the latest enumeration only, so a denial from an earlier one is forgotten.
    m_accessDenied = false;
    hid_device_info* list = m_backend->Enumerate(0, 0);
    for (const hid_device_info* info = list; info; info = info->next) {
        // The match by vendor and product id only supplies the connection mode; the device type is
        // settled later, from the device id in the reply.
        const SupportedDeviceEntry* entry = FindSupported(info->vendor_id, info->product_id);
        if (!entry || !IsCommandInterface(info->usage_page, info->usage))
            continue;
        // hidraw lists a node once per top-level collection: a node is opened once.
        if (!info->path || IsPathOpen(info->path, collected))
            continue;
        hid_device* handle = OpenInterface(info->path);
        if (!handle) {
            // errno still holds the reason from OpenPath, since OpenInterface returns at once when
            // the open fails. A call put in between could overwrite it.
            if (errno == EACCES || errno == EPERM) {
                m_accessDenied = true;
                WriteLog(kLogLevel, "  Not permitted to open VID=0x%04X, PID=0x%04X: %s", info->vendor_id,
                    info->product_id, info->path);
            }
            continue;
        }
        auto record = std::make_unique<DeviceRecord>();
        // Counts within this scan and starts at 0 on each call, so it is not a position in
        // m_records.
        record->index = static_cast<std::int32_t>(collected.size());
        record->vid = info->vendor_id;
        record->pid = info->product_id;
        record->handle = handle;
        record->release = info->release_number;
        record->connection = entry->mode;
        std::snprintf(record->path, sizeof record->path, "%s", info->path);
        WriteLog(kLogLevel, "  Found [%d]: VID=0x%04X, PID=0x%04X, Mode=%s", record->index, record->vid, record->pid,
            ModeName(record->connection));
        hasWired = hasWired || record->connection == kConnectionWired;
        collected.push_back(std::move(record));
    }
    // The list owns the path strings; the record has its own copy by now.
    m_backend->FreeEnumeration(list);

    WriteLog(kLogLevel,
        hasWired ? "Step 2: USB device found, SKIP reading 2.4G details (reduce HID traffic)"
                 : "Step 2: No USB device, will read 2.4G device details");
    for (auto& record : collected) {
        const int index = record->index;
        bool read = true;
        // A receiver skipped here keeps the unknown device type, so a search by a known type does
        // not find it until its details are read.
        if (record->connection == kConnectionReceiver && hasWired) {
            WriteLog(kLogLevel, "  [%d] 2.4G device - SKIP (USB exists)", index);
            read = false;
        } else if (record->connection == kConnectionReceiver) {
            record->state = kRecordOnline;
            WriteLog(kLogLevel, "  [%d] 2.4G state: %s", index, "Online");
            WriteLog(kLogLevel, "  [%d] 2.4G device - reading details...", index);
        } else {
            WriteLog(kLogLevel, "  [%d] USB device - reading details...", index);
        }
        if (read && record->state > kRecordOffline && ReadRecordInfo(*record)) {
            WriteLog(kLogLevel, "  [%d] DeviceId: %s, DeviceType: %d", index, CStringA(record->deviceId).GetString(),
                record->deviceType);
        }
        WriteLog(kLogLevel, "  [%d] Final: VID=0x%04X, PID=0x%04X, Type=%d, Mode=%d", index, record->vid, record->pid,
            record->deviceType, record->connection);
        // The record is kept even when its details could not be read, with the type still unknown,
        // so that CloseAll closes its handle.
        m_records.push_back(std::move(record));
    }
    WriteLog(kLogLevel,
        "========== EnumerateDevice Complete! Total=%d, HasUSB=%s ==========", static_cast<int>(m_records.size()),
        hasWired ? "YES" : "NO");
}

bool HidDeviceManager::AccessDenied() const
{
    std::lock_guard guard(m_lock);
    return m_accessDenied;
}

// The order matters: the readers are stopped and joined first, then the queue is emptied, then the
// handles are closed. A reader still running could add to the cleared queue or read from a closed
// handle. The readers are joined while m_lock is held, so nothing that runs on a reader thread may
// wait for m_lock. The current device type is kept.
void HidDeviceManager::CloseAll()
{
    std::lock_guard guard(m_lock);
    // Records left by an enumeration whose refresh never set the flag are closed as well.
    if (!m_openFlag && m_records.empty())
        return;
    m_openFlag = 0;
    m_currentHandle = nullptr;
    m_currentRecord = nullptr;
    // Every reader is asked first and then waited for, so that readers that cannot be woken end in one wait.
    for (auto& [handle, reader] : m_readers)
        reader->RequestStop();
    // Destroying a reader joins its thread, so no notification is queued after this line.
    m_readers.clear();
    {
        std::lock_guard queue(m_notificationLock);
        m_notifications.clear();
    }
    for (auto& record : m_records) {
        if (record->handle)
            m_backend->Close(record->handle);
    }
    m_records.clear();
}

// The records and handles stay in place until CloseAll. A stopped reader makes later exchanges
// fail instead of waiting for their deadline.
void HidDeviceManager::StopReading()
{
    std::lock_guard guard(m_lock);
    for (auto& [handle, reader] : m_readers)
        reader->RequestStop();
}

void HidDeviceManager::SetOpenFlag(int flag)
{
    std::lock_guard guard(m_lock);
    m_openFlag = flag;
}

int HidDeviceManager::GetOpenFlag() const
{
    std::lock_guard guard(m_lock);
    return m_openFlag;
}

// The chosen record belongs to the old type, so it is dropped and GetCurrentHandle chooses again
// on its next call.
void HidDeviceManager::SetCurrentDeviceType(int deviceType)
{
    std::lock_guard guard(m_lock);
    m_currentDeviceType = deviceType;
    m_currentHandle = nullptr;
    m_currentRecord = nullptr;
}

int HidDeviceManager::GetCurrentDeviceType() const
{
    std::lock_guard guard(m_lock);
    return m_currentDeviceType;
}

void HidDeviceManager::ClearCurrentHandle()
{
    std::lock_guard guard(m_lock);
    m_currentHandle = nullptr;
    m_currentRecord = nullptr;
}

// A wired record of the current type wins over a receiver, and a receiver is taken only while it
// is online. The choice is remembered and not checked again when a record's state changes;
// ClearCurrentHandle makes the next call choose afresh.
hid_device* HidDeviceManager::GetCurrentHandle()
{
    std::lock_guard guard(m_lock);
    if (m_currentHandle)
        return m_currentHandle;
    DeviceRecord* chosen = nullptr;
    for (auto& record : m_records) {
        if (record->deviceType == m_currentDeviceType && record->connection == kConnectionWired) {
            chosen = record.get();
            break;
        }
    }
    if (!chosen) {
        for (auto& record : m_records) {
            if (record->deviceType == m_currentDeviceType && record->connection == kConnectionReceiver) {
                if (record->state == kRecordOnline)
                    chosen = record.get();
                // Stops at the first receiver of the type, online or not; a second one is not
                // tried.
                break;
            }
        }
    }
    if (!chosen)
        return nullptr;
    // The record is held by a unique_ptr, so this pointer stays valid when m_records grows.
    m_currentRecord = chosen;
    m_currentHandle = chosen->handle;
    return m_currentHandle;
}

// There is a current record only after GetCurrentHandle has chosen one; before that the result is
// false and the argument is left untouched.
bool HidDeviceManager::GetCurrentRecord(DeviceRecord& record) const
{
    std::lock_guard guard(m_lock);
    if (!m_currentRecord)
        return false;
    record = *m_currentRecord;
    // The handle is left out of the copy, because the interface can be closed as soon as the lock
    // is released.
    record.handle = nullptr;
    return true;
}

std::vector<DeviceRecord> HidDeviceManager::GetRecords() const
{
    std::lock_guard guard(m_lock);
    std::vector<DeviceRecord> records;
    records.reserve(m_records.size());
    for (const auto& record : m_records) {
        records.push_back(*record);
        records.back().handle = nullptr;
    }
    return records;
}

// Goes by the presence of a record, not its state: a receiver whose mouse is offline still counts
// here, although GetCurrentHandle does not choose it. Returns -1 when no record has the current
// type.
int HidDeviceManager::GetConnectionType() const
{
    std::lock_guard guard(m_lock);
    auto exists = [this](int connection) {
        return std::any_of(m_records.begin(), m_records.end(), [this, connection](const auto& record) {
            return record->deviceType == m_currentDeviceType && record->connection == connection;
        });
    };
    if (exists(kConnectionWired))
        return kConnectionWired;
    if (exists(kConnectionReceiver))
        return kConnectionReceiver;
    return -1;
}

int HidDeviceManager::LookupDeviceType(int vid, int pid, const CString& deviceId) const
{
    std::lock_guard guard(m_lock);
    for (const SupportedDeviceEntry& entry : m_supported) {
        if (entry.vid != vid || entry.pid != pid)
            continue;
        // An entry whose id has fewer than four characters matches any device with this vendor and
        // product id. The list is searched in order, so such an entry hides the later ones for the
        // same pair.
        if (entry.devId.GetLength() < static_cast<int>(DeviceInfoLayout::kDeviceIdLength))
            return kDeviceTypeAnyMouse;
        if (entry.devId == deviceId)
            return entry.deviceType;
    }
    return kDeviceTypeUnknown;
}

// Changes all records of this type and connection, not just the current one.
void HidDeviceManager::SetRecordState(int deviceType, int connection, int state)
{
    std::lock_guard guard(m_lock);
    for (auto& record : m_records) {
        if (record->deviceType == deviceType && record->connection == connection)
            record->state = state;
    }
}

// Takes the first record with this connection whatever its device type, and leaves the output
// untouched when it returns false.
bool HidDeviceManager::GetReleaseNumber(std::uint32_t& release, int connection) const
{
    std::lock_guard guard(m_lock);
    if (!m_openFlag)
        return false;
    for (const auto& record : m_records) {
        if (record->connection == connection) {
            release = record->release;
            return true;
        }
    }
    return false;
}

// Takes at most one queued link report, the oldest, for each receiver of the current type. A
// report taken here is gone from the queue, so PollNotifications does not return it any more.
// Without a report the state stays as it was.
void HidDeviceManager::RefreshReceiverState()
{
    std::lock_guard guard(m_lock);
    for (auto& record : m_records) {
        if (record->deviceType != m_currentDeviceType || record->connection != kConnectionReceiver || !record->handle)
            continue;
        NotificationBuffer report {};
        if (TakeLinkReport(record->handle, report)) {
            const bool linked = report[NotificationReport::kLinkedByte] == NotificationReport::kLinked;
            SetRecordState(m_currentDeviceType, kConnectionReceiver, linked ? kRecordOnline : kRecordNoLink);
        }
    }
}

// Notifications of other kinds or from other interfaces stay queued in their order.
bool HidDeviceManager::TakeLinkReport(hid_device* handle, NotificationBuffer& report)
{
    std::lock_guard queue(m_notificationLock);
    auto link = std::find_if(m_notifications.begin(), m_notifications.end(), [handle](const QueuedNotification& entry) {
        return entry.handle == handle && entry.report[NotificationReport::kKindByte] == NotificationReport::kLinkState;
    });
    if (link == m_notifications.end())
        return false;
    report = link->report;
    m_notifications.erase(link);
    return true;
}

// True only if the path is listed as a command interface and can also be opened; the trial handle
// is closed again at once and gets no reader.
bool HidDeviceManager::IsCommandInterfacePath(const std::string& path)
{
    std::lock_guard guard(m_lock);
    bool listed = false;
    hid_device_info* list = m_backend->Enumerate(0, 0);
    for (const hid_device_info* info = list; info && !listed; info = info->next)
        listed = info->path && path == info->path && IsCommandInterface(info->usage_page, info->usage);
    m_backend->FreeEnumeration(list);
    if (!listed)
        return false;
    hid_device* handle = m_backend->OpenPath(path.c_str());
    if (!handle)
        return false;
    m_backend->Close(handle);
    return true;
}

hid_device* HidDeviceManager::OpenBootloaderInterface(int vid, int pid)
{
    std::lock_guard guard(m_lock);
    hid_device* handle = nullptr;
    hid_device_info* list = m_backend->Enumerate(0, 0);
    for (const hid_device_info* info = list; info && !handle; info = info->next) {
        // A match that fails to open leaves the handle null, so the loop tries the next one. The
        // path belongs to the list, which is why the open comes before the list is freed.
        if (info->vendor_id == vid && info->product_id == pid && info->usage_page == kBootloaderUsagePage
            && info->usage == kBootloaderUsage && info->path)
            handle = m_backend->OpenPath(info->path);
    }
    m_backend->FreeEnumeration(list);
    // No reader is started for this handle: its input is fetched directly by ReadBootloader, once
    // the caller has passed the handle to SetBootloaderHandle.
    return handle;
}

void HidDeviceManager::SetBootloaderHandle(hid_device* handle)
{
    std::lock_guard guard(m_lock);
    m_bootloaderHandle = handle;
}

hid_device* HidDeviceManager::GetBootloaderHandle() const
{
    std::lock_guard guard(m_lock);
    return m_bootloaderHandle;
}

int HidDeviceManager::WriteBootloader(std::span<const std::uint8_t> report)
{
    std::lock_guard guard(m_lock);
    if (!m_bootloaderHandle)
        return -1;
    return m_backend->Write(m_bootloaderHandle, report.data(), report.size());
}

// Returns -1 without a handle, otherwise the backend's result. m_lock stays held during the read,
// so other calls can wait up to the given time.
int HidDeviceManager::ReadBootloader(std::span<std::uint8_t> report, int milliseconds)
{
    std::lock_guard guard(m_lock);
    if (!m_bootloaderHandle)
        return -1;
    return m_backend->ReadTimeout(m_bootloaderHandle, report.data(), report.size(), milliseconds);
}

// The buffer is used both ways: it holds the request, and on success the reply overwrites it from
// byte 0. A 33-byte reply in a 65-byte buffer leaves bytes 33 to 64 of the request in place. Only
// the two report lengths are accepted.
bool HidDeviceManager::SendCommand(std::span<std::uint8_t> buffer)
{
    std::lock_guard guard(m_lock);
    if (buffer.size() != CommandReport::kShortLength && buffer.size() != CommandReport::kLongLength)
        return false;
    if (!m_openFlag)
        return false;
    hid_device* handle = GetCurrentHandle();
    if (!handle)
        return false;
    // Written last, over the final payload, and at byte 32 in the long form too.
    buffer[CommandReport::kChecksumByte] = CommandReport::Checksum(buffer);
    return Exchange(handle, buffer, buffer.size());
}

bool HidDeviceManager::ReadDeviceInfo(DeviceInfoBlock& block, hid_device* handle)
{
    std::lock_guard guard(m_lock);
    // Without a handle, the block stored in the current record is returned and no request is sent.
    if (!handle) {
        if (!m_currentRecord)
            return false;
        block = m_currentRecord->info;
        return true;
    }
    // The request carries no payload, so its checksum is 0 and the zeroed byte 32 is already
    // right. Only 33 reply bytes are asked for, which keeps the rest of the block zero.
    DeviceInfoBlock reply {};
    reply[CommandReport::kCommandByte] = static_cast<std::uint8_t>(VendorCommand::ReadDeviceInfo);
    // A failed request leaves the caller's block as it was.
    if (!Exchange(handle, reply, DeviceInfoLayout::kReplyLength))
        return false;
    block = reply;
    return true;
}

// Hands out one notification per call, oldest first; false means that the queue has run empty or
// the open flag is not set. A link report also updates the records before it is returned.
bool HidDeviceManager::PollNotifications(NotificationBuffer& report, int& sourceType)
{
    std::lock_guard guard(m_lock);
    if (!m_openFlag)
        return false;
    sourceType = kDeviceTypeUnknown;
    for (;;) {
        QueuedNotification queued;
        {
            // The queue lock is released before the record is refreshed: that refresh waits for a
            // reply from the reader thread, which may itself be waiting to queue a notification.
            std::lock_guard queue(m_notificationLock);
            if (m_notifications.empty())
                return false;
            queued = m_notifications.front();
            m_notifications.pop_front();
        }
        auto found = std::find_if(m_records.begin(), m_records.end(),
            [&queued](const auto& record) { return record->handle == queued.handle; });
        // Interfaces of the highest types say nothing the program listens to.
        if (found == m_records.end() || (*found)->deviceType >= kDeviceTypeNotPolled)
            continue;
        DeviceRecord* record = found->get();
        const NotificationBuffer& input = queued.report;
        sourceType = record->deviceType;
        if (input[NotificationReport::kKindByte] == NotificationReport::kLinkState) {
            if (input[NotificationReport::kLinkedByte] == NotificationReport::kLinked) {
                record->state = kRecordOnline;
                // The device behind the receiver may not have answered before, or may be another
                // one, so its id and type are read again. The notification is returned even if
                // this fails.
                ReadRecordInfo(*record);
                SetRecordState(record->deviceType, record->connection, record->state);
            } else {
                record->state = kRecordOffline;
                SetRecordState(record->deviceType, record->connection, kRecordOffline);
            }
        }
        report = input;
        return true;
    }
}

// The listener has a lock of its own, because it is called on reader threads while another thread
// may hold m_lock and wait for them. Replacing it waits for a call that is running.
void HidDeviceManager::SetNotificationListener(NotificationListener listener)
{
    std::lock_guard guard(m_listenerLock);
    m_listener = std::move(listener);
}

void HidDeviceManager::SetSleepFunction(SleepFunction sleep)
{
    std::lock_guard guard(m_lock);
    m_sleep = std::move(sleep);
}

void HidDeviceManager::SetReplyWindow(std::chrono::milliseconds window)
{
    std::lock_guard guard(m_lock);
    // Serves as both the time allowed for a reply and the late window in which an owed reply is
    // awaited.
    m_replyWindow = window;
}

hid_device* HidDeviceManager::OpenInterface(const char* path)
{
    hid_device* handle = m_backend->OpenPath(path);
    if (!handle)
        return nullptr;
    // The reader starts at once, so notifications can be queued before the record exists.
    // PollNotifications cannot take them too early, because EnumerateDevice holds m_lock until the
    // records are in place.
    m_readers[handle] = std::make_unique<DeviceReader>(
        *m_backend, handle, [this, handle](const DeviceReader::Input& input) { QueueNotification(handle, input); });
    return handle;
}

// Runs on the reader's thread, so it must not take m_lock: CloseAll holds that lock while it joins
// this thread. The same goes for the listener, which should only signal another thread to poll.
void HidDeviceManager::QueueNotification(hid_device* handle, const DeviceReader::Input& input)
{
    QueuedNotification queued { handle, {} };
    // A longer report is cut to the notification length; a shorter one is followed by zeros.
    std::copy_n(input.bytes.begin(), std::min(input.length, NotificationReport::kReadLength), queued.report.begin());
    {
        std::lock_guard queue(m_notificationLock);
        m_notifications.push_back(queued);
    }
    std::lock_guard guard(m_listenerLock);
    if (m_listener)
        m_listener();
}

// Sends one request and waits for the reply that belongs to it. The caller holds m_lock, which
// keeps exchanges from overlapping. The buffer is written only on success, so after a failure it
// still holds the request.
bool HidDeviceManager::Exchange(hid_device* handle, std::span<std::uint8_t> buffer, size_t readLength)
{
    const unsigned command = buffer[CommandReport::kCommandByte];
    auto reader = m_readers.find(handle);
    if (reader == m_readers.end()) {
        WriteLog(kLogLevel, "0x%02X: read failed", command);
        return false;
    }
    // Opened before the write so that a fast reply is collected. Its destructor closes the
    // exchange on each return path, and without a call to Answered a reply may be noted as owed.
    DeviceReader::Exchange exchange(*reader->second, m_replyWindow);
    // hidraw sends a short report as it is: pad it to the interface's report length.
    std::array<std::uint8_t, kOutputReportLength> output {};
    std::copy_n(buffer.begin(), std::min(buffer.size(), output.size()), output.begin());
    if (m_backend->Write(handle, output.data(), output.size()) < 1) {
        // Nothing was sent, so no reply is owed and the next exchange need not wait for one.
        exchange.Answered();
        WriteLog(kLogLevel, "0x%02X: write failed", command);
        return false;
    }
    // One deadline covers the whole wait: reports skipped below do not extend it.
    const auto deadline = DeviceReader::Clock::now() + m_replyWindow;
    for (;;) {
        DeviceReader::Input input;
        switch (exchange.NextReply(input, deadline)) {
        case DeviceReader::Outcome::Failed:
            WriteLog(kLogLevel, "0x%02X: read failed", command);
            return false;
        case DeviceReader::Outcome::TimedOut:
            WriteLog(kLogLevel, "0x%02X: no reply", command);
            return false;
        case DeviceReader::Outcome::Reply:
            // Leaves only the switch; the checks below decide whether this reply ends the
            // exchange.
            break;
        }
        // A 65-byte report with a readLength of 33 counts as 33 bytes.
        const size_t count = std::min(input.length, readLength);
        // A reply covers at least the 33-byte reply area; a shorter report would leave stale bytes behind.
        if (count < DeviceInfoLayout::kReplyLength) {
            WriteLog(kLogLevel, "0x%02X: short input report of %d bytes ignored", command, static_cast<int>(count));
            continue;
        }
        // A reply with another status does not end the exchange; the wait goes on for an accepted
        // one until the deadline.
        if (input.bytes[CommandReport::kReplyStatusByte] != CommandReport::kReplyAccepted)
            continue;
        // A reply that names another command is an earlier exchange's, come late: the wait for this one goes on.
        const std::uint8_t answered = input.bytes[CommandReport::kReplyCommandByte];
        // For command 0x21, a reply whose byte 0 is 0x21 or 0 is taken, and one with 0x22 is
        // dropped.
        if (answered != CommandReport::kReplyNamesNoCommand && answered != command) {
            WriteLog(kLogLevel, "0x%02X: late reply to 0x%02X dropped", command, answered);
            continue;
        }
        std::copy_n(input.bytes.begin(), count, buffer.begin());
        exchange.Answered();
        return true;
    }
}

// Tries twice, with a pause only before the second attempt. If both fail, the record keeps its
// earlier info, id and type.
bool HidDeviceManager::ReadRecordInfo(DeviceRecord& record)
{
    if (!record.handle)
        return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            m_sleep(kInfoRetryDelayMs);
        if (!ReadDeviceInfo(record.info, record.handle))
            continue;
        wchar_t id[DeviceInfoLayout::kDeviceIdLength];
        // Each id byte becomes one character, so 0x31 turns into "1". The array has no terminator,
        // which is why the length is passed to CString.
        for (size_t i = 0; i < DeviceInfoLayout::kDeviceIdLength; ++i)
            id[i] = static_cast<wchar_t>(record.info[DeviceInfoLayout::kDeviceIdFirst + i]);
        record.deviceId = CString(id, static_cast<int>(DeviceInfoLayout::kDeviceIdLength));
        record.deviceType = LookupDeviceType(record.vid, record.pid, record.deviceId);
        return true;
    }
    return false;
}

// Returns the first entry for this pair, as a pointer into m_supported that is good only until the
// list changes; callers hold m_lock while they use it.
const SupportedDeviceEntry* HidDeviceManager::FindSupported(int vid, int pid) const
{
    auto it = std::find_if(m_supported.begin(), m_supported.end(),
        [vid, pid](const SupportedDeviceEntry& entry) { return entry.vid == vid && entry.pid == pid; });
    return it == m_supported.end() ? nullptr : &*it;
}

// Looks at the records held from earlier scans as well as those of the running scan, which join
// m_records only in its second step.
bool HidDeviceManager::IsPathOpen(const char* path, const std::vector<std::unique_ptr<DeviceRecord>>& collected) const
{
    auto samePath = [path](const std::unique_ptr<DeviceRecord>& record) {
        return std::strncmp(record->path, path, sizeof record->path) == 0;
    };
    return std::any_of(m_records.begin(), m_records.end(), samePath)
        || std::any_of(collected.begin(), collected.end(), samePath);
}

// Only closes the handle. A stored bootloader handle has to be cleared separately with
// SetBootloaderHandle, and null is ignored.
void HidDeviceManager::CloseInterface(hid_device* handle)
{
    std::lock_guard guard(m_lock);
    if (handle)
        m_backend->Close(handle);
}
