#pragma once

#include "app/device/protocol/DpiStageCache.h"
#include "app/device/protocol/NotificationEvent.h"

class HidDeviceManager;
class ProfileDatabase;

// Takes at most one notification from the open interfaces and brings the device records and the profile's
// rows in line with it; what is left to show is in the returned event.
class NotificationReader {
public:
    NotificationReader(HidDeviceManager& manager, ProfileDatabase& database);

    NotificationEvent Poll(int currentDeviceType, int profile);
    DpiStageCache& StageCache() { return m_stageCache; }

private:
    void ApplyDpiStage(NotificationEvent& event, int profile);
    void ApplyLinkState(NotificationEvent& event);

    HidDeviceManager& m_manager;
    ProfileDatabase& m_database;
    DpiStageCache m_stageCache;
};
