// The record of what the mouse has still to be sent, kept with the changes that make it so, and the database
// made afresh in one transaction.
#include "DatabaseFixture.h"

#include "StoreReads.h"
#include "app/storage/database/SQLiteStatement.h"

#include <functional>
#include <string>

namespace {

constexpr int ReportRateTask = 11;
constexpr int ProfileTask = 5;
constexpr int ResetTask = 20;

class MousePendingTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(m_db.Open(m_dataFolder, L"M1"));
        ProfileRow profile;
        profile.name = L"Profile 1";
        ASSERT_EQ(m_db.AddProfile(profile), 1);
    }

    std::string Rate() { return Value("report_rate"); }

    std::string Value(const std::string& key)
    {
        const std::vector<std::string> values
            = Query("M1", "SELECT value FROM t_configdata WHERE profile = 1 AND key = '" + key + "'");
        return values.empty() ? "<missing>" : values.front();
    }

    // Task and change count of each mark, as another connection sees them.
    std::vector<std::string> Marks()
    {
        return Query("M1", "SELECT task || ':' || changes FROM t_mouse_pending ORDER BY task");
    }

    ProfileDatabase m_db;
};

// A change and its mark are one: whatever fails, neither stays; a change never stays without its mark.
TEST_F(MousePendingTest, AChangeIsStoredWithItsMarkOrNotAtAll)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> writes;
        bool stored;
    };
    const Case cases[] = {
        { "both rates", {},
            [this] {
                return m_db.SetConfig(1, L"report_rate", L"8") && m_db.SetConfig(1, L"report_rate_wireless", L"8");
            },
            true },
        { "the second of two writes refused",
            [this] {
                ASSERT_EQ(m_db.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_configdata WHEN NEW.key = "
                                            "'report_rate_wireless' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                              nullptr, nullptr),
                    0);
            },
            [this] {
                return m_db.SetConfig(1, L"report_rate", L"4") && m_db.SetConfig(1, L"report_rate_wireless", L"4");
            },
            false },
        { "the mark refused",
            [this] {
                ASSERT_EQ(m_db.m_db.Execute("DROP TRIGGER refuse; CREATE TRIGGER refuse_mark BEFORE UPDATE ON "
                                            "t_mouse_pending BEGIN SELECT RAISE(ABORT, 'refused'); END",
                              nullptr, nullptr),
                    0);
            },
            [this] { return m_db.SetConfig(1, L"report_rate", L"2"); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare();
        EXPECT_EQ(m_db.StoreChange(ReportRateTask, c.writes), c.stored);
        EXPECT_EQ(m_db.TakeWriteProblem().Ok(), c.stored) << "a failure is told";
        EXPECT_EQ(Rate(), "8");
        EXPECT_EQ(Value("report_rate_wireless"), "8");
        EXPECT_EQ(Marks(), std::vector<std::string> { "11:1" });
        EXPECT_FALSE(m_db.m_db.InTransaction());
    }
}

// A send clears the mark only when no change came after it began: a later change waits for its own send.
TEST_F(MousePendingTest, ASendClearsOnlyTheChangesItCarried)
{
    EXPECT_EQ(databasetest::PendingChanges(m_db, ReportRateTask), 0);
    ASSERT_TRUE(m_db.StoreChange(ResetTask, [] { return true; }));
    ASSERT_TRUE(m_db.StoreChange(ReportRateTask, [this] { return m_db.SetConfig(1, L"report_rate", L"8"); }));
    ASSERT_TRUE(m_db.StoreChange(ProfileTask, [] { return true; }));
    EXPECT_EQ(databasetest::PendingTasks(m_db), (std::vector<int> { ProfileTask, ReportRateTask, ResetTask }));

    const int begun = databasetest::PendingChanges(m_db, ReportRateTask);
    ASSERT_TRUE(m_db.StoreChange(ReportRateTask, [this] { return m_db.SetConfig(1, L"report_rate", L"2"); }));
    EXPECT_TRUE(m_db.ClearPending(ReportRateTask, begun));
    EXPECT_EQ(Marks(), (std::vector<std::string> { "5:1", "11:2", "20:1" })) << "the later change still waits";
    EXPECT_TRUE(m_db.ClearPending(ReportRateTask, databasetest::PendingChanges(m_db, ReportRateTask)));
    EXPECT_TRUE(m_db.ClearPending(ResetTask, 1));
    EXPECT_EQ(databasetest::PendingTasks(m_db), std::vector<int> { ProfileTask });
}

// The reset of every setting empties the database and fills it again in one transaction: a failure on the way
// leaves everything as it was.
TEST_F(MousePendingTest, MakingTheDatabaseAfreshIsWholeOrNothing)
{
    ASSERT_GT(m_db.AddMacro(CString(L"Mine")), 0);
    ASSERT_TRUE(m_db.MarkPending(ReportRateTask));
    const auto refill = [this] { return m_db.InsertProfile(1, L"Fresh") && m_db.MarkPending(ResetTask); };

    EXPECT_FALSE(m_db.MakeAfresh([&] { return refill() && m_db.SetConfig(1, L"x", L"y") && false; }));
    EXPECT_EQ(Query("M1", "SELECT name FROM t_macro_data"), std::vector<std::string> { "Mine" });
    EXPECT_EQ(Query("M1", "SELECT name FROM t_profile_data"), std::vector<std::string> { "Profile 1" });
    EXPECT_EQ(Marks(), std::vector<std::string> { "11:1" });

    EXPECT_TRUE(m_db.MakeAfresh(refill));
    EXPECT_TRUE(Query("M1", "SELECT name FROM t_macro_data").empty());
    EXPECT_TRUE(Query("M1", "SELECT key FROM t_configdata").empty());
    EXPECT_EQ(Query("M1", "SELECT name FROM t_profile_data"), std::vector<std::string> { "Fresh" });
    EXPECT_EQ(Marks(), std::vector<std::string> { "20:1" }) << "only what the reset itself leaves to send";
    EXPECT_EQ(m_db.AddMacro(CString(L"Next")), 1) << "ids count from 1 again, as in a new file";
}

// A key's change and a profile's keys are looked up by an index, not by reading the whole table.
TEST_F(MousePendingTest, KeyLookupsUseAnIndex)
{
    SQLiteStatement plan;
    ASSERT_EQ(
        m_db.m_db.Prepare(plan,
            "EXPLAIN QUERY PLAN DELETE FROM t_key_macro_data WHERE profile = 1 and fn_layer = 0 and key_code = 3", -1),
        0);
    std::string steps;
    while (plan.Step() == SQLITE_ROW)
        steps += std::string(plan.ColumnText(3)) + "\n";
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.find("SCAN"), std::string::npos) << steps;
    EXPECT_NE(steps.find("keyprofileindex"), std::string::npos) << steps;
}

}
