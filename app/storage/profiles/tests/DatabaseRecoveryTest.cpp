// A model's database as the program opens it (DefaultProfiles::OpenDatabase) when its first start is cut
// short, its file is damaged, its folder cannot be written or the disk fills up: the next start always finds
// the whole default set, and every problem is reported.
#include "app/storage/profiles/tests/CurrentProfile.h"
#include "app/storage/profiles/tests/ProfileStoreFixture.h"
#include "platform/base/tests/HelperProcess.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How a start in a child process went, told by its exit code.
constexpr int ChildOpened = 0;
constexpr int ChildReportedProblem = 1;
constexpr int ChildFailedSilently = 2;
constexpr uid_t NobodyUser = 65534;

class DatabaseRecoveryTest : public ProfileStoreFixture {
protected:
    void SetUp() override
    {
        m_database.m_db.Close();
        m_reference = m_root + "/reference";
        std::filesystem::create_directories(m_reference + "/db");
        ProfileDatabase reference;
        ASSERT_TRUE(
            DefaultProfiles::OpenDatabase(reference, Folder(m_reference), L"v1", 0, L"Profile", SampleModelDefaults()));
        m_whole = Dump(m_reference + "/db/v1_data1.db");
        ASSERT_NE(m_whole.find("4|Profile 4|0||0"), std::string::npos);
    }

    static CString Folder(const std::string& path) { return CString(platform::FromUtf8(path + "/").c_str()); }

    // A start of the program on the fixture's data folder, or on another.
    bool Start(ProfileDatabase& database, const CString& dataFolder = {})
    {
        return DefaultProfiles::OpenDatabase(
            database, dataFolder.IsEmpty() ? PathOf("") : dataFolder, L"v1", 0, L"Profile", SampleModelDefaults());
    }

    // A start in a child process, prepared by setup; its exit code says how it went.
    pid_t StartChild(const std::function<void()>& setup = {})
    {
        const pid_t child = testing_support::ForkHelper();
        if (child == 0) {
            if (setup)
                setup();
            ProfileDatabase database;
            const bool opened = Start(database);
            _exit(opened ? ChildOpened : database.OpenProblem().Ok() ? ChildFailedSilently : ChildReportedProblem);
        }
        return child;
    }

    // The exit code of the child, or -1 when a signal ended it.
    static int Wait(pid_t child)
    {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs the work in a child process with the database folder made read-only, as an ordinary user whom the mode
    // binds (root drops to nobody); the child's exit code is the work's, and told is what the work told.
    int RunInReadOnlyFolder(const std::function<int(ProfileDatabase& database, std::string& told)>& work,
        std::string& told)
    {
        int report[2];
        if (pipe(report) != 0)
            return -1;
        const pid_t child = testing_support::ForkHelper();
        if (child == 0) {
            chmod((m_root + "/db").c_str(), 0555);
            if (geteuid() == 0 && (setgid(NobodyUser) != 0 || setuid(NobodyUser) != 0))
                _exit(ChildFailedSilently);
            ProfileDatabase database;
            std::string message;
            const int outcome = work(database, message);
            (void)!write(report[1], message.data(), message.size());
            _exit(outcome);
        }
        close(report[1]);
        char buffer[512];
        for (ssize_t count; (count = read(report[0], buffer, sizeof buffer)) > 0;)
            told.append(buffer, static_cast<size_t>(count));
        close(report[0]);
        const int outcome = Wait(child);
        chmod((m_root + "/db").c_str(), 0755);
        return outcome;
    }

    void ResetDataFolder()
    {
        std::filesystem::remove_all(m_root + "/db");
        std::filesystem::create_directories(m_root + "/db");
    }

    std::vector<std::string> AsideFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_root + "/db")) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
                names.push_back(entry.path().string());
        }
        return names;
    }

    std::string m_reference;
    std::string m_whole;
};

