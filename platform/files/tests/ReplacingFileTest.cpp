#include "platform/files/ReplacingFile.h"

#include "platform/base/WinError.h"
#include "platform/files/tests/FuseImage.h"
#include "platform/files/tests/HostileFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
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
using Step = platform::ReplacingFile::Step;

constexpr Step kSteps[] = { Step::OpenUnnamed, Step::OpenNamed, Step::CopyMode, Step::Write, Step::Sync, Step::Link,
    Step::Close, Step::Rename };

const char* Describe(Step step)
{
    switch (step) {
    case Step::OpenUnnamed:
        return "the unnamed file's open";
    case Step::OpenNamed:
        return "the hidden file's open";
    case Step::CopyMode:
        return "the copy of the permissions";
    case Step::Write:
        return "the write";
    case Step::Sync:
        return "the flush";
    case Step::Link:
        return "the link";
    case Step::Close:
        return "the close";
    case Step::Rename:
        break;
    }
    return "the rename";
}

// Both ways a file is written: without a name until it is complete, and, where the file system has no such files,
// under a hidden name.
struct Way {
    const char* what;
    platform::ReplacingFile::Fault fault;
};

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
    std::vector<std::string> Others(const std::vector<std::string>& known) const { return Others(m_root, known); }

    static std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& known)
    {
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    static BOOL WriteWhole(const fs::path& path, const std::string& bytes, platform::ReplacingFile::Fault fault = {})
    {
        platform::ReplacingFile file(std::move(fault));
        return file.Open(path.string()) && file.Write(bytes) && file.Commit();
    }

    // An export in a process of its own that is killed as it comes to the step: true when it was killed there.
    static bool KilledAt(
        const fs::path& path, const std::string& bytes, Step step, platform::ReplacingFile::Fault fault)
    {
        const std::optional<std::string> answer
            = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
                  WriteWhole(path, bytes, [&](Step reached) {
                      if (reached == step)
                          raise(SIGKILL);
                      return fault ? fault(reached) : 0;
                  });
                  return std::string("not killed");
              });
        return !answer;
    }

    // Every file system here has files without a name; this one stands for one that has none (FUSE, NFS).
    static int NoUnnamedFiles(Step step) { return step == Step::OpenUnnamed ? EOPNOTSUPP : 0; }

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
        platform::ReplacingFile::Fault fault;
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
            [](platform::ReplacingFile::Step step) { return step == platform::ReplacingFile::Step::Sync ? EIO : 0; },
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
                  platform::ReplacingFile file(test.fault);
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

// Something else put at the name between the check and the commit stays there: the commit is refused, whether the
// checked file was moved away or deleted (the system may then give its number to what is made next), and nothing is
// left beside it.
TEST_F(ReplacingFileTest, SomethingPutAtTheNameSinceItWasCheckedIsNeverReplaced)
{
    const fs::path file = m_root / "profile.xml";
    const fs::path aside = m_root / "moved.xml";
    struct Case {
        const char* what;
        bool existed;
        std::function<void()> change;
        std::function<bool()> unchanged;
        DWORD error;
    };
    const auto fifo = [&] { return mkfifo(file.c_str(), 0600) == 0; };
    const auto isFifo = [&] { return fs::is_fifo(file); };
    const auto isTheirs = [&] { return fs::is_regular_file(fs::symlink_status(file)) && Read(file) == "theirs"; };
    const Case cases[] = {
        { "the file moved away and a FIFO made", true, [&] { fs::rename(file, aside), fifo(); }, isFifo,
            ERROR_ACCESS_DENIED },
        { "the file deleted and a FIFO made", true, [&] { fs::remove(file), fifo(); }, isFifo, ERROR_ACCESS_DENIED },
        { "the file deleted and another made", true, [&] { fs::remove(file), std::ofstream(file) << "theirs"; },
            isTheirs, ERROR_ACCESS_DENIED },
        { "the file moved away and another moved in", true,
            [&] {
                fs::rename(file, aside);
                std::ofstream(m_root / "theirs.xml") << "theirs";
                fs::rename(m_root / "theirs.xml", file);
            },
            isTheirs, ERROR_ACCESS_DENIED },
        { "a FIFO made at a new file's name", false, [&] { fifo(); }, isFifo, ERROR_ALREADY_EXISTS },
    };
    const Way ways[] = { { "without a name", {} }, { "under a hidden name", NoUnnamedFiles } };
    for (const Way& way : ways) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.what) + ", " + way.what);
            if (test.existed)
                std::ofstream(file) << "old";
            platform::ReplacingFile export_(way.fault);
            ASSERT_TRUE(export_.Open(file.string()) && export_.Write("<new/>"));
            test.change();
            SetLastError(0);
            EXPECT_FALSE(export_.Commit());
            EXPECT_EQ(GetLastError(), test.error);
            EXPECT_TRUE(test.unchanged()) << "replaced";
            EXPECT_EQ(Others({ "profile.xml", "moved.xml" }), std::vector<std::string> {});
            fs::remove(file);
            fs::remove(aside);
        }
    }
}

