/*
 * Makes a uniquely named directory under /tmp, writes raw bytes into it and deletes it with all
 * its contents on destruction, after which the paths handed out lead nowhere.
 */
#pragma once

#include "platform/base/CString.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh temporary folder for the files of one test.
class ConfigTestFolder {
public:
    ConfigTestFolder()
    {
        char pattern[] = "/tmp/vextor-config-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    ~ConfigTestFolder() { std::filesystem::remove_all(m_root); }

    CString Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(m_root + "/" + name).parent_path());
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the path is returned.
        std::ofstream(m_root + "/" + name, std::ios::binary) << bytes;
        return PathOf(name);
    }

    CString PathOf(const std::string& name) const { return CString(platform::FromUtf8(m_root + "/" + name).c_str()); }
    const std::string& Root() const { return m_root; }

private:
    std::string m_root;
};
