#include "DatabaseFixture.h"
#include "platform/base/tests/WaitDeadline.h"

#include <atomic>
#include <chrono>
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
            db.AddMacro(CString(L"waits"));
            finished = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(finished) << "the operation ran while the lock was held";
    }
    worker.join();
    EXPECT_TRUE(finished);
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
            db.AddProfile(profile);
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    first.join();
    second.join();

    for (const auto& perThread : results) {
        for (const auto& [id, name] : perThread) {
            MacroRow row;
            ASSERT_TRUE(db.GetMacro(id, row));
            ASSERT_EQ(row.name, name);
        }
    }
    // Every profile's defaults went to its own id: 39 rows each, never 78.
    auto counts = Query("M1", "SELECT count(*) FROM t_configdata GROUP BY profile HAVING count(*) != 39");
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(Query("M1", "SELECT count(DISTINCT profile) FROM t_configdata"),
        std::vector<std::string> { std::to_string(2 * Iterations) });
}

}
