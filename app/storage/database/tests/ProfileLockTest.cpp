#include "DatabaseFixture.h"
#include "platform/base/tests/WaitDeadline.h"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

using ProfileLockTest = DatabaseFixture;

TEST_F(ProfileLockTest, OperationWaitsWhileAnotherThreadHoldsTheLock)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    std::atomic<bool> finished = false;
    std::thread worker;
    {
        CriticalSectionLock held(&db.m_lock);
        worker = std::thread([&] {
            EXPECT_GT(db.AddMacro(CString(L"waits")), 0);
            finished = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(finished) << "the operation ran while the lock was held";
    }
    worker.join();
    EXPECT_TRUE(finished);
}

// A read at once runs only while the database is free, and never waits: the program's other thread at a statement, or
// another program's hold, leaves it to be read again; its own thread may hold the lock.
TEST_F(ProfileLockTest, AReadAtOnceRunsOnlyWhileTheDatabaseIsFree)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    ASSERT_GT(db.AddMacro(CString(L"read")), 0);
    const auto readAtOnce = [&db] {
        std::vector<MacroRow*> rows;
        std::optional<StoreRead> read = db.ReadAtOnce([&] { return db.ListMacros(rows); });
        const bool whole = read && read->Found() && rows.size() == 1;
        FreeRows(rows);
        return read ? std::optional<bool>(whole) : std::nullopt;
    };
    EXPECT_EQ(readAtOnce(), std::optional<bool>(true));
    {
        CriticalSectionLock own(&db.m_lock);
        EXPECT_EQ(readAtOnce(), std::optional<bool>(true)) << "the lock of its own thread";
    }
    {
        CriticalSectionLock held(&db.m_lock);
        EXPECT_EQ(std::async(std::launch::async, readAtOnce).get(), std::nullopt) << "another thread's statement";
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(FilePath("M1").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(readAtOnce(), std::nullopt) << "another program's hold";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(SQLiteDB::DefaultBusyTimeoutMs / 2))
        << "given up at once";
    db.m_db.SetBusyTimeout(100);
    std::vector<MacroRow*> rows;
    EXPECT_TRUE(db.ListMacros(rows).Failed()) << "a read of its own waits and fails";
    FreeRows(rows);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(readAtOnce(), std::optional<bool>(true));
}

// Insert-then-last-row-id is a sequence: without the lock the other thread's insert can land in
// between and each thread would be handed the other's id.
TEST_F(ProfileLockTest, SequencesFromTwoThreadsNeverInterleave)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    constexpr int Iterations = 300;
    std::vector<std::pair<int, CString>> results[2];
    auto work = [&](int thread) {
        for (int i = 0; i < Iterations; ++i) {
            CString name;
            name.Format(L"thread %d macro %d", thread, i);
            results[thread].emplace_back(db.AddMacro(name), name);
            ProfileRow profile;
            profile.name = name;
            EXPECT_GT(db.AddProfile(profile), 0);
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();

    for (const auto& perThread : results) {
        for (const auto& [id, name] : perThread) {
            MacroRow row;
            ASSERT_TRUE(db.GetMacro(id, row).Found());
            ASSERT_EQ(row.name, name);
        }
    }
    // Every profile's defaults went to its own id: 39 rows each, never 78.
    auto counts = Query("M1", "SELECT count(*) FROM t_configdata GROUP BY profile HAVING count(*) != 39");
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(Query("M1", "SELECT count(DISTINCT profile) FROM t_configdata"),
        std::vector<std::string> { std::to_string(2 * Iterations) });
}

// At the program's end a write waiting for another program's lock on the file gives up at once, and so does each
// later one while that lock is held; once it is let go, writes go through again.
TEST_F(ProfileLockTest, EndedLockWaitsGiveUpAtOnceOnlyWhileAnotherProgramHoldsTheFile)
{
    ProfileDatabase db;
    ASSERT_TRUE(db.Open(m_dataFolder, L"M1"));
    ASSERT_EQ(db.AddProfile(ProfileRow()), 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(FilePath("M1").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Far shorter than the wait of five seconds a write would otherwise make.
    constexpr std::chrono::seconds kAtOnce { 2 };
    std::future<bool> waiting = std::async(std::launch::async, [&db] { return db.SetConfig(1, L"dpi_index", L"3"); });
    db.EndLockWaits();
    ASSERT_EQ(waiting.wait_for(kAtOnce), std::future_status::ready) << "the waiting write did not give up";
    EXPECT_FALSE(waiting.get());
    std::future<bool> later = std::async(std::launch::async, [&db] { return db.SetConfig(1, L"dpi_index", L"4"); });
    ASSERT_EQ(later.wait_for(kAtOnce), std::future_status::ready) << "a later write waited";
    EXPECT_FALSE(later.get());

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(db.SetConfig(1, L"dpi_index", L"5"));
    EXPECT_EQ(Query("M1", "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'dpi_index'"),
        std::vector<std::string> { "5" });
}

}
