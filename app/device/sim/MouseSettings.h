#pragma once

#include "app/device/sim/Bytes.h"
#include "app/device/sim/control/StateText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace hidsim {

// A colour as the commands carry it: red, green, blue.
using Rgb = std::array<std::uint8_t, 3>;

// The setting groups a mouse keeps. A write is taken field by field by its command's layout (its length byte
// is not looked at: the DPI write declares 0x25 for its 25 bytes), and a read answers the group in that same
// layout. Commands arrive without their report id: command at byte 0, data from byte 4.
struct MouseSettings {
    static constexpr int kDpiStages = 6;
    static constexpr int kLightColors = 7;

    enum class Group { ReportRate, DpiStages, DpiColors, Lighting, Sensor, Sleep };

    struct DpiStage {
        std::uint16_t x = 0;
        std::uint16_t y = 0;
        Rgb color {};

        friend bool operator==(const DpiStage&, const DpiStage&) = default;
    };

    std::uint8_t reportRate = 1;
    std::uint8_t dpiIndex = 0;
    std::uint8_t dpiCount = 5;
    std::array<DpiStage, kDpiStages> dpi {};
    std::uint8_t lightMode = 1;
    std::uint8_t brightness = 3;
    std::uint8_t speed = 2;
    std::array<Rgb, kLightColors> lightColors {};
    std::uint8_t liftoff = 1;
    std::uint8_t angleSnapping = 1;
    std::uint8_t motionSync = 0;
    std::uint8_t sleepTime = 6;
    std::uint8_t wakeOnMove = 1;
    std::uint8_t lightOffOnMove = 1;
    std::uint8_t responseTime = 8;

    // What a mouse comes with: 1000 Hz; stage 1 of 5 at 800, 1600, 2400, 3200, 6400 and 12800 DPI on the
    // default scale in red, blue, green, yellow, magenta and cyan; light mode 1 at brightness 3, speed 2;
    // lift-off 1 with the first sensor option; sleep after one minute, wake on and light off on move, 8 ms response.
    static MouseSettings Factory();

    // The group a write command (0x02 to 0x07) sets, or a read command (0x12 to 0x17) answers.
    static std::optional<Group> WrittenGroup(std::uint8_t command);
    static std::optional<Group> ReadGroup(std::uint8_t command);

    // Takes the write of a group from a 64-byte command report.
    void TakeWrite(Group group, const Bytes& report);
    // The data of a read of the group, from the reply's data byte on (27 bytes).
    Bytes ReadData(Group group) const;
    // One group back to what the given settings hold.
    void Restore(Group group, const MouseSettings& factory);

    // As state lines "<prefix>setting.<name>" (numbers in decimal, colours as six hexadecimal digits red
    // first) and back; a line that is missing or out of range leaves its field as it is.
    void Save(const std::string& prefix, StateMap& state) const;
    void Load(const std::string& prefix, const StateMap& state);

    friend bool operator==(const MouseSettings&, const MouseSettings&) = default;
};

}
