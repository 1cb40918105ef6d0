#include "DatabaseFixture.h"

#include "app/storage/database/ProfileSchema.h"
#include "app/storage/database/Utf8Text.h"
#include "platform/base/tests/HelperProcess.h"
#include "platform/files/tests/UnwritableFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using ProfileDatabaseTest = DatabaseFixture;

TEST_F(ProfileDatabaseTest, SchemaStatementsHaveTheirExactLengths)
{
    // The file's own statements, then the index of the key lookups, the record of what the mouse still lacks and the
    // macros mended and not yet told.
    const size_t lengths[] = { 133, 145, 66, 296, 63, 142, 71, 184, 65, 195, 71, 476, 63, 171, 73, 91, 85, 169 };
    const auto& statements = ProfileSchemaStatements();
    ASSERT_EQ(statements.size(), std::size(lengths));
    for (size_t i = 0; i < statements.size(); ++i) {
        EXPECT_EQ(statements[i].size(), lengths[i]) << "statement " << i + 1;
        EXPECT_EQ(statements[i].find('\n'), std::string::npos);
    }
}

TEST_F(ProfileDatabaseTest, FirstOpenCreatesTenTablesAndEightIndexes)
{
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    EXPECT_TRUE(db.m_opened);
    EXPECT_EQ(db.m_path, FilePath("M1"));
    EXPECT_TRUE(std::filesystem::exists(FilePath("M1")));

    auto tables = Query(
        "M1", "SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence' ORDER BY name");
    EXPECT_EQ(tables,
        (std::vector<std::string> { "t_configdata", "t_key_light_data", "t_key_macro_data", "t_key_otherdata",
            "t_light_data", "t_macro_data", "t_macrorecord", "t_mouse_pending", "t_profile_data",
            "t_untold_macro_mends" }));
    auto indexes = Query("M1", "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name");
    EXPECT_EQ(indexes,
        (std::vector<std::string> { "keyindex", "keylightindex", "keyprofileindex", "lightindex", "macroidindex",
            "macrorecordindex", "otheridindex", "profileindex" }));

    // SQLite keeps each statement's text without its IF NOT EXISTS clause.
    auto stored = Query("M1", "SELECT sql FROM sqlite_master WHERE name != 'sqlite_sequence' ORDER BY rowid");
    ASSERT_EQ(stored.size(), 18u);
    for (size_t i = 0; i < stored.size(); ++i) {
        std::string expected = ProfileSchemaStatements()[i];
        expected.erase(expected.find(" IF NOT EXISTS"), 14);
        EXPECT_EQ(stored[i], expected) << "statement " << i + 1;
    }
}

// A complete file is opened as it is; what is missing of the schema is made again before use.
TEST_F(ProfileDatabaseTest, SecondStartRunsNoCreateUnlessSomethingIsMissing)
{
    {
        ProfileDatabase first;
        ASSERT_TRUE(first.Open(m_dataFolder, L"M1"));
    }
    const std::vector<std::string> version = Query("M1", "PRAGMA schema_version");
    {
        ProfileDatabase second;
        ASSERT_TRUE(second.Open(m_dataFolder, L"M1"));
        EXPECT_TRUE(second.OpenProblem().Ok());
        EXPECT_EQ(Query("M1", "PRAGMA schema_version"), version) << "no CREATE ran";
        ASSERT_EQ(second.m_db.Execute("DROP INDEX keyindex; DROP TABLE t_macro_data", nullptr, nullptr), 0);
    }
    ProfileDatabase third;
    ASSERT_TRUE(third.Open(m_dataFolder, L"M1"));
    EXPECT_EQ(Query("M1", "SELECT name FROM sqlite_master WHERE name IN ('keyindex', 't_macro_data') ORDER BY name"),
        (std::vector<std::string> { "keyindex", "t_macro_data" }));
}

