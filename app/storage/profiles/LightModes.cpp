/*
 * Holds the table of lighting modes and turns it into a profile's light rows. Seed and Reseed each
 * wrap SeedInTransaction in WriteWhole; Reseed deletes the old rows first. SeedInTransaction
 * counts the rows, adds one for each mode the model enables, and then sets the active mode.
 * SeededRow builds each row from the table entry, the fixed starting values and the options for
 * the device type.
 */
#include "app/storage/profiles/LightModes.h"

#include "app/storage/database/ProfileDatabase.h"

namespace {

constexpr int kSeededColorful = 1;
// With red in the low byte these are red, green, blue, cyan, yellow, magenta and white.
constexpr std::array<int, LightModes::ColorCount> kSeededColors
    = { 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF };
constexpr int kRichDeviceTypes[] = { 101, 103, 104 };

// The order matters: entry i is switched by enabled[i] of the model. The options combine the
// header's bits, so 0x3 is brightness and speed, and 0x813 adds the colour choice and the colour
// slots.
constexpr std::array<LightModes::Mode, LightModes::Count> kModes = { {
    { 1, L"流光", 0x3, 0x3, 280 },
    { 2, L"呼吸", 0x3, 0x813, 281 },
    { 3, L"常亮", 0x1, 0x11, 282 },
    { 4, L"霓虹", 0x3, 0x3, 283 },
    { 5, L"七彩波浪", 0x3, 0x3, 284 },
    { 0, L"关闭", 0x0, 0x0, 285 },
} };

LightRow SeededRow(int profile, const LightModes::Mode& mode, int deviceType)
{
    LightRow row;
    row.profile = profile;
    row.name = mode.storedName;
    row.mode = mode.mode;
    row.brightness = LightModes::SeededBrightness;
    row.speed = LightModes::SeededSpeed;
    row.colorful = kSeededColorful;
    // Makes the seven separate columns addressable by slot; it needs one entry for each seeded
    // colour.
    int* colors[] = { &row.color_value1, &row.color_value2, &row.color_value3, &row.color_value4, &row.color_value5,
        &row.color_value6, &row.color_value7 };
    for (size_t slot = 0; slot < kSeededColors.size(); ++slot)
        *colors[slot] = kSeededColors[slot];
    row.config_func = LightModes::Options(mode, deviceType);
    row.reserved = mode.nameTextId;
    return row;
}

}

const std::array<LightModes::Mode, LightModes::Count>& LightModes::Table() { return kModes; }

const std::array<int, LightModes::ColorCount>& LightModes::SeededColors() { return kSeededColors; }

int LightModes::Options(const Mode& mode, int deviceType)
{
    for (int rich : kRichDeviceTypes) {
        if (deviceType == rich)
            return mode.richOptions;
    }
    return mode.options;
}

bool LightModes::Seed(ProfileDatabase& database, int profile, const Model& model)
{
    bool seeded = false;
    // The transaction also succeeds for a profile that already has rows, so seeded is what tells
    // whether any were made.
    return database.WriteWhole([&] { return SeedInTransaction(database, profile, model, seeded); }) && seeded;
}

bool LightModes::SeedInTransaction(ProfileDatabase& database, int profile, const Model& model, bool& seeded)
{
    seeded = false;
    int existing = 0;
    if (!database.CountLights(profile, existing).Found())
        return false;
    if (existing != 0)
        return true;
    for (size_t flag = 0; flag < kModes.size(); ++flag) {
        if (model.enabled[flag] != 1)
            continue;
        if (database.AddLight(SeededRow(profile, kModes[flag], model.deviceType)) == 0)
            return false;
        seeded = true;
    }
    return database.SetActiveLight(profile, FirstActiveMode);
}

bool LightModes::Reseed(ProfileDatabase& database, int profile, const Model& model)
{
    return database.WriteWhole([&] {
        bool seeded = false;
        // The delete has to come first: SeedInTransaction leaves a profile alone as soon as it
        // counts a row.
        return database.DeleteLights(profile) && SeedInTransaction(database, profile, model, seeded);
    });
}
