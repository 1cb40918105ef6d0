#pragma once

#include "app/device/protocol/SensorTable.h"

// What the information block of a mouse says about its sensor, its rates, its battery and its link.
struct DeviceInfoSummary {
    int sensorId = 0;
    SensorLimits limits = LookupSensor(0);
    // 4; 5, 6 or 7 when the mouse also offers 2000, 4000 or 8000 Hz.
    int reportRateLevel = 4;
    int charging = 0;
    int battery = 0;
    // 0: the mouse behind the receiver is not linked.
    int linkState = 0;
};
