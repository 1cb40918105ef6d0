/*
 * Checks how LightModes fills a profile's light rows, running it on the fixture's SQLite database.
 * A model of six mode flags and a device type goes into Seed or Reseed, and the result is read
 * back through Rows, GetLight and ActiveLightMode. Failures are brought on inside the database, by
 * triggers that abort one chosen step, by an outer transaction left uncommitted, by a full disk or
 * by a connection set to refuse writes. The tests then compare the rows with those from before, so
 * a half-made set of rows shows up as a difference.
 */
#include "app/storage/profiles/LightModes.h"

#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/WriteTransaction.h"
#include "app/storage/database/tests/FullDisk.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/storage/profiles/tests/ProfileStoreFixture.h"
#include "platform/base/tests/WaitDeadline.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class LightModesTest : public ProfileStoreFixture {
protected:
    // Gives copies, so that no test has to free anything. The checks in here are EXPECT and not
    // ASSERT because googletest's fatal assertions can only be used in functions returning void.
    std::vector<LightRow> Rows(int profile)
    {
        std::vector<LightRow*> rows;
        EXPECT_TRUE(m_database.ListLights(profile, rows).Found());
        std::vector<LightRow> copies;
        for (const LightRow* row : rows)
            copies.push_back(*row);
        // Frees the listed rows, so it has to come after the loop that copies them.
        FreeRows(rows);
        return copies;
    }
};

TEST_F(LightModesTest, SeedingMakesARowPerOfferedModeWithTheDeviceTypesOptions)
{
    // The first five flags of a model stand for modes 1 to 5 and the sixth for mode 0: { 0, 0, 1,
    // 0, 0, 1 } gives rows for 3 and 0, in that order.
    struct Case {
        const char* name;
        LightModes::Model model;
        // mode, option bits, name text id
        std::vector<std::tuple<int, int, int>> rows;
        int active;
    };
    // Types 101, 103 and 104 give mode 2 the options 0x813 and mode 3 the options 0x11, where type
    // 102 gives 0x3 and 0x1. The text id belongs to the mode and not to the row's place: mode 3
    // has 282 even when it is the first row made.
    const Case cases[] = {
        { "every mode on a type with colour choice", { { 1, 1, 1, 1, 1, 1 }, 101 },
            { { 1, 0x3, 280 }, { 2, 0x813, 281 }, { 3, 0x11, 282 }, { 4, 0x3, 283 }, { 5, 0x3, 284 }, { 0, 0, 285 } },
            1 },
        { "every mode on another type", { { 1, 1, 1, 1, 1, 1 }, 102 },
            { { 1, 0x3, 280 }, { 2, 0x3, 281 }, { 3, 0x1, 282 }, { 4, 0x3, 283 }, { 5, 0x3, 284 }, { 0, 0, 285 } }, 1 },
        { "types 103 and 104 like 101", { { 0, 1, 1, 0, 0, 0 }, 104 }, { { 2, 0x813, 281 }, { 3, 0x11, 282 } }, 2 },
        { "only steady and off: none active, the first made stands", { { 0, 0, 1, 0, 0, 1 }, 103 },
            { { 3, 0x11, 282 }, { 0, 0, 285 } }, 3 },
        { "no mode", { { 0, 0, 0, 0, 0, 0 }, 101 }, {}, 0 },
    };
    // A new profile number for each case, because Seed adds nothing to a profile that already has
    // rows.
    int profile = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++profile;
        // Seed returns true only when it made rows, so a model offering no mode gives false
        // although nothing failed.
        EXPECT_EQ(LightModes::Seed(m_database, profile, c.model), !c.rows.empty());
        const std::vector<LightRow> rows = Rows(profile);
        // Has to stop the test on a mismatch, since the loop below uses the index of one list on
        // the other.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto [mode, options, textId] = c.rows[i];
            EXPECT_EQ(rows[i].mode, mode);
            EXPECT_EQ(rows[i].config_func, options);
            EXPECT_EQ(rows[i].reserved, textId);
            EXPECT_EQ(rows[i].brightness, 4);
            EXPECT_EQ(rows[i].speed, 2);
            EXPECT_EQ(rows[i].direction, 0);
            EXPECT_EQ(rows[i].colorful, 1);
            EXPECT_EQ(rows[i].colorindex, 0);
            EXPECT_EQ(rows[i].color_value1, 0x0000FF);
            EXPECT_EQ(rows[i].color_value4, 0xFFFF00);
            EXPECT_EQ(rows[i].color_value7, 0xFFFFFF);
        }
        EXPECT_EQ(databasetest::ActiveLightMode(m_database, profile), c.active);
    }
    LightRow flow;
    // Profile 1 belongs to the first case, which offers every mode, so its row for mode 5 is
    // there.
    ASSERT_TRUE(m_database.GetLight(1, 5, flow).Found());
    EXPECT_EQ(flow.name, CString(L"七彩波浪")) << "the stored name stays as made";
}

