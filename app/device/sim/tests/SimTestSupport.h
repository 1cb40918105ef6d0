#pragma once

#include "app/device/sim/Bus.h"
#include "app/device/sim/Mouse.h"
#include "app/device/sim/SimulatedHidBackend.h"

#include <hidapi.h>

#include <gtest/gtest.h>

#include <array>

namespace hidsim {

inline SimulatedHidBackend& Hid() { return SimulatedHidBackend::Instance(); }

// Starts every test on an empty bus.
class SimTest : public testing::Test {
protected:
    SimTest() { Bus::Instance().Reset(); }
    ~SimTest() override { Bus::Instance().Reset(); }

    // A full vendor output report: report id 0, command, payload from byte 5, checksum in byte 32.
    static std::array<unsigned char, 65> Command(std::uint8_t command, Bytes payload = {})
    {
        std::array<unsigned char, 65> report {};
        report[1] = command;
        report[3] = 1;
        report[4] = static_cast<unsigned char>(payload.size());
        unsigned sum = 0;
        for (size_t i = 0; i < payload.size() && i < 27; ++i) {
            report[5 + i] = payload[i];
            sum += payload[i];
        }
        report[32] = static_cast<unsigned char>(sum);
        return report;
    }
};

}
