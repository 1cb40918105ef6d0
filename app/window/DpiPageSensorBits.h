#pragma once

// "sensor_flag" bits of the DPI page's three sensor check boxes, in their order.
constexpr int kSensorBits[] = { 0x04, 0x08, 0x10 };