// An export killed at any of its steps leaves the old file whole or the new one in its place; a hidden file it left
// beside them goes with the next export into the folder, of any file.
TEST_F(ReplacingFileTest, WhatAKilledExportLeftGoesWithTheNextExport)
{
    const fs::path file = m_root / "out.xml";
    const std::string old = "<old/>";
    const std::string large = "<new>" + std::string(1 << 20, 'n') + "</new>";
    const Way ways[] = { { "without a name", {} }, { "under a hidden name", NoUnnamedFiles } };
    for (const Way& way : ways) {
        int leftBehind = 0;
        for (const Step step : kSteps) {
            SCOPED_TRACE(std::string(Describe(step)) + ", " + way.what);
            std::ofstream(file) << old;
            if (!KilledAt(file, large, step, way.fault))
                continue;
            const std::string kept = Read(file);
            EXPECT_TRUE(kept == old || kept == large) << "neither file whole: " << kept.size() << " bytes";
            leftBehind += !Others({ "out.xml" }).empty();
            EXPECT_TRUE(WriteWhole(m_root / "other.xml", "<other/>"));
            EXPECT_EQ(Others({ "out.xml", "other.xml" }), std::vector<std::string> {});
            for (const std::string& name : Others({ "out.xml", "other.xml" }))
                fs::remove(m_root / name);
        }
        EXPECT_GT(leftBehind, 0) << "no kill left a hidden file to remove";
    }
}

// A hidden file that an export is writing is not taken for what a killed export left, whether it is written under
// its hidden name or, made without a name, was linked there and waits for its rename; nor is any file of another
// program, of the shape other programs give theirs or of one near the program's own.
TEST_F(ReplacingFileTest, OnlyWhatNoExportHoldsIsRemoved)
{
    const fs::path file = m_root / "out.xml";
    const std::string mark = ".vextor-tmp-";
    const std::vector<std::string> theirs
        = { ".notes.txt.tmp-CCCCCC", ".out.xml.tmp-CCCCCC", ".out.xml" + mark + "short", ".out.xml" + mark + "AB#DEF",
              "out.xml" + mark + "ABCDEF", ".out.xml" + mark + "ABCDEF.xml" };
    const std::string folder = ".folder" + mark + "ABCDEF";
    const std::string fifo = ".pipe.xml" + mark + "ABCDEF";
    const std::string otherUsers = ".user.xml" + mark + "ABCDEF";
    for (const bool named : { true, false }) {
        SCOPED_TRACE(named ? "written under its hidden name" : "linked from a file without a name");
        for (const std::string& name : theirs)
            std::ofstream(m_root / name) << "theirs";
        fs::create_directory(m_root / folder);
        ASSERT_EQ(mkfifo((m_root / fifo).c_str(), 0600), 0);
        // Where the test may give a file to another user.
        std::ofstream(m_root / otherUsers) << "theirs";
        if (chown((m_root / otherUsers).c_str(), 65534, 65534) != 0)
            fs::remove(m_root / otherUsers);
        std::vector<std::string> known = theirs;
        known.insert(known.end(), { "out.xml", "other.xml", folder, fifo });
        if (fs::exists(m_root / otherUsers))
            known.push_back(otherUsers);

        bool linked = false;
        BOOL next = FALSE;
        const auto nextExport = [&] { next = WriteWhole(m_root / "other.xml", "<other/>"); };
        platform::ReplacingFile running([&](Step step) {
            if (step == Step::OpenUnnamed && named)
                return EOPNOTSUPP;
            linked = linked || step == Step::Link;
            // The next export starts as this one comes to put its file in place.
            if (step == Step::Rename && !named)
                nextExport();
            return 0;
        });
        ASSERT_TRUE(running.Open(file.string()) && running.Write("<running/>"));
        if (named) {
            ASSERT_EQ(Others(known).size(), 1u) << "the running export's hidden file";
            nextExport();
        }
        EXPECT_TRUE(running.Commit()) << "the running export lost its file";
        EXPECT_EQ(linked, !named) << "the way the file was written";
        EXPECT_TRUE(next) << "the next export";
        EXPECT_EQ(Read(file), "<running/>");
        EXPECT_EQ(Others(known), std::vector<std::string> {});
        for (const std::string& name : theirs)
            EXPECT_EQ(Read(m_root / name), "theirs") << name;
        fs::remove_all(m_root);
        fs::create_directory(m_root);
    }
}