// A seeding is whole: inside a transaction already open it becomes part of it, and a failed row undoes the rest.
TEST_F(LightModesTest, ASeedingIsPartOfAnOpenTransactionAndHappensWholeOrNotAtAll)
{
    const LightModes::Model model { { 1, 1, 1, 1, 1, 1 }, 101 };
    for (const bool commit : { false, true }) {
        SCOPED_TRACE(commit ? "committed" : "undone");
        const int profile = commit ? 2 : 1;
        // Declared before the transaction and so destroyed after it: the rollback of the undone
        // round still runs under the lock.
        CriticalSectionLock lock(&m_database.m_lock);
        WriteTransaction outer(m_database.m_db);
        ASSERT_TRUE(outer.IsOpen());
        // True here means that the rows were made within the open transaction. Whether they last
        // is settled by the outer commit, as the two rounds show.
        EXPECT_TRUE(LightModes::Seed(m_database, profile, model));
        // In the first round the transaction leaves its scope without a commit, which is what
        // takes the seeded rows away again.
        if (commit) {
            EXPECT_TRUE(outer.Commit());
        }
    }
    EXPECT_TRUE(Rows(1).empty()) << "undone with the transaction around it";
    EXPECT_EQ(Rows(2).size(), 6u);

    // Modes are inserted in the order 1, 2, 3, 4, so three rows are in when this refuses. ABORT
    // undoes just the failing statement in SQLite; the three rows go only if Seed rolls back its
    // own transaction.
    ASSERT_EQ(m_database.m_db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON t_light_data WHEN NEW.mode = 4 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr),
        0);
    EXPECT_FALSE(LightModes::Seed(m_database, 3, model));
    EXPECT_TRUE(Rows(3).empty()) << "no row before the refused one stays";
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, 3), 0);
}

TEST_F(LightModesTest, AProfileWithRowsKeepsThemAndTwoSeedingsAtOnceMakeEachModeOnce)
{
    // Declared first so that it spans the threads below: two seedings blocking each other would
    // otherwise leave the join waiting without end.
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    const LightModes::Model model { { 1, 1, 1, 1, 1, 1 }, 101 };
    ASSERT_TRUE(LightModes::Seed(m_database, 1, model));
    LightRow changed;
    ASSERT_TRUE(m_database.GetLight(1, 3, changed).Found());
    // Differs from the seeded brightness of 4, so a second seeding that wrote over the row would
    // be seen.
    changed.brightness = 1;
    EXPECT_TRUE(m_database.UpdateLight(3, changed));
    EXPECT_FALSE(LightModes::Seed(m_database, 1, model));
    ASSERT_TRUE(m_database.GetLight(1, 3, changed).Found());
    EXPECT_EQ(changed.brightness, 1);
    EXPECT_EQ(Rows(1).size(), 6u);

    // Which thread comes first is up to the scheduler, so the race is run repeatedly, each time on
    // an unused profile from 10 to 29.
    for (int round = 0; round < 20; ++round) {
        const int profile = 10 + round;
        // Neither thread's result is checked, as either may be the one that makes the rows. The
        // count tells: 6 for one seeding, 12 if both had inserted.
        std::thread other([&] { LightModes::Seed(m_database, profile, model); });
        LightModes::Seed(m_database, profile, model);
        // The thread uses this round's profile by reference, so it must end before the round does,
        // and before the rows are counted.
        other.join();
        EXPECT_EQ(Rows(profile).size(), 6u) << "round " << round;
    }
}

