#include "platform/files/ReplacingFile.h"

#include "platform/base/WinError.h"
#include "platform/files/tests/HostileFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-replacing-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_root); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    static fs::perms Permissions(const fs::path& path) { return fs::status(path).permissions(); }

    // What the folder holds besides the names given.
    std::vector<std::string> Others(const std::vector<std::string>& known) const
    {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(m_root)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    static BOOL WriteWhole(const fs::path& path, const std::string& bytes)
    {
        platform::ReplacingFile file;
        return file.Open(path.string()) && file.Write(bytes) && file.Commit();
    }

    fs::path m_root;
};

// The file at the path, or the one a link there names, takes the new bytes whole; a replaced file keeps its
// permissions, a new one gets what the umask leaves, and nothing else stays in the folder.
TEST_F(ReplacingFileTest, TheFileIsReplacedWholeWithItsPermissions)
{
    const mode_t mask = umask(0);
    umask(mask);
    std::ofstream(m_root / "kept.xml") << "old contents that are longer than the new ones";
    fs::permissions(m_root / "kept.xml", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::ofstream(m_root / "linked.xml") << "old";
    fs::create_symlink(m_root / "linked.xml", m_root / "link.xml");
    struct Case {
        const char* what;
        const char* path;
        const char* written;
        fs::perms permissions;
    };
    const Case cases[] = {
        { "an existing file", "kept.xml", "kept.xml",
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read },
        { "a new file", "new.xml", "new.xml", static_cast<fs::perms>(0666 & ~mask) },
        { "a link to a file", "link.xml", "linked.xml", static_cast<fs::perms>(0666 & ~mask) },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (std::string(test.path) == "link.xml")
            fs::permissions(m_root / "linked.xml", test.permissions);
        ASSERT_TRUE(WriteWhole(m_root / test.path, "<new/>"));
        EXPECT_EQ(Read(m_root / test.written), "<new/>");
        EXPECT_EQ(Permissions(m_root / test.written), test.permissions);
    }
    EXPECT_TRUE(fs::is_symlink(m_root / "link.xml")) << "the link stays a link";
    EXPECT_EQ(Others({ "kept.xml", "new.xml", "linked.xml", "link.xml" }), std::vector<std::string> {});
}

// Whatever is not a regular file is refused at once, without waiting on it or writing to it, and stays as it was.
TEST_F(ReplacingFileTest, AnythingButARegularFileIsRefusedAtOnce)
{
    const testing_support::HostileFiles hostile(m_root / "hostile", ".xml");
    ASSERT_TRUE(hostile.Ready());
    const fs::path fifo = hostile.Files()[0].path;
    const fs::path zero = hostile.Files()[1].path;
    fs::create_directories(m_root / "folder.xml");
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        struct Case {
            const char* what;
            fs::path path;
            bool read;
        };
        const Case cases[] = {
            { "a FIFO that nobody reads", fifo, false },
            { "a FIFO that is read", fifo, true },
            { "a link to a device", zero, false },
            { "a folder", m_root / "folder.xml", false },
        };
        std::string wrong;
        for (const Case& test : cases) {
            const int reader = test.read ? open(test.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            platform::ReplacingFile file;
            SetLastError(0);
            if (file.Open(test.path.string()) || GetLastError() != ERROR_ACCESS_DENIED)
                wrong += std::string(test.what) + " is taken\n";
            if (reader >= 0)
                close(reader);
        }
        return wrong;
    });
    ASSERT_TRUE(answer) << "a refusal waited";
    EXPECT_EQ(*answer, "");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(zero));
    EXPECT_TRUE(fs::is_empty(m_root / "folder.xml"));
    EXPECT_EQ(Others({ "hostile", "folder.xml" }), std::vector<std::string> {});
}

// A write that fails part way, or a program ended before the file was put in place, leaves the old file whole.
TEST_F(ReplacingFileTest, AFileNotCompletedLeavesTheOldOneWhole)
{
    const std::string old = "<old contents/>";
    const std::string large(1 << 20, 'n');
    struct Case {
        const char* what;
        std::function<void(platform::ReplacingFile& file)> stop;
        bool killed;
    };
    const Case cases[] = {
        { "a write the disk refuses",
            [&](platform::ReplacingFile& file) {
                // A file-size limit stands for a full disk, and binds root too.
                signal(SIGXFSZ, SIG_IGN);
                const rlimit tiny { 4096, 4096 };
                setrlimit(RLIMIT_FSIZE, &tiny);
                if (file.Write(large))
                    _exit(1);
            },
            false },
        { "a program killed before the file was in place",
            [&](platform::ReplacingFile& file) {
                if (file.Write(large))
                    raise(SIGKILL);
            },
            true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::ofstream(m_root / "profile.xml") << old;
        const std::optional<std::string> answer
            = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
                  platform::ReplacingFile file;
                  if (!file.Open((m_root / "profile.xml").string()))
                      return std::string("not opened");
                  test.stop(file);
                  return std::string();
              });
        EXPECT_EQ(answer, test.killed ? std::nullopt : std::optional<std::string>(""));
        EXPECT_EQ(Read(m_root / "profile.xml"), old);
        // Only a kill leaves its hidden temporary file behind.
        EXPECT_EQ(Others({ "profile.xml" }).size(), test.killed ? 1u : 0u);
        for (const std::string& name : Others({ "profile.xml" }))
            fs::remove(m_root / name);
    }
}

}
