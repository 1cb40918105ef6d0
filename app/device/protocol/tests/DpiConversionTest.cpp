/*
 * Checks the sensor table and the conversions between DPI values, slider positions, sensor codes
 * and the codes exchanged with the mouse. Sweeps over whole ranges prove that the conversions
 * agree with each other, while tables of fixed values tie them to known results, above all where a
 * sensor's step changes. Extreme inputs come last.
 */
#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/SensorTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// 99 has no limits of its own: it gets the same ones as sensor 0, which covers the fallback for an
// unknown id.
constexpr int KnownSensors[] = { 0, 4, 5, 16, 17, 18, 37, 38, 49, 53, 99 };

TEST(SensorTableTest, RowsGiveStepMaximumSliderAndLabels)
{
    struct Case {
        int sensor;
        int step, max, slider;
        std::wstring minLabel, maxLabel;
    };
    // The slider maximum is not simply the maximum divided by the step, because some scales get
    // coarser. Sensor 17 goes by 50 up to 10000 (code 200) and by 100 above it: 200 + 2000 / 100 =
    // 220.
    const Case cases[] = {
        { 17, 50, 12000, 220, L"50", L"12000" },
        { 4, 100, 8000, 80, L"100", L"8000" },
        { 5, 50, 12000, 184, L"50", L"12000" },
        { 16, 100, 4800, 48, L"100", L"4800" },
        { 18, 100, 4800, 48, L"100", L"4800" },
        { 37, 100, 10000, 60, L"100", L"10000" },
        { 38, 200, 10000, 59, L"200", L"10000" },
        { 49, 100, 24000, 132, L"100", L"24000" },
        { 53, 100, 16000, 160, L"100", L"16000" },
        { 0, 50, 26000, 520, L"50", L"26000" },
        { 99, 50, 26000, 520, L"50", L"26000" },
    };
    for (const Case& c : cases) {
        const SensorLimits& limits = LookupSensor(c.sensor);
        EXPECT_EQ(limits.dpiStep, c.step) << c.sensor;
        EXPECT_EQ(limits.dpiMax, c.max) << c.sensor;
        EXPECT_EQ(limits.sliderMax, c.slider) << c.sensor;
        EXPECT_EQ(limits.minLabel, c.minLabel) << c.sensor;
        EXPECT_EQ(limits.maxLabel, c.maxLabel) << c.sensor;
        EXPECT_EQ(DpiToSensorCode(c.sensor, c.max), c.slider) << "the slider maximum is the code of the maximum";
    }
}

// Every slider position maps to a DPI value inside the sensor's range that converts back to the same
// position and, through the mouse's code, to the same value.
TEST(DpiConversionTest, EverySliderPositionRoundTripsForEverySensor)
{
    for (int sensor : KnownSensors) {
        const SensorLimits& limits = LookupSensor(sensor);
        // Starts at 1, the position of the lowest DPI value. ASSERT ends the test at the first
        // mismatch rather than listing hundreds.
        for (int position = 1; position <= limits.sliderMax; ++position) {
            const int dpi = SliderPositionToDpi(sensor, position);
            ASSERT_GE(dpi, limits.dpiStep) << "sensor " << sensor << " position " << position;
            ASSERT_LE(dpi, limits.dpiMax) << "sensor " << sensor << " position " << position;
            ASSERT_EQ(DpiToSensorCode(sensor, dpi), position) << "sensor " << sensor << " dpi " << dpi;
            ASSERT_EQ(SensorCodeToDpi(sensor, DpiToCommandCode(sensor, dpi)), dpi)
                << "sensor " << sensor << " dpi " << dpi;
        }
    }
}

// Any DPI value in the range reads back from the mouse as the highest supported value not above it.
TEST(DpiConversionTest, EveryDpiValueReadsBackAsTheSupportedValueAtOrBelowIt)
{
    for (int sensor : KnownSensors) {
        const SensorLimits& limits = LookupSensor(sensor);
        // Kept across the inner loop: DPI values only rise, so the position only moves forward and
        // the sweep stays linear.
        int position = 1;
        for (int dpi = limits.dpiStep; dpi <= limits.dpiMax; ++dpi) {
            // Advances while the next position's value is still not above dpi. On sensor 38, 5400
            // stays at position 49 (5000), because position 50 is already 5500.
            while (position < limits.sliderMax && SliderPositionToDpi(sensor, position + 1) <= dpi)
                ++position;
            ASSERT_EQ(SensorCodeToDpi(sensor, DpiToCommandCode(sensor, dpi)), SliderPositionToDpi(sensor, position))
                << "sensor " << sensor << " dpi " << dpi;
        }
    }
}

struct ConversionCase {
    int sensor;
    int input;
    int expected;
};

