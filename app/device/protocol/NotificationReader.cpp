/*
 * Polls for one notification, decodes it and acts on its kind. A DPI stage from the current device
 * type goes through the stage cache into the profile, while a link change updates the device
 * records of whichever type sent it. The returned event carries both the decoded data and what was
 * done about it.
 */
#include "app/device/protocol/NotificationReader.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/log/WriteLog.h"
#include "app/device/protocol/MouseProtocol.h"
#include "app/device/protocol/SettingValue.h"
#include "app/storage/database/ProfileDatabase.h"

// Both objects are held by reference and must outlive the reader.
NotificationReader::NotificationReader(HidDeviceManager& manager, ProfileDatabase& database)
    : m_manager(manager)
    , m_database(database)
{
}

NotificationEvent NotificationReader::Poll(int currentDeviceType, int profile)
{
    NotificationEvent event;
    HidDeviceManager::NotificationBuffer report {};
    int sourceType = 0;
    // A report whose first byte is 0 counts as none, and the event goes back with received still
    // false.
    if (!m_manager.PollNotifications(report, sourceType) || report[0] == 0)
        return event;
    WriteLog(kLogLevel, "mouse notify data: %02X %02X %02X %02X %02X %02X", report[0], report[1], report[2], report[3],
        report[4], report[5]);
    event.received = true;
    event.sourceType = sourceType;
    event.notification = MouseProtocol::DecodeNotification(report);
    switch (event.notification.kind) {
    case DeviceNotification::Kind::DpiStage:
        event.forCurrentDevice = sourceType == currentDeviceType;
        if (event.forCurrentDevice)
            ApplyDpiStage(event, profile);
        break;
    case DeviceNotification::Kind::LinkState:
        WriteLog(kLogLevel, "link state report, charging %d", report[3]);
        // Only noted for the caller: the records are updated for other device types too.
        event.forCurrentDevice = sourceType == currentDeviceType;
        ApplyLinkState(event);
        break;
    default:
        break;
    }
    return event;
}

void NotificationReader::ApplyDpiStage(NotificationEvent& event, int profile)
{
    const DeviceNotification& stage = event.notification;
    event.stageChange = m_stageCache.Apply(stage.stageIndex, stage.stageCount);
    // A refused store is noted for the window to tell; the stage the mouse shows is shown either way.
    if (!m_database.WriteWhole([&] {
            // An unchanged value counts as stored. A refused count skips the index and makes the
            // whole write fail.
            return (!event.stageChange.countChanged
                       || m_database.SetConfig(profile, L"dpi_count", DecimalSetting(stage.stageCount)))
                && (!event.stageChange.indexChanged
                    || m_database.SetConfig(profile, L"dpi_index", DecimalSetting(stage.stageIndex)));
        }))
        WriteLog(kLogLevel, "the DPI stage the mouse chose was not stored");
}

void NotificationReader::ApplyLinkState(NotificationEvent& event)
{
    const int type = event.sourceType;
    if (event.notification.linked) {
        event.connection = m_manager.GetConnectionType();
        // The record needs one of two connections, so anything but the receiver, -1 included, is
        // entered as wired; the event keeps the value as it was returned.
        const int connection = event.connection == kConnectionReceiver ? kConnectionReceiver : kConnectionWired;
        m_manager.SetRecordState(type, connection, kRecordOnline);
        return;
    }
    // Link down is entered for the receiver connection alone, and event.connection stays -1.
    m_manager.SetRecordState(type, kConnectionReceiver, kRecordOffline);
    m_manager.RefreshReceiverState();
}
