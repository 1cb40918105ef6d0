#pragma once

// The DPI range of each sensor the mice carry, selected by the sensor id of the information block.
struct SensorLimits {
    int dpiStep;
    int dpiMax;
    // The DPI slider runs from 1 to this position.
    int sliderMax;
    const wchar_t* minLabel;
    const wchar_t* maxLabel;
};

// The limits of a sensor; an unknown id (0 before the first read) gets the default row.
const SensorLimits& LookupSensor(int sensorId);
