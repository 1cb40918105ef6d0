/*
 * Copies config.xml and the files of the device folder into a new folder under /tmp, rewriting one
 * url attribute pattern in each, and gives that folder to the program through VEXTOR_CONFIG_DIR. A
 * GoogleTest environment holds one such copy with empty locations from before the first test until
 * after the last. A test that needs a server holds a second copy for its own life.
 */
#include "TestConfigFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace windowtest {

namespace {

    namespace fs = std::filesystem;

    std::string ReadText(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The files as the build laid them beside the test program, with the element's url attribute replaced.
    void CopyWithUrl(const fs::path& from, const fs::path& to, const std::string& element, const std::string& url)
    {
        // The url has to be the element's first attribute to match; other text is copied
        // unchanged. With an empty url the element keeps its attribute as url="".
        const std::regex attribute("(<" + element + R"(\s+url=")[^"]*("))");
        std::ofstream(to, std::ios::binary) << std::regex_replace(ReadText(from), attribute, "$1" + url + "$2");
    }

    // Every test of the program reads the copy, whatever it starts; a test that needs a server gives its own.
    class OfflineConfigEnvironment : public ::testing::Environment {
    public:
        void SetUp() override { m_folder = std::make_unique<TestConfigFolder>(); }
        void TearDown() override { m_folder.reset(); }

    private:
        std::unique_ptr<TestConfigFolder> m_folder;
    };

    // GoogleTest takes ownership of the environment and deletes it.
    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new OfflineConfigEnvironment);

}

TestConfigFolder::TestConfigFolder(const std::string& upgradeUrl, const std::string& firmwareUrl)
{
    // A writable array, because mkdtemp puts the final name over the X's.
    char pattern[] = "/tmp/vextor-config-XXXXXX";
    m_path = mkdtemp(pattern);
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    CopyWithUrl(program / "config.xml", fs::path(m_path) / "config.xml", "upgrade", upgradeUrl);
    fs::create_directory(fs::path(m_path) / "device");
    for (const auto& model : fs::directory_iterator(program / "device"))
        CopyWithUrl(model.path(), fs::path(m_path) / "device" / model.path().filename(), "firmware", firmwareUrl);
    m_given = std::make_unique<ScopedEnvironmentVariable>("VEXTOR_CONFIG_DIR", m_path);
}

TestConfigFolder::~TestConfigFolder()
{
    // The variable goes before the folder does, so it never names a folder already removed.
    m_given.reset();
    fs::remove_all(m_path);
}

}