// Each step that fails fails the file with its own reason and leaves the old file whole and nothing beside it;
// only the copy of the permissions, which some file systems cannot take, lets the file go on without them.
TEST_F(ReplacingFileTest, EachFailingStepIsToldWithItsReasonAndLeavesTheOldFileWhole)
{
    const fs::path file = m_root / "out.xml";
    const Way ways[] = { { "without a name", {} }, { "under a hidden name", NoUnnamedFiles } };
    for (const Way& way : ways) {
        for (const Step step : kSteps) {
            for (const int error : { EIO, ENOSYS }) {
                SCOPED_TRACE(std::string(Describe(step)) + " failing with " + std::to_string(error) + ", " + way.what);
                std::ofstream(file) << "<old/>";
                bool reached = false;
                SetLastError(0);
                const BOOL written = WriteWhole(file, "<new/>", [&](Step at) {
                    if (at != step)
                        return way.fault ? way.fault(at) : 0;
                    reached = true;
                    return error;
                });
                if (!reached)
                    continue;
                if (step == Step::CopyMode) {
                    EXPECT_TRUE(written);
                    EXPECT_EQ(Read(file), "<new/>");
                } else {
                    EXPECT_FALSE(written);
                    EXPECT_EQ(GetLastError(), ErrorFromErrno(error));
                    EXPECT_EQ(Read(file), "<old/>");
                }
                EXPECT_EQ(Others({ "out.xml" }), std::vector<std::string> {});
            }
        }
    }
}

// The file systems of USB sticks, through FUSE: neither unnamed files nor, on FAT and exFAT, file modes. An export
// replaces an earlier one there, and what a killed export left goes with the next one.
TEST_F(ReplacingFileTest, AnExportReplacesAnEarlierOneOnAUsbStickAndLeavesNothingThere)
{
    using testing_support::FuseImage;
    constexpr std::chrono::seconds kDriverLetsGo { 10 };
    constexpr std::chrono::milliseconds kDriverPoll { 10 };
    for (const FuseImage::Kind kind : { FuseImage::Kind::Fat, FuseImage::Kind::ExFat, FuseImage::Kind::Ntfs }) {
        SCOPED_TRACE(FuseImage::Describe(kind));
        const fs::path folder = m_root / FuseImage::Describe(kind);
        fs::create_directories(folder);
        const std::optional<std::string> answer = testing_support::RunInChildWithin(std::chrono::seconds(120), [&] {
            const FuseImage stick(kind, folder);
            if (!stick.Problem().empty())
                return stick.Problem();
            const fs::path file = stick.Root() / "profile.xml";
            std::string wrong;
            if (!WriteWhole(file, "<first/>") || !WriteWhole(file, "<second/>"))
                wrong += "an export failed with error " + std::to_string(GetLastError()) + "\n";
            if (Read(file) != "<second/>")
                wrong += "the file holds " + Read(file) + "\n";
            if (!KilledAt(file, "<third/>", Step::Rename, {}))
                wrong += "the export was not killed before its rename\n";
            if (Others(stick.Root(), { "profile.xml" }).empty())
                wrong += "the killed export left nothing: files without a name were made\n";
            if (!WriteWhole(stick.Root() / "macro.xml", "<macro/>"))
                wrong += "the next export failed with error " + std::to_string(GetLastError()) + "\n";
            // The driver hears that the killed export's file was closed a moment after the kill: a removal before
            // then shows as a hidden name of the driver's until it does.
            std::vector<std::string> left;
            const auto deadline = std::chrono::steady_clock::now() + kDriverLetsGo;
            while (!(left = Others(stick.Root(), { "profile.xml", "macro.xml" })).empty()
                && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(kDriverPoll);
            for (const std::string& name : left)
                wrong += name + " is left\n";
            if (Read(file) != "<second/>")
                wrong += "the killed export changed the file\n";
            return wrong;
        });
        ASSERT_TRUE(answer) << "the exports or the mount did not end in time";
        EXPECT_EQ(*answer, "");
    }
}

}
