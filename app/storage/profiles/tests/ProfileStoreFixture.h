#pragma once

#include "app/config/ModelDefinition.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/tests/QueryDump.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A model's defaults as a definition file gives them, for four of the six DPI stages.
inline ModelDefaults SampleModelDefaults()
{
    ModelDefaults defaults;
    defaults.hasDpiInfo = true;
    defaults.defaultDpi = L"2";
    defaults.dpiCount = L"4";
    defaults.stages[0] = ModelDpiStage { L"400", L"#FF0000" };
    defaults.stages[1] = ModelDpiStage { L"800", L"#00FF00" };
    defaults.stages[2] = ModelDpiStage { L"1600", L"#0000FF" };
    defaults.stages[3] = ModelDpiStage { L"3200", L"#FF8000" };
    defaults.reportRate = L"4";
    defaults.sleepLight = L"30";
    defaults.moveCloseLight = L"0";
    return defaults;
}

// Everything a profile database holds that the program reads: its tables and indexes, the profiles and their
// settings, one line each in a fixed order; empty when the file cannot be read.
inline std::string Dump(const std::string& file)
{
    return QueryDump(file,
        { "SELECT type, name FROM sqlite_master ORDER BY name",
            "SELECT profile, name, status, app, type FROM t_profile_data ORDER BY profile",
            "SELECT profile, key, value FROM t_configdata ORDER BY profile, key" });
}

// A fresh data folder with an open, empty profile database of its own.
class ProfileStoreFixture : public testing::Test {
protected:
    // The fixed default rows of a new profile.
    static constexpr int DefaultRowCount = 39;

    ProfileStoreFixture()
    {
        char pattern[] = "/tmp/vextor-profiles-XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directory(m_root + "/db");
        EXPECT_TRUE(m_database.Open(PathOf(""), L"v1"));
    }
    ~ProfileStoreFixture() override { std::filesystem::remove_all(m_root); }

    CString PathOf(const std::string& name) const { return CString(platform::FromUtf8(m_root + "/" + name).c_str()); }

    CString Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_root + "/" + name, std::ios::binary) << bytes;
        return PathOf(name);
    }

    std::string Read(const std::string& name) const
    {
        std::ifstream file(m_root + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Opens the database again, made whole with the four profiles "Profile 1" to "Profile 4".
    bool MakeDefaultProfiles(const ModelDefaults& defaults = {})
    {
        return DefaultProfiles::OpenDatabase(m_database, PathOf(""), L"v1", 0, L"Profile", defaults);
    }

    std::string DatabaseFile() const { return m_root + "/db/v1_data1.db"; }

    int ConfigRowCount(int profile)
    {
        int count = 0;
        for (const std::string& line : Lines(Dump(DatabaseFile())))
            count += line.starts_with(std::to_string(profile) + "|") && std::count(line.begin(), line.end(), '|') == 2;
        return count;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }

    CString Config(int profile, const wchar_t* key)
    {
        CString value;
        if (!m_database.GetConfig(profile, key, value).Found())
            return L"<missing>";
        return value;
    }

    std::string m_root;
    ProfileDatabase m_database;
};
