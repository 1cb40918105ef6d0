#pragma once

#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// A fresh data folder with an open, empty profile database of its own.
class ProfileStoreFixture : public testing::Test {
protected:
    ProfileStoreFixture()
    {
        char pattern[] = "/tmp/vextor-profiles-XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::create_directory(m_root + "/db");
        m_database.Open(PathOf(""), L"v1");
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

    CString Config(int profile, const wchar_t* key)
    {
        CString value;
        if (!m_database.GetConfig(profile, key, value))
            return L"<missing>";
        return value;
    }

    std::string m_root;
    ProfileDatabase m_database;
};
