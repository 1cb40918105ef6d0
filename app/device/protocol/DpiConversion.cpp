/*
 * Converts between DPI values, slider positions and the codes of the DPI command, using piecewise
 * linear scales chosen by sensor id. ListedSensorCode holds the forward scale for the sensors
 * whose position and code agree; DpiToSensorCode and DpiToCommandCode share it and differ only in
 * their fallback. SensorCodeToDpi and SliderPositionToDpi hold the inverse scales, so a change to
 * one segment must be made in all three places. DpiAsSent chains both directions to show what
 * survives the rounding.
 */
#include "app/device/protocol/DpiConversion.h"

#include "app/device/protocol/SensorTable.h"

#include <algorithm>
#include <cstdint>

namespace {

enum Sensor : int {
    Sensor4 = 4,
    Sensor5 = 5,
    Sensor16 = 16,
    Sensor17 = 17,
    Sensor18 = 18,
    Sensor37 = 37,
    Sensor38 = 38,
    Sensor49 = 49,
    Sensor53 = 53,
};

// These sensors use one code per 100 DPI over their whole range, so 1600 DPI is code 16.
bool HasHundredSteps(int sensorId)
{
    return sensorId == Sensor4 || sensorId == Sensor16 || sensorId == Sensor18 || sensorId == Sensor53;
}

// The slider position and the command code, which agree for the listed sensors; false for any other.
bool ListedSensorCode(int sensorId, int dpi, int& code)
{
    switch (sensorId) {
    case Sensor17:
        // Three segments that join at their ends: 10000 gives 200, 12000 gives 220 and 13000 gives
        // 221.
        if (dpi <= 10000)
            code = dpi / 50;
        else if (dpi <= 12000)
            code = (dpi - 10000) / 100 + 200;
        else
            code = (dpi - 13000) / 1000 + 221;
        return true;
    case Sensor5:
        code = dpi <= 6400 ? dpi / 50 : (dpi - 6400) / 100 + 128;
        return true;
    case Sensor37:
        code = dpi <= 5000 ? dpi / 100 : (dpi - 5000) / 500 + 50;
        return true;
    case Sensor38:
        // Codes start at 0 for 100 DPI, so 5000 gives 49 and 5500 gives 50.
        code = dpi <= 5000 ? dpi / 100 - 1 : (dpi - 5000) / 500 + 49;
        return true;
    case Sensor49:
        code = dpi <= 12000 ? dpi / 100 : (dpi - 12000) / 1000 + 120;
        return true;
    default:
        // False leaves the choice to the caller, because position and command code differ for
        // unlisted sensors.
        if (!HasHundredSteps(sensorId))
            return false;
        code = dpi / 100;
        return true;
    }
}

// Saturates instead of wrapping when a product does not fit an int.
int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }

}

int DpiToSensorCode(int sensorId, int dpi)
{
    int code = 0;
    if (ListedSensorCode(sensorId, dpi, code))
        return code;
    return dpi / 50;
}

int DpiToCommandCode(int sensorId, int dpi)
{
    int code = 0;
    if (ListedSensorCode(sensorId, dpi, code))
        return code;
    // One below the slider position: 800 DPI is position 16 but code 15, which SensorCodeToDpi
    // turns back with (15 + 1) * 50.
    return dpi / 50 - 1;
}

int SensorCodeToDpi(int sensorId, int code)
{
    // 64-bit products: a code comes from outside and may be any int.
    const std::int64_t c = code;
    switch (sensorId) {
    case Sensor17:
        if (c < 200)
            return ClampToInt(c * 50);
        return ClampToInt(c <= 220 ? c * 100 - 10000 : c * 1000 - 208000);
    case Sensor5:
        return ClampToInt(c <= 128 ? c * 50 : c * 100 - 6400);
    case Sensor37:
        return ClampToInt(c < 50 ? c * 100 : c * 500 - 20000);
    case Sensor38:
        return ClampToInt(c < 50 ? (c + 1) * 100 : c * 500 - 19500);
    case Sensor49:
        return ClampToInt(c <= 120 ? c * 100 : c * 1000 - 108000);
    default:
        if (HasHundredSteps(sensorId))
            return ClampToInt(c * 100);
        return ClampToInt((c + 1) * 50);
    }
}

int SliderPositionToDpi(int sensorId, int position)
{
    // Widened before the multiplications, which could overflow an int for a large position.
    const std::int64_t p = position;
    std::int64_t dpi;
    switch (sensorId) {
    case Sensor17:
        dpi = p <= 200 ? p * 50 : (p <= 220 ? p * 100 - 10000 : p * 1000 - 208000);
        break;
    case Sensor5:
        dpi = p <= 128 ? p * 50 : p * 100 - 6400;
        break;
    case Sensor37:
        dpi = p * 100 <= 5000 ? p * 100 : p * 500 - 20000;
        break;
    case Sensor38:
        dpi = p * 100 < 5000 ? (p + 1) * 100 : p * 500 - 19500;
        break;
    case Sensor49:
        dpi = p <= 120 ? p * 100 : p * 1000 - 108000;
        break;
    default:
        dpi = HasHundredSteps(sensorId) ? p * 100 : p * 50;
        break;
    }
    return ClampToInt(std::min<std::int64_t>(dpi, LookupSensor(sensorId).dpiMax));
}

int SnapTypedDpi(int sensorId, int typed)
{
    const SensorLimits& limits = LookupSensor(sensorId);
    int value = typed;
    switch (sensorId) {
    case Sensor17:
        // The grid widens from 50 to 100 above 10000: 10150 becomes 10100, while 9950 stays.
        value = value > 10000 ? value / 100 * 100 : value / 50 * 50;
        break;
    case Sensor37:
        value = std::max(value, 100);
        value = value <= 5000 ? value / 100 * 100 : 5000 + (value - 5000) / 1000 * 1000;
        break;
    default: {
        // Sensor 38 steps by 200 but takes typed values on a 100 grid.
        const int grid = std::min(limits.dpiStep, 100);
        value = value / grid * grid;
        break;
    }
    }
    // dpiStep doubles as the lowest DPI, so a value the grid cut to 0 is lifted to it. The clamp
    // needs dpiStep to be no greater than dpiMax.
    return std::clamp(value, limits.dpiStep, limits.dpiMax);
}

// On sensor 37, for example, 5700 gives code 51, which reads back as 5500.
int DpiAsSent(int sensorId, int dpi) { return SensorCodeToDpi(sensorId, DpiToCommandCode(sensorId, dpi)); }