// The tables and what the completion adds come into being together, or not at all.
TEST_F(ProfileDatabaseTest, AFailedCompletionLeavesNoTable)
{
    ProfileDatabase db;
    EXPECT_FALSE(db.Open(m_dataFolder, L"M1", [&db] { return db.AddMacro(CString(L"made")) > 0 && false; }));
    EXPECT_EQ(db.OpenProblem().kind, DatabaseProblem::Kind::NotWritten);
    EXPECT_TRUE(Query("M1", "SELECT name FROM sqlite_master").empty());

    ProfileDatabase again;
    ASSERT_TRUE(again.Open(m_dataFolder, L"M1", [&again] { return again.AddMacro(CString(L"made")) > 0; }));
    EXPECT_TRUE(again.OpenProblem().Ok());
    EXPECT_EQ(Query("M1", "SELECT name FROM t_macro_data"), std::vector<std::string> { "made" });
}

TEST_F(ProfileDatabaseTest, OpenWhileConnectedKeepsTheConnection)
{
    {
        ProfileDatabase other;
        ASSERT_TRUE(other.Open(m_dataFolder, L"M2"));
    }
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    EXPECT_TRUE(db.Open(m_dataFolder, L"M2"));
    EXPECT_GT(db.AddMacro(CString(L"still M1")), 0);
    EXPECT_EQ(Query("M1", "SELECT name FROM t_macro_data"), std::vector<std::string> { "still M1" });
    EXPECT_TRUE(Query("M2", "SELECT name FROM t_macro_data").empty());
}

// Without a data folder there is no file: none is made where the program was started, and the one that was open is
// closed, so that nothing meant for another model reaches it.
TEST_F(ProfileDatabaseTest, WithoutADataFolderNoFileIsOpen)
{
    struct StartedIn {
        std::filesystem::path previous = std::filesystem::current_path();
        ~StartedIn() { std::filesystem::current_path(previous); }
    } startedIn;
    // Started in a folder holding "db", where a relative path would find one.
    std::filesystem::current_path(m_root);
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    EXPECT_FALSE(db.Open(L"", L"M2"));
    EXPECT_EQ(db.ModelFile(), "");
    EXPECT_LE(db.AddMacro(CString(L"lost")), 0);

    ASSERT_TRUE(db.Reopen(m_dataFolder, L"M1", 1, {}));
    EXPECT_FALSE(db.Reopen(L"", L"M2", 2, {}));
    EXPECT_EQ(db.ModelFile(), "");
    EXPECT_LE(db.AddMacro(CString(L"lost")), 0);

    EXPECT_TRUE(Query("M1", "SELECT name FROM t_macro_data").empty());
    EXPECT_FALSE(std::filesystem::exists(FilePath("M2")));
}

// A damaged file's journal belongs to it: it goes aside with the file and is never taken for the new file's.
TEST_F(ProfileDatabaseTest, ADamagedFileGoesAsideWithItsJournal)
{
    {
        ProfileDatabase sound;
        ASSERT_TRUE(sound.Open(m_dataFolder, L"M1"));
        ASSERT_GT(sound.AddMacro(CString(L"kept aside")), 0);
    }
    const std::string file = FilePath("M1");
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The first page's header says no page size SQLite knows.
    bytes[16] = 0x00;
    bytes[17] = 0x03;
    // Its header zeroed, as a persisted journal is left: SQLite leaves it where it is.
    const std::string journal = std::string(28, '\0') + "the rest of the damaged file's journal";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::ofstream(file + "-journal", std::ios::binary) << journal;

    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    const DatabaseProblem problem = db.OpenProblem();
    ASSERT_EQ(problem.kind, DatabaseProblem::Kind::MovedAside);
    const std::string aside = platform::ToUtf8(problem.asidePath.GetString());
    std::ifstream asideJournal(aside + "-journal", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(asideJournal), std::istreambuf_iterator<char>()), journal);
    EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << "nothing beside the new file";
    EXPECT_GT(db.AddMacro(CString(L"new")), 0);
    EXPECT_EQ(Query("M1", "SELECT name FROM t_macro_data"), std::vector<std::string> { "new" });
}

