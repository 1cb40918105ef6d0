/*
 * Finds a sensor's DPI limits by a linear search of a constant table, falling back to a default
 * row.
 */
#include "app/device/protocol/SensorTable.h"

namespace {

struct SensorRow {
    int sensorId;
    SensorLimits limits;
};

constexpr SensorRow Sensors[] = {
    { 17, { 50, 12000, 220, L"50", L"12000" } },
    { 4, { 100, 8000, 80, L"100", L"8000" } },
    { 5, { 50, 12000, 184, L"50", L"12000" } },
    { 18, { 100, 4800, 48, L"100", L"4800" } },
    { 37, { 100, 10000, 60, L"100", L"10000" } },
    { 38, { 200, 10000, 59, L"200", L"10000" } },
    { 49, { 100, 24000, 132, L"100", L"24000" } },
    { 53, { 100, 16000, 160, L"100", L"16000" } },
    { 16, { 100, 4800, 48, L"100", L"4800" } },
};

// Returned for any id without a row, so a lookup has no failure result.
constexpr SensorLimits DefaultSensor { 50, 26000, 520, L"50", L"26000" };

}

const SensorLimits& LookupSensor(int sensorId)
{
    // The first match wins, so ids must stay unique; their order does not matter.
    for (const SensorRow& row : Sensors) {
        if (row.sensorId == sensorId)
            return row.limits;
    }
    return DefaultSensor;
}