TEST_F(DatabaseRecoveryTest, AFileThatIsNoSoundDatabaseIsMovedAsideAndTheDefaultsTakeItsPlace)
{
    std::string sound;
    {
        std::ifstream file(m_reference + "/db/v1_data1.db", std::ios::binary);
        sound.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(sound.size(), 8192u);
    std::mt19937 random(25);
    std::string noise(sound.size(), '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    // Every page after the first gets a page type that no page has.
    std::string torn = sound;
    for (size_t at = 4096; at < torn.size(); at += 4096)
        torn[at] = 0x55;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "cut in half", sound.substr(0, sound.size() / 2) },
        { "cut after its header", sound.substr(0, 100) },
        { "zeroed", std::string(sound.size(), '\0') },
        { "random bytes", noise },
        { "pages overwritten", torn },
        { "a text file", "These are not the settings.\n" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ResetDataFolder();
        Write("db/v1_data1.db", test.bytes);
        ProfileDatabase database;
        ASSERT_TRUE(Start(database));
        const DatabaseProblem problem = database.OpenProblem();
        EXPECT_EQ(problem.kind, DatabaseProblem::Kind::MovedAside);
        EXPECT_NE(problem.Message().Find(PathOf("db/v1_data1.db")), -1) << "the file is named";
        const std::vector<std::string> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        const std::string asideName = std::filesystem::path(aside[0]).filename().string();
        EXPECT_NE(problem.Message().Find(CString(platform::FromUtf8(asideName).c_str())), -1) << "and where it went";
        EXPECT_EQ(problem.asidePath, CString(platform::FromUtf8(aside[0]).c_str()));
        EXPECT_EQ(Read(aside[0].substr(m_root.size() + 1)), test.bytes) << "kept as it was";
        EXPECT_EQ(Dump(DatabaseFile()), m_whole);

        ProfileDatabase next;
        ASSERT_TRUE(Start(next));
        EXPECT_TRUE(next.OpenProblem().Ok()) << "told once";
        EXPECT_EQ(AsideFiles().size(), 1u);
    }

    ResetDataFolder();
    Write("db/v1_data1.db", "");
    ProfileDatabase database;
    ASSERT_TRUE(Start(database));
    EXPECT_TRUE(database.OpenProblem().Ok()) << "an empty file is a database without tables";
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(Dump(DatabaseFile()), m_whole);
}

// A kill at any moment of the first start, mostly while the database is made: the next start finds the whole
// default set, never a part of it, and sees no damage in what a kill left. Each start is killed by a timer of its
// own, so that a batch of them runs at once.
TEST_F(DatabaseRecoveryTest, AFirstStartKilledAtAnyMomentLeavesTheNextStartTheWholeDefaultSet)
{
    constexpr int Runs = 100;
    constexpr int Batch = 10;
    constexpr std::chrono::microseconds FirstMoments = std::chrono::milliseconds(60);
    ResetDataFolder();
    const Clock::time_point begun = Clock::now();
    ProfileDatabase timed;
    ASSERT_TRUE(Start(timed));
    const auto firstStart = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);
    const auto window = std::min(firstStart * 3 / 2, FirstMoments);

    std::mt19937 random(25);
    int cutShort = 0;
    for (int first = 0; first < Runs; first += Batch) {
        std::vector<pid_t> children;
        for (int run = first; run < first + Batch; ++run) {
            const std::string folder = m_root + "/run" + std::to_string(run - first);
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder + "/db");
            // Most kills fall within the time a whole first start takes, the rest anywhere in its first 60 ms.
            const auto limit = run % 5 == 4 ? FirstMoments : window;
            const long delay = static_cast<long>(random() % static_cast<unsigned>(limit.count() + 1));
            const pid_t child = testing_support::ForkHelper();
            if (child == 0) {
                sigevent event {};
                event.sigev_notify = SIGEV_SIGNAL;
                event.sigev_signo = SIGKILL;
                timer_t timer;
                itimerspec moment {};
                moment.it_value.tv_sec = delay / 1000000;
                moment.it_value.tv_nsec = std::max(delay % 1000000, 1L) * 1000;
                if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 || timer_settime(timer, 0, &moment, nullptr))
                    _exit(ChildFailedSilently);
                ProfileDatabase database;
                _exit(Start(database, Folder(folder)) ? ChildOpened : ChildReportedProblem);
            }
            children.push_back(child);
        }
        for (pid_t child : children) {
            const int outcome = Wait(child);
            EXPECT_TRUE(outcome == -1 || outcome == ChildOpened) << outcome;
            cutShort += outcome == -1 ? 1 : 0;
        }
        for (int run = first; run < first + Batch; ++run) {
            SCOPED_TRACE(run);
            const std::string folder = m_root + "/run" + std::to_string(run - first);
            const std::string file = folder + "/db/v1_data1.db";
            ProfileDatabase next;
            ASSERT_TRUE(Start(next, Folder(folder)));
            EXPECT_TRUE(next.OpenProblem().Ok()) << next.OpenProblem().Message().GetString();
            ASSERT_EQ(Dump(file), m_whole);
        }
    }
    EXPECT_GT(cutShort, Runs / 4) << "the kills fell while the first starts were at work";
}

