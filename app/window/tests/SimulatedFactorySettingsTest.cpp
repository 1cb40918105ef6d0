// The simulated mouse the program starts with comes with its model's defaults: after a factory reset, what
// the program stores for the model and for a new profile's lighting and sensor options and what the mouse answers
// agree.
#include "app/window/SimulatedFactorySettings.h"

#include "app/device/protocol/MouseProtocol.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/LightModes.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/storage/settings/ProgramFolders.h"
#include "platform/text/WideNumber.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The mouse's reply to a read; empty for a command that reads no setting group.
std::vector<std::uint8_t> ReplyTo(const hidsim::MouseSettings& mouse, VendorCommand read)
{
    const auto command = static_cast<std::uint8_t>(read);
    const std::optional<hidsim::MouseSettings::Group> group = hidsim::MouseSettings::ReadGroup(command);
    if (!group)
        return {};
    std::vector<std::uint8_t> reply { command, 0, 0, 0 };
    const hidsim::Bytes data = mouse.ReadData(*group);
    reply.insert(reply.end(), data.begin(), data.end());
    return reply;
}

// The rows a full read of the mouse would store.
std::map<std::wstring, std::wstring> ReadBack(const hidsim::MouseSettings& mouse, int sensorId)
{
    std::map<std::wstring, std::wstring> rows;
    for (VendorCommand read : MouseProtocol::SettingReads) {
        const std::vector<std::uint8_t> reply = ReplyTo(mouse, read);
        if (reply.empty())
            continue;
        for (const SettingValue& row : MouseProtocol::DecodeSettings(read, reply, sensorId))
            rows[row.key.GetString()] = row.value.GetString();
    }
    return rows;
}

TEST(SimulatedFactorySettingsTest, TheMouseHoldsWhatTheResetStoresForItsModel)
{
    struct Case {
        const wchar_t* model;
        int sensorId;
    };
    // The program's wired and wireless models with the sensors their simulated mice report, and the default scale.
    const Case cases[] = { { L"VX1", 49 }, { L"VX2", 53 }, { L"VX1", 0 } };
    for (const Case& c : cases) {
        const std::string name
            = CStringA(c.model).GetString() + std::string(" on sensor ") + std::to_string(c.sensorId);
        ModelDefaults defaults;
        ASSERT_TRUE(ModelDefinition::ReadDefaults(ModelDefinition::PathFor(GetConfigFolder(), c.model), defaults).Ok())
            << name;
        const std::vector<ModelDefaultsWriter::Setting> stored = ModelDefaultsWriter::Settings(defaults, false);
        ASSERT_TRUE(defaults.hasDpiInfo) << name;

        const hidsim::MouseSettings factory = ModelFactorySettings(defaults, c.sensorId);
        // No read tells the light's colours: the mouse holds those the reset stores in every light row.
        for (size_t slot = 0; slot < factory.lightColors.size(); ++slot) {
            const int seeded = LightModes::SeededColors().at(slot);
            EXPECT_EQ(factory.lightColors[slot],
                (hidsim::Rgb { static_cast<std::uint8_t>(seeded & 0xFF), static_cast<std::uint8_t>(seeded >> 8 & 0xFF),
                    static_cast<std::uint8_t>(seeded >> 16 & 0xFF) }))
                << name << ": colour " << slot + 1;
        }
        // The first read and the light restore store the mouse's mode and levels: those of a new profile.
        const LightingState lighting = MouseProtocol::DecodeLighting(ReplyTo(factory, VendorCommand::ReadLighting));
        EXPECT_EQ(lighting.mode, LightModes::FirstActiveMode) << name;
        EXPECT_EQ(lighting.brightness, LightModes::SeededBrightness) << name;
        EXPECT_EQ(lighting.speed, LightModes::SeededSpeed) << name;
        const std::map<std::wstring, std::wstring> mouse = ReadBack(factory, c.sensorId);
        // The first read leaves the first profile's sensor options as every other profile starts with them.
        for (const wchar_t* key : { L"sensor_flag", L"liftoff_height" }) {
            const int newProfile = _wtoi(ProfileDatabase::NewProfileValue(key).GetString());
            const auto found = mouse.find(key);
            ASSERT_NE(found, mouse.end()) << name << ": " << CStringA(key).GetString();
            const int read = _wtoi(found->second.c_str());
            EXPECT_EQ(key == std::wstring(L"sensor_flag") ? MouseProtocol::WithReadSensorBits(newProfile, read) : read,
                newProfile)
                << name << ": " << CStringA(key).GetString();
        }
        for (const auto& [key, value] : stored) {
            const auto found = mouse.find(key.GetString());
            ASSERT_NE(found, mouse.end()) << name << ": " << CStringA(key).GetString();
            EXPECT_EQ(found->second, std::wstring(value.GetString())) << name << ": " << CStringA(key).GetString();
        }
    }
}

}
