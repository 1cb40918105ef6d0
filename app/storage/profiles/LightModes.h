#pragma once

#include "platform/base/CString.h"

#include <array>
#include <cstdint>

class ProfileDatabase;

// The lighting modes a profile keeps one row each of, in the order they are made, with the option bits that
// say which settings the light page shows for a mode.
class LightModes {
public:
    static constexpr int Count = 6;
    // A new profile shows this mode.
    static constexpr int FirstActiveMode = 1;

    static constexpr int BrightnessBit = 0x1;
    static constexpr int SpeedBit = 0x2;
    static constexpr int ColorChoiceBit = 0x10;
    static constexpr int ColorSlotsBit = 0x800;

    // Which modes a model offers, by the definition's light_1 to light_6, and the device type, which some
    // modes' option bits depend on.
    struct Model {
        std::array<std::uint8_t, Count> enabled {};
        int deviceType = 0;
    };

    struct Mode {
        int mode;
        const wchar_t* storedName;
        int options;
        // The options on device types 101, 103 and 104.
        int richOptions;
        // Language id of the name the page shows.
        int nameTextId;
    };
    static const std::array<Mode, Count>& Table();
    static int Options(const Mode& mode, int deviceType);
    // The levels every new row starts with: the mouse shows its first mode at these from its factory.
    static constexpr int SeededBrightness = 4;
    static constexpr int SeededSpeed = 2;
    // The seven colours every new row starts with (red in the low byte): what the mouse holds from its factory.
    static constexpr int ColorCount = 7;
    static const std::array<int, ColorCount>& SeededColors();

    // Gives a profile without light rows one row per mode the model offers, the first mode made active;
    // a profile that has rows keeps them. One transaction under the database's lock, so that two seedings
    // at once never make a mode twice. True when rows were made.
    static bool Seed(ProfileDatabase& database, int profile, const Model& model);
    // The same inside a transaction the caller holds (with the database's lock); false when a statement failed.
    static bool SeedInTransaction(ProfileDatabase& database, int profile, const Model& model, bool& seeded);
    // The profile's rows made afresh as a new profile's: deleted and seeded again in one transaction under the
    // database's lock (part of the caller's when one is open), so that the profile holds either its old rows or the
    // new ones, never none; false leaves the old ones.
    static bool Reseed(ProfileDatabase& database, int profile, const Model& model);
};