// A reseeding gives the profile a new profile's rows again; its delete and its seeding are one commit, so that a
// seeding that fails on the way leaves the profile's rows as they were, never none. Other profiles keep theirs.
TEST_F(LightModesTest, AReseedingMakesTheRowsAfreshWholeOrLeavesThem)
{
    const LightModes::Model model { { 1, 1, 1, 1, 1, 1 }, 101 };
    ASSERT_TRUE(LightModes::Seed(m_database, 1, model));
    ASSERT_TRUE(LightModes::Seed(m_database, 2, model));
    // Puts a profile's rows into text, so that one comparison covers them all. It takes in the
    // columns this test changes: active status, brightness and first colour.
    const auto lines = [this](int profile) {
        std::vector<std::string> all;
        for (const LightRow& row : Rows(profile)) {
            all.push_back(std::to_string(row.mode) + " " + std::to_string(row.status) + " "
                + std::to_string(row.brightness) + " " + std::to_string(row.color_value1));
        }
        return all;
    };
    const std::vector<std::string> seeded = lines(1);
    LightRow steady;
    ASSERT_TRUE(m_database.GetLight(1, 3, steady).Found());
    steady.brightness = 1;
    steady.color_value1 = 0x00FF00;
    ASSERT_TRUE(m_database.UpdateLight(3, steady));
    ASSERT_TRUE(m_database.SetActiveLight(1, 3));
    // Profile 2 also gets an active mode other than the seeded one, so a reseeding that reset the
    // status beyond its own profile would show in its lines.
    ASSERT_TRUE(m_database.SetActiveLight(2, 3));
    const std::vector<std::string> changed = lines(1);
    const std::vector<std::string> other = lines(2);

    struct Refusal {
        const char* name;
        const char* trigger;
    };
    // One refusal for each step of a reseeding, in the order of the steps. In the second, the old
    // rows are deleted and modes 1 to 3 inserted before the abort; in the third, every new row is
    // in and only the update that marks the active one fails.
    const Refusal refusals[] = {
        { "the delete", "CREATE TRIGGER refuse BEFORE DELETE ON t_light_data BEGIN SELECT RAISE(ABORT, 'no'); END" },
        { "a seeded row after the delete",
            "CREATE TRIGGER refuse BEFORE INSERT ON t_light_data WHEN NEW.mode = 4 BEGIN SELECT RAISE(ABORT, 'no'); "
            "END" },
        { "the seeded active mode",
            "CREATE TRIGGER refuse BEFORE UPDATE ON t_light_data WHEN NEW.status = 1 BEGIN SELECT RAISE(ABORT, "
            "'no'); END" },
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ASSERT_EQ(m_database.m_db.Execute(refusal.trigger, nullptr, nullptr), 0);
        EXPECT_FALSE(LightModes::Reseed(m_database, 1, model));
        EXPECT_EQ(lines(1), changed) << "the rows as they were";
        // Takes the problem out of the database object as well as reading it, once per refusal.
        // The message carries the trigger's own text in brackets, here "(no)".
        const CString told = m_database.TakeWriteProblem().Message();
        EXPECT_NE(told.Find(L"(no)"), -1) << "the refusal's own reason: " << CStringA(told).GetString();
        // The three triggers share one name, so the next could not be created while this one
        // exists, and the reseeding after the loop must meet none.
        ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
    }

    EXPECT_TRUE(LightModes::Reseed(m_database, 1, model));
    EXPECT_EQ(lines(1), seeded) << "as a new profile has them";
    EXPECT_TRUE(m_database.TakeWriteProblem().Ok());
    EXPECT_EQ(lines(2), other) << "other profiles keep theirs";
}

// A reseeding that fails, within the store of its change as the light page's reset makes it, is told with the error
// that stopped it, not with what undoing it left behind: a disk full from the start, a folder that cannot be written.
TEST_F(LightModesTest, AReseedingThatFailsTellsTheErrorThatStoppedIt)
{
    const LightModes::Model model { { 1, 1, 1, 1, 1, 1 }, 101 };
    ASSERT_TRUE(LightModes::Seed(m_database, 1, model));
    LightRow steady;
    ASSERT_TRUE(m_database.GetLight(1, 3, steady).Found());
    steady.brightness = 1;
    ASSERT_TRUE(m_database.UpdateLight(3, steady));
    // Calling refuse brings the failure about and returns the function that lifts it again.
    struct Case {
        const char* name;
        std::function<std::function<void()>()> refuse;
        const wchar_t* reason;
    };
    const Case cases[] = {
        { "a full disk",
            [this] {
                // Held by a shared pointer because std::function needs a callable that can be
                // copied. The returned function keeps the last reference, so its reset ends the
                // full disk.
                auto full = std::make_shared<databasetest::FullDisk>(
                    m_database.m_path, databasetest::FullDisk::Journal::Refuses);
                return [full]() mutable { full.reset(); };
            },
            L"(database or disk is full)" },
        { "a folder that cannot be written",
            [this] {
                // Makes SQLite refuse writes on this connection with its read-only error, without
                // changing the rights of a real folder.
                m_database.m_db.Execute("PRAGMA query_only = ON", nullptr, nullptr);
                return [this] { m_database.m_db.Execute("PRAGMA query_only = OFF", nullptr, nullptr); };
            },
            L"(attempt to write a readonly database)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void()> undo = c.refuse();
        EXPECT_FALSE(m_database.StoreChange(17, [&] { return LightModes::Reseed(m_database, 1, model); }));
        // Lifted before the checks, so that they read an ordinary database and the next case
        // starts from one.
        undo();
        const CString told = m_database.TakeWriteProblem().Message();
        EXPECT_NE(told.Find(c.reason), -1) << CStringA(told).GetString();
        ASSERT_TRUE(m_database.GetLight(1, 3, steady).Found());
        EXPECT_EQ(steady.brightness, 1) << "the rows as they were";
        // The change that failed must not leave a task waiting either.
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
    }
}

}