// What is no regular file at the database's place (a link to /dev/zero, a FIFO) holds no database: it is moved aside
// unread, as a damaged file is, and a new database takes its place.
TEST_F(ProfileDatabaseTest, WhatIsNoRegularFileGoesAsideAsADamagedFileDoes)
{
    const std::string file = FilePath("M1");
    const struct {
        const char* what;
        std::function<bool()> make;
        std::function<bool(const std::filesystem::path&)> kept;
    } cases[] = {
        { "a link to /dev/zero", [&] { return symlink("/dev/zero", file.c_str()) == 0; },
            [](const std::filesystem::path& aside) {
                return std::filesystem::is_symlink(aside) && std::filesystem::read_symlink(aside) == "/dev/zero";
            } },
        { "a FIFO", [&] { return mkfifo(file.c_str(), 0600) == 0; },
            [](const std::filesystem::path& aside) { return std::filesystem::is_fifo(aside); } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(test.make());
        ProfileDatabase db;
        ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
        const DatabaseProblem problem = db.OpenProblem();
        ASSERT_EQ(problem.kind, DatabaseProblem::Kind::MovedAside);
        const std::filesystem::path aside = platform::ToUtf8(problem.asidePath.GetString());
        EXPECT_TRUE(test.kept(aside)) << "what stood there is kept as it was";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
        EXPECT_GT(db.AddMacro(CString(L"new")), 0);
        EXPECT_EQ(Query("M1", "SELECT name FROM t_macro_data"), std::vector<std::string> { "new" });
        std::filesystem::remove_all(aside);
        std::filesystem::remove(file);
    }
}

TEST_F(ProfileDatabaseTest, EmptyAttributeGivesTheBareSuffix)
{
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L""));
    EXPECT_TRUE(std::filesystem::exists(m_root + "/db/_data1.db"));
}

