#pragma once

#include "platform/base/WinTypes.h"

// "sensor_flag" bits of the DPI page's three sensor check boxes, in their order from the first box's id on.
constexpr UINT kFirstSensorBoxId = 131;
constexpr int kSensorBits[] = { 0x04, 0x08, 0x10 };
