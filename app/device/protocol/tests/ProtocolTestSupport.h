#pragma once

#include "app/device/hid/tests/HidTestSupport.h"
#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>

namespace protocoltest {

// A manager over the simulated bus (hidtest::ManagerTest) and a fresh profile database with one profile
// holding the default rows and a light row per mode.
class ReaderTest : public hidtest::ManagerTest {
protected:
    static constexpr int kProfile = 1;
    static constexpr int kLightModes = 7;

    ReaderTest()
    {
        char pattern[] = "/tmp/vextor-protocol-XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directory(m_root + "/db");
        EXPECT_TRUE(m_database.Open(CString(platform::FromUtf8(m_root + "/").c_str()), L"model"));
        ProfileRow profile;
        profile.name = L"Profile 1";
        EXPECT_GT(m_database.AddProfile(profile), 0);
        for (int mode = 0; mode < kLightModes; ++mode) {
            LightRow light;
            light.profile = kProfile;
            light.mode = mode;
            light.brightness = 1;
            light.speed = 1;
            EXPECT_GT(m_database.AddLight(light), 0);
        }
    }
    ~ReaderTest() override { std::filesystem::remove_all(m_root); }

    // The command bytes the program wrote to the vendor interface of a device, in order.
    static std::vector<int> SentCommands(const hidsim::Device& device)
    {
        std::vector<int> commands;
        for (const hidsim::Bytes& report : device.Written(hidsim::kVendorInterface))
            commands.push_back(report.at(1));
        return commands;
    }

    CString Config(const wchar_t* key)
    {
        CString value;
        if (!m_database.GetConfig(kProfile, key, value).Found())
            return L"<missing>";
        return value;
    }

    std::string m_root;
    ProfileDatabase m_database;
};

}
