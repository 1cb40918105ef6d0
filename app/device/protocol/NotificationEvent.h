#pragma once

#include "app/device/protocol/DeviceNotification.h"
#include "app/device/protocol/DpiStageCache.h"

// One notification taken by the poll, with what the poll already did about it.
struct NotificationEvent {
    // False when no interface delivered a report.
    bool received = false;
    // The device type of the interface the report came from, as it was before the report.
    int sourceType = 0;
    DeviceNotification notification;
    // Link up: the connection the current device type uses now (0 cable, 1 receiver, -1 none).
    int connection = -1;
    // DPI stage of the current device type: what changed and was stored in the profile.
    bool forCurrentDevice = false;
    DpiStageCache::Change stageChange;
};