// The file-size limit stands for a full disk: whatever point the writing reaches, the start reports the
// problem, and the next start with room finds the whole default set.
TEST_F(DatabaseRecoveryTest, AFullDiskWhileTheDefaultsAreWrittenLosesNothingAndIsReported)
{
    std::set<int> outcomes;
    // The whole database takes some 80 KB.
    for (rlim_t limit : { 0, 8192, 32768, 65536, 1 << 20 }) {
        SCOPED_TRACE(limit);
        ResetDataFolder();
        const int outcome = Wait(StartChild([limit] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size { limit, limit };
            setrlimit(RLIMIT_FSIZE, &size);
        }));
        EXPECT_NE(outcome, ChildFailedSilently);
        EXPECT_NE(outcome, -1);
        outcomes.insert(outcome);
        if (outcome == ChildOpened) {
            EXPECT_EQ(Dump(DatabaseFile()), m_whole);
        }

        ProfileDatabase next;
        ASSERT_TRUE(Start(next));
        EXPECT_TRUE(next.OpenProblem().Ok());
        EXPECT_EQ(Dump(DatabaseFile()), m_whole);
    }
    EXPECT_EQ(outcomes, (std::set<int> { ChildOpened, ChildReportedProblem })) << "some limits were too small";
}

// The folder is made read-only and, for root, the start runs as an ordinary user, whom the mode binds.
TEST_F(DatabaseRecoveryTest, AReadOnlyDataFolderIsReportedAndWhatItHoldsIsStillRead)
{
    chmod(m_root.c_str(), 0755);
    const std::string folder = m_root + "/db";
    for (const bool databaseExists : { false, true }) {
        SCOPED_TRACE(databaseExists ? "a whole database" : "no database yet");
        ResetDataFolder();
        if (databaseExists) {
            ProfileDatabase first;
            ASSERT_TRUE(Start(first));
            chmod(DatabaseFile().c_str(), 0644);
        }
        const std::string before = Dump(DatabaseFile());

        std::string told;
        const int outcome = RunInReadOnlyFolder(
            [this](ProfileDatabase& database, std::string& message) {
                const bool opened = Start(database);
                const DatabaseProblem problem = database.OpenProblem();
                message = platform::ToUtf8(problem.Message().GetString()) + "\n"
                    + std::to_string(profiletest::CurrentProfile(database));
                return opened                                                       ? ChildOpened
                    : problem.kind == DatabaseProblem::Kind::FolderNotWritable ? ChildReportedProblem
                                                                               : ChildFailedSilently;
            },
            told);
        EXPECT_EQ(outcome, ChildReportedProblem);
        EXPECT_NE(told.find("cannot be written"), std::string::npos) << told;
        EXPECT_NE(told.find(folder), std::string::npos) << told;
        EXPECT_TRUE(told.ends_with(databaseExists ? "\n1" : "\n0")) << "the settings are still read: " << told;
        EXPECT_EQ(Dump(DatabaseFile()), before) << "nothing changed";
    }
}

// A whole database the user may write, in a folder that takes no new file: a change fails for the journal SQLite makes
// beside the file, and is told so, although the file is there. For root, the change runs as an ordinary user.
TEST_F(DatabaseRecoveryTest, AChangeWhoseJournalTheFolderRefusesIsToldAsSuch)
{
    chmod(m_root.c_str(), 0755);
    {
        ProfileDatabase first;
        ASSERT_TRUE(Start(first));
    }
    chmod(DatabaseFile().c_str(), 0666);
    const std::string before = Dump(DatabaseFile());
    std::string told;
    const int outcome = RunInReadOnlyFolder(
        [this](ProfileDatabase& database, std::string& message) {
            Start(database);
            const bool changed = database.SetConfig(1, L"report_rate", L"7");
            const DatabaseProblem problem = database.TakeWriteProblem();
            message = platform::ToUtf8(problem.Message().GetString());
            return !changed && problem.kind == DatabaseProblem::Kind::JournalNotMade ? ChildReportedProblem
                                                                                      : ChildFailedSilently;
        },
        told);
    EXPECT_EQ(outcome, ChildReportedProblem) << told;
    EXPECT_EQ(told,
        "The journal of the profile database " + DatabaseFile()
            + " could not be made in its folder (Access is denied). Changes of the settings will not be kept.");
    EXPECT_EQ(Dump(DatabaseFile()), before) << "nothing changed";
}

}
