#include "platform/files/ReplacingFile.h"

#include "platform/base/WinError.h"
#include "platform/files/tests/HostileFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <sys/sysmacros.h>
#include <thread>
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
// permissions, a new one gets what the umask leaves, and nothing else stays in the folder. The umask is a strict one,
// so that a replaced file made under it would lose the permissions it had.
TEST_F(ReplacingFileTest, TheFileIsReplacedWholeWithItsPermissions)
{
    const mode_t mask = umask(077);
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
        { "a new file", "new.xml", "new.xml", fs::perms::owner_read | fs::perms::owner_write },
        { "a link to a file", "link.xml", "linked.xml", static_cast<fs::perms>(0664) },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (std::string(test.path) == "link.xml")
            fs::permissions(m_root / "linked.xml", test.permissions);
        EXPECT_TRUE(WriteWhole(m_root / test.path, "<new/>"));
        EXPECT_EQ(Read(m_root / test.written), "<new/>");
        EXPECT_EQ(Permissions(m_root / test.written), test.permissions);
    }
    umask(mask);
    EXPECT_TRUE(fs::is_symlink(m_root / "link.xml")) << "the link stays a link";
    EXPECT_EQ(Others({ "kept.xml", "new.xml", "linked.xml", "link.xml" }), std::vector<std::string> {});
}

// Names up to the system's limit of 255 bytes take their new bytes as any other, however their temporary name is
// made, and leave nothing beside them.
TEST_F(ReplacingFileTest, ANameAsLongAsTheSystemAllowsIsReplaced)
{
    std::string accented;
    while (accented.size() < 254)
        accented += "\xc3\xa9";
    const std::string names[] = { std::string(240, 'n') + ".xml", std::string(246, 'n') + ".xml",
        std::string(251, 'n') + ".xml", accented + "x" };
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        ASSERT_EQ(name.size() <= 255, true);
        EXPECT_TRUE(WriteWhole(m_root / name, "<first/>")) << "a new file";
        EXPECT_TRUE(WriteWhole(m_root / name, "<second/>")) << "the file replaced";
        EXPECT_EQ(Read(m_root / name), "<second/>");
    }
    EXPECT_EQ(Others(std::vector<std::string>(std::begin(names), std::end(names))), std::vector<std::string> {});
}

// Another process turns a link back and forth between a regular file and a FIFO (or a device) while exports to the
// link run: each export replaces the regular file or is refused, and the other stays what it was.
TEST_F(ReplacingFileTest, ALinkTurnedAboutDuringExportsNeverHasItsOtherFileReplaced)
{
    struct Case {
        const char* what;
        const char* name;
        std::function<bool(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    };
    const Case cases[] = {
        { "a FIFO", "fifo.xml", [](const fs::path& path) { return mkfifo(path.c_str(), 0600) == 0; },
            [](const fs::path& path) { return fs::is_fifo(path); } },
        // Where the system lets the test make one.
        { "a device", "null.xml",
            [](const fs::path& path) { return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
            [](const fs::path& path) { return fs::is_character_file(path); } },
    };
    constexpr int kRounds = 1000;
    const fs::path regular = m_root / "regular.xml";
    const fs::path link = m_root / "link.xml";
    const fs::path staged = m_root / "staged.xml";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const fs::path other = m_root / test.name;
        if (!test.make(other))
            continue;
        std::ofstream(regular) << "old";
        fs::create_symlink(regular, link);
        fs::create_symlink(other, staged);
        std::atomic<bool> done { false };
        // Each exchange of the two links turns the one the exports use.
        std::thread turner([&] {
            while (!done && renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) { }
        });
        int replaced = 0;
        for (int round = 0; round < kRounds && test.unchanged(other); ++round) {
            platform::ReplacingFile file;
            SetLastError(0);
            if (file.Open(link.string()) && file.Write("<new/>") && file.Commit())
                ++replaced;
            else
                EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        }
        done = true;
        turner.join();
        EXPECT_TRUE(test.unchanged(other)) << "replaced by a regular file";
        EXPECT_GT(replaced, 0) << "no export reached the regular file";
        EXPECT_EQ(Read(regular), replaced > 0 ? "<new/>" : "old");
        EXPECT_EQ(Others({ "regular.xml", "link.xml", "staged.xml", test.name }), std::vector<std::string> {});
        fs::remove(link);
        fs::remove(staged);
        fs::remove(other);
    }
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

// A write or a flush that fails part way, or a program ended before the file was put in place, leaves the old file
// whole, and nothing of the new one in the folder.
TEST_F(ReplacingFileTest, AFileNotCompletedLeavesTheOldOneWhole)
{
    const std::string old = "<old contents/>";
    const std::string large(1 << 20, 'n');
    struct Case {
        const char* what;
        platform::ReplacingFile::SyncCall sync;
        // The rest of the export, after the file was opened: what went wrong, empty when the export failed.
        std::function<std::string(platform::ReplacingFile& file)> finish;
        bool killed;
    };
    const Case cases[] = {
        { "a write the disk refuses", nullptr,
            [&](platform::ReplacingFile& file) {
                // A file-size limit stands for a full disk, and binds root too.
                signal(SIGXFSZ, SIG_IGN);
                const rlimit tiny { 4096, 4096 };
                setrlimit(RLIMIT_FSIZE, &tiny);
                return file.Write(large) ? std::string("written") : std::string();
            },
            false },
        { "a flush the disk refuses",
            [](int) {
                errno = EIO;
                return -1;
            },
            [&](platform::ReplacingFile& file) {
                if (!file.Write(large))
                    return std::string("not written");
                return file.Commit() ? std::string("told as done") : std::string();
            },
            false },
        { "a program killed before the file was in place", nullptr,
            [&](platform::ReplacingFile& file) {
                if (file.Write(large))
                    raise(SIGKILL);
                return std::string("not written");
            },
            true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::ofstream(m_root / "profile.xml") << old;
        const std::optional<std::string> answer
            = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
                  platform::ReplacingFile file(test.sync);
                  if (!file.Open((m_root / "profile.xml").string()))
                      return std::string("not opened");
                  return test.finish(file);
              });
        EXPECT_EQ(answer, test.killed ? std::nullopt : std::optional<std::string>(""));
        EXPECT_TRUE(Read(m_root / "profile.xml") == old) << "the old file was not kept whole";
        EXPECT_EQ(Others({ "profile.xml" }), std::vector<std::string> {});
        for (const std::string& name : Others({ "profile.xml" }))
            fs::remove(m_root / name);
    }
}

}