// The conversions share the signature (sensor, value), so one loop serves them all; the name tells
// in a failure which one was called.
void ExpectCases(int (*convert)(int, int), std::initializer_list<ConversionCase> cases, const char* name)
{
    for (const ConversionCase& c : cases)
        EXPECT_EQ(convert(c.sensor, c.input), c.expected) << name << " sensor " << c.sensor << " of " << c.input;
}

TEST(DpiConversionTest, NamedValues)
{
    // A value above the maximum is not cut off here: 12500 on sensor 17 gives 221, one more than
    // its slider has.
    ExpectCases(DpiToSensorCode,
        { { 0, 800, 16 }, { 17, 10000, 200 }, { 17, 10100, 201 }, { 17, 12000, 220 }, { 17, 12500, 221 },
            { 5, 6400, 128 }, { 5, 6500, 129 }, { 5, 12000, 184 }, { 37, 5000, 50 }, { 37, 5500, 51 },
            { 37, 10000, 60 }, { 38, 200, 1 }, { 38, 5000, 49 }, { 38, 5500, 50 }, { 38, 10000, 59 },
            { 49, 12000, 120 }, { 49, 13000, 121 }, { 49, 24000, 132 }, { 4, 800, 8 }, { 53, 16000, 160 } },
        "DpiToSensorCode");
    // Sensors 0 and 99 count from 0 on the wire, one less than the sensor code: 800 is 16 there
    // and 15 here. For sensor 17, 12000 is 220 in both.
    ExpectCases(DpiToCommandCode,
        { { 0, 800, 15 }, { 99, 50, 0 }, { 17, 12000, 220 }, { 17, 13000, 221 }, { 5, 6450, 128 }, { 38, 5000, 49 } },
        "DpiToCommandCode");
    // The code of 5100 on sensor 38 is 49, which reads back as 5000: what lies between two codes
    // is lost.
    ExpectCases(SensorCodeToDpi,
        { { 0, 15, 800 }, { 17, 220, 12000 }, { 17, 221, 13000 }, { 5, 129, 6500 }, { 37, 51, 5500 }, { 38, 1, 200 },
            { 38, 49, 5000 }, { 38, 50, 5500 }, { 38, 59, 10000 }, { 49, 121, 13000 }, { 49, 132, 24000 },
            { 0, 825 / 50 - 1, 800 }, { 38, DpiToCommandCode(38, 5100), 5000 } },
        "SensorCodeToDpi");
    // Positions past the end of the slider give the maximum, as 600 does on sensor 0.
    ExpectCases(SliderPositionToDpi,
        { { 0, 520, 26000 }, { 0, 600, 26000 }, { 38, 49, 5000 }, { 38, 50, 5500 }, { 17, 230, 12000 },
            { 49, 200, 24000 } },
        "SliderPositionToDpi");
    // Typed values are rounded down and held to the range: 42 on sensor 37 rises to 100, and 13000
    // on sensor 17 drops to 12000.
    ExpectCases(SnapTypedDpi,
        { { 17, 10150, 10100 }, { 17, 13000, 12000 }, { 17, 975, 950 }, { 5, 6450, 6450 }, { 37, 5999, 5000 },
            { 37, 42, 100 }, { 37, 7500, 7000 }, { 38, 150, 200 }, { 38, 5150, 5100 }, { 0, 0, 50 }, { 0, -800, 50 },
            { 4, 30000, 8000 }, { 16, 4850, 4800 } },
        "SnapTypedDpi");
    // Differs from the snapped value where the two use different steps: 6450 on sensor 5 stays
    // 6450 when typed but is sent as 6400, and 7500 on sensor 37 snaps to 7000 but can be sent as
    // it is.
    ExpectCases(DpiAsSent,
        { { 49, 12300, 12000 }, { 49, 11900, 11900 }, { 49, 14500, 14000 }, { 5, 6450, 6400 }, { 38, 5100, 5000 },
            { 38, 5500, 5500 }, { 17, 10150, 10100 }, { 37, 7500, 7500 }, { 0, 975, 950 }, { 4, 4850, 4800 } },
        "DpiAsSent");
}

TEST(DpiConversionTest, ExtremeInputsStayDefined)
{
    for (int sensor : KnownSensors) {
        for (int value : { INT_MIN, -1, 0, 65535, INT_MAX }) {
            // The results of these three calls are not compared; the calls only have to return for
            // such values.
            DpiToSensorCode(sensor, value);
            DpiToCommandCode(sensor, value);
            SensorCodeToDpi(sensor, value);
            // Just the upper limit is checked for a slider position, whereas a snapped value must
            // keep to both ends of the range.
            EXPECT_LE(SliderPositionToDpi(sensor, value), LookupSensor(sensor).dpiMax);
            const int snapped = SnapTypedDpi(sensor, value);
            EXPECT_GE(snapped, LookupSensor(sensor).dpiStep);
            EXPECT_LE(snapped, LookupSensor(sensor).dpiMax);
        }
    }
}

}