// A "db" folder that is missing, or cannot be written, is named with the reason that stops it: for one that could not
// be made, why the folder above it takes nothing, not that it is missing.
TEST_F(ProfileDatabaseTest, AnUnusableDbFolderFailsToOpenWithTheFirstReason)
{
    const struct {
        const char* what;
        std::function<void()> make;
        const wchar_t* reason;
    } cases[] = {
        { "a missing folder", [] {}, L"(The system cannot find the path specified)" },
        { "a file in its place", [&] { std::ofstream(m_root + "/db") << "x"; }, L"(The directory name is invalid)" },
        { "a data folder that may not be written", [] {}, L"(Access is denied)" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        std::filesystem::remove_all(m_root + "/db");
        test.make();
        std::optional<testing_support::UnwritableFolder> unwritable;
        if (std::wstring(test.reason) == L"(Access is denied)") {
            unwritable.emplace(m_root);
            ASSERT_TRUE(unwritable->Holds());
        }
        ProfileDatabase db;
        EXPECT_FALSE(db.Open(m_dataFolder, L"M1"));
        EXPECT_FALSE(db.m_opened);
        const DatabaseProblem problem = db.OpenProblem();
        EXPECT_EQ(problem.kind, DatabaseProblem::Kind::FolderNotWritable);
        EXPECT_NE(problem.Message().Find(m_dataFolder + L"db"), -1) << "the folder is named";
        EXPECT_NE(problem.Message().Find(test.reason), -1) << platform::ToUtf8(problem.Message().GetString());
        // A read without a database fails with the reason the open told.
        std::vector<ProfileRow*> rows;
        const StoreRead read = db.ListProfiles(rows);
        EXPECT_TRUE(read.Failed());
        EXPECT_EQ(read.Problem().kind, DatabaseProblem::Kind::FolderNotWritable);
        EXPECT_TRUE(rows.empty());
    }
    std::filesystem::remove_all(m_root + "/db");
}

TEST_F(ProfileDatabaseTest, DatabaseLockedByAnotherProcessFailsWritesAndKeepsData)
{
    {
        ProfileDatabase setup;
        ASSERT_TRUE(setup.Open(m_dataFolder, L"M1"));
        ProfileRow row;
        row.name = L"kept";
        ASSERT_EQ(setup.AddProfile(row), 1);
    }
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = testing_support::ForkHelper();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(FilePath("M1").c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        int result = sqlite3_exec(handle, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        char signal = result == SQLITE_OK ? 'y' : 'n';
        (void)!write(ready[1], &signal, 1);
        (void)!read(release[0], &signal, 1);
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'y');

    ProfileDatabase db;
    // The other process keeps its lock longer than any wait.
    db.m_db.SetBusyTimeout(20);
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    EXPECT_FALSE(db.SetConfig(1, L"dpi_index", L"3"));
    const DatabaseProblem problem = db.TakeWriteProblem();
    EXPECT_EQ(problem.kind, DatabaseProblem::Kind::NotWritten);
    EXPECT_NE(problem.Message().Find(CString(platform::FromUtf8(FilePath("M1")).c_str())), -1) << "the file is named";
    EXPECT_TRUE(db.TakeWriteProblem().Ok()) << "told once";
    EXPECT_FALSE(db.RenameProfile(1, L"lost"));
    EXPECT_EQ(db.AddMacro(CString(L"macro")), 0);

    (void)!write(release[1], &signal, 1);
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<ProfileRow*> rows;
    ASSERT_TRUE(db.ListProfiles(rows).Found());
    ASSERT_EQ(static_cast<int>(rows.size()), 1);
    EXPECT_EQ(rows[0]->name, L"kept");
    FreeRows(rows);
    CString value;
    EXPECT_TRUE(db.GetConfig(1, L"dpi_index", value).Found());
    EXPECT_EQ(value, L"1");
    for (int fd : { ready[0], ready[1], release[0], release[1] })
        close(fd);
}

// Another connection reading (the program's other process, a backup, a viewer) only delays a write.
TEST_F(ProfileDatabaseTest, AWriteWaitsForAnotherConnectionsReadAndIsKept)
{
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    ASSERT_EQ(db.AddProfile(ProfileRow()), 1);
    sqlite3* reader = nullptr;
    sqlite3* probe = nullptr;
    ASSERT_EQ(sqlite3_open_v2(FilePath("M1").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_open_v2(FilePath("M1").c_str(), &probe, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t_configdata", nullptr, nullptr, nullptr), SQLITE_OK);

    std::future<bool> write = std::async(std::launch::async, [&db] { return db.SetConfig(1, L"dpi_index", L"3"); });
    // A waiting writer holds the lock that turns new readers away; one that gave up holds none.
    auto readRefused = [probe] {
        return sqlite3_exec(probe, "SELECT count(*) FROM t_configdata", nullptr, nullptr, nullptr) == SQLITE_BUSY;
    };
    while (write.wait_for(std::chrono::seconds(0)) != std::future_status::ready && !readRefused())
        std::this_thread::yield();
    EXPECT_EQ(sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_TRUE(write.get());
    EXPECT_TRUE(db.TakeWriteProblem().Ok());
    EXPECT_EQ(Query("M1", "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
        std::vector<std::string> { "3" });
    sqlite3_close(probe);
    sqlite3_close(reader);
}

TEST(Utf8Text, ConvertsAtTheBoundary)
{
    EXPECT_EQ(Utf8ToWide(nullptr), L"");
    EXPECT_EQ(WideToUtf8(CString()), "");
    EXPECT_EQ(WideToUtf8(CString(L"Profil \u00e9 \U0001F600")), "Profil \xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide("\xE9\x85\x8D\xE7\xBD\xAE"), L"\u914d\u7f6e");
    EXPECT_EQ(Utf8ToWide("bad \xFF byte"), L"bad \uFFFD byte");
}

}
