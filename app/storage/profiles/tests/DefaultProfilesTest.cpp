#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/database/SettingRanges.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"
#include "app/storage/profiles/StoredKeyNumbers.h"

#include "app/storage/database/tests/StoreReads.h"
#include "app/storage/profiles/tests/CurrentProfile.h"
#include "app/storage/profiles/tests/ProfileStoreFixture.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class DefaultProfilesTest : public ProfileStoreFixture {
protected:
    std::vector<ProfileRow> Profiles()
    {
        std::vector<ProfileRow*> rows;
        EXPECT_TRUE(m_database.ListProfiles(rows).Found());
        std::vector<ProfileRow> copies;
        for (const ProfileRow* row : rows)
            copies.push_back(*row);
        FreeRows(rows);
        return copies;
    }
};

TEST_F(DefaultProfilesTest, ANewDatabaseHoldsFourWholeProfilesWithTheModelsDefaults)
{
    ASSERT_TRUE(MakeDefaultProfiles(SampleModelDefaults()));
    EXPECT_TRUE(m_database.OpenProblem().Ok());
    const std::vector<ProfileRow> profiles = Profiles();
    ASSERT_EQ(profiles.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int profile = i + 1;
        EXPECT_EQ(profiles[i].profile, profile);
        CString name;
        name.Format(L"Profile %d", profile);
        EXPECT_EQ(profiles[i].name, name);
        EXPECT_EQ(profiles[i].status, i == 0 ? 1 : 0);
        EXPECT_EQ(ConfigRowCount(profile), DefaultRowCount);
        EXPECT_EQ(Config(profile, L"dpi_group0_value"), CString(L"400")) << "the model's value";
        EXPECT_EQ(Config(profile, L"dpi_group4_value"), CString(L"6400")) << "the fixed value where the model has none";
        EXPECT_EQ(Config(profile, L"wheel_scrollflag"), CString(L"0"));
        EXPECT_EQ(Config(profile, L"report_rate"), CString(L"4"));
    }
    EXPECT_EQ(profiletest::CurrentProfile(m_database), 1);
}

// The states an interrupted first start of earlier versions left behind, each completed on the next open
// without touching what the database already held.
TEST_F(DefaultProfilesTest, AnIncompleteDatabaseIsCompletedAndKeepsWhatItHolds)
{
    struct Case {
        const char* name;
        const char* damage;
        // The row the user changed in profile 1 is still there.
        bool changeKept;
    };
    const Case cases[] = {
        { "no profile table and no rows", "DROP TABLE t_profile_data; DELETE FROM t_configdata;", false },
        { "two of four profiles, the second short",
            "DELETE FROM t_profile_data WHERE profile > 2;"
            "DELETE FROM t_configdata WHERE profile > 2 OR (profile = 2 AND key > 'e');",
            true },
        { "no profile active, rows missing in the first",
            "UPDATE t_profile_data SET status = 0;"
            "DELETE FROM t_configdata WHERE profile = 1 AND key IN ('report_rate', 'version');",
            true },
        { "no table at all",
            "DROP TABLE t_configdata; DROP TABLE t_profile_data; DROP TABLE t_key_macro_data; DROP TABLE t_macro_data;"
            "DROP TABLE t_macrorecord; DROP TABLE t_light_data; DROP TABLE t_key_otherdata;"
            "DROP TABLE t_key_light_data;",
            false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove(DatabaseFile());
        ASSERT_TRUE(MakeDefaultProfiles(SampleModelDefaults()));
        const std::string pristine = Dump(DatabaseFile());
        ASSERT_TRUE(m_database.SetConfig(1, L"dpi_group1_value", L"1234"));
        const std::string changed = Dump(DatabaseFile());
        ASSERT_EQ(m_database.m_db.Execute(test.damage, nullptr, nullptr), 0);
        ASSERT_NE(Dump(DatabaseFile()), changed);

        ASSERT_TRUE(MakeDefaultProfiles(SampleModelDefaults()));
        EXPECT_TRUE(m_database.OpenProblem().Ok());
        EXPECT_EQ(Dump(DatabaseFile()), test.changeKept ? changed : pristine);
    }
}

// The first definition files of the two models gave some keys numbers of their own; a database they left has its
// key rows (of every profile) take their buttons' numbers once, in the transaction that opens it, with the mark that
// the mouse has still to be sent its keys. Other models' rows, and a database opened since, stay as they are.
TEST_F(DefaultProfilesTest, KeyRowsOfTheFirstNumberingTakeTheirButtonsOnce)
{
    constexpr int KeysTask = 6;
    // Each row's code and the interval of the fire key that tells which key it was stored for.
    using Rows = std::map<std::pair<int, int>, int>;
    const auto stored = [this] {
        Rows rows;
        for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
            std::vector<KeyRow*> keys;
            EXPECT_TRUE(m_database.ListKeys(profile, keys).Found());
            for (const KeyRow* key : keys)
                rows[{ profile, key->key_code }] = key->macro_value;
            FreeRows(keys);
        }
        return rows;
    };
    const auto open = [this](const wchar_t* model) {
        return DefaultProfiles::OpenDatabase(m_database, PathOf(""), model, 0, L"Profile", ModelDefaults(), KeysTask);
    };
    // As the first files left them: left 0, right 2, middle 1, forward 3, back 4, the DPI button 7, and a code no
    // key had.
    const Rows earlier { { { 1, 0 }, 100 }, { { 1, 2 }, 101 }, { { 1, 1 }, 102 }, { { 2, 3 }, 103 }, { { 2, 4 }, 104 },
        { { 4, 7 }, 105 }, { { 4, 9 }, 106 } };
    const Rows buttons { { { 1, 0 }, 100 }, { { 1, 1 }, 101 }, { { 1, 2 }, 102 }, { { 2, 4 }, 103 }, { { 2, 3 }, 104 },
        { { 4, 5 }, 105 }, { { 4, 9 }, 106 } };
    const struct {
        const wchar_t* model;
        const Rows& after;
        std::vector<int> pending;
    } cases[] = { { L"VX1", buttons, { KeysTask } }, { L"VX2", buttons, { KeysTask } }, { L"v1", earlier, {} } };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.model));
        ASSERT_TRUE(open(c.model));
        EXPECT_EQ(databasetest::DataVersion(m_database), StoredKeyNumbers::PlayedFunctionsVersion);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty()) << "a new database has no rows to move";
        ASSERT_TRUE(m_database.SetDataVersion(0));
        for (const auto& [place, value] : earlier) {
            KeyRow key;
            key.profile = place.first;
            key.key_code = place.second;
            key.macro_type = FireKeyType;
            key.macro_value = value;
            ASSERT_GT(m_database.SaveKey(key), 0);
        }

        ASSERT_EQ(m_database.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                      nullptr, nullptr),
            0);
        EXPECT_EQ(open(c.model), c.after == earlier) << "a move that fails fails the opening";
        ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
        EXPECT_EQ(stored(), earlier);
        EXPECT_EQ(
            databasetest::DataVersion(m_database), c.after == earlier ? StoredKeyNumbers::PlayedFunctionsVersion : 0);
        if (c.after != earlier) {
            ASSERT_TRUE(m_database.SetDataVersion(0));
        }

        ASSERT_TRUE(open(c.model));
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(databasetest::PendingTasks(m_database), c.pending);
        EXPECT_EQ(databasetest::DataVersion(m_database), StoredKeyNumbers::PlayedFunctionsVersion);
        ASSERT_TRUE(m_database.ClearPending(KeysTask, databasetest::PendingChanges(m_database, KeysTask)));
        ASSERT_TRUE(open(c.model));
        EXPECT_EQ(stored(), c.after) << "moved once";
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
    }
}

// A row of the first numbering already at the number another row moves to (an old row for key 5 beside the DPI
// button's row for key 7) gives way: each key has one row, the one the page showed for its button. A file whose
// header holds a negative version is of an earlier numbering, as its number says, and opens.
TEST_F(DefaultProfilesTest, EachKeyKeepsOneRowOverTheMoveAndANegativeVersionIsAnEarlierOne)
{
    constexpr int KeysTask = 6;
    const auto keysOf = [this](int profile) {
        std::vector<std::pair<int, int>> rows;
        std::vector<KeyRow*> keys;
        EXPECT_TRUE(m_database.ListKeys(profile, keys).Found());
        for (const KeyRow* key : keys)
            rows.emplace_back(key->key_code, key->macro_value);
        FreeRows(keys);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const auto open = [this] {
        return DefaultProfiles::OpenDatabase(m_database, PathOf(""), L"VX1", 0, L"Profile", ModelDefaults(), KeysTask);
    };
    for (const int version : { 0, -1, -2147483647 }) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(open());
        ASSERT_TRUE(m_database.WriteWhole([this] { return m_database.DeleteKeys(1) && m_database.DeleteKeys(2); }));
        // Profile 1: the DPI button's row at 7 and an old row at 5; profile 2: a row at 5 alone.
        for (const auto& [profile, code, value] : { std::tuple { 1, 7, 107 }, { 1, 5, 105 }, { 2, 5, 205 } }) {
            KeyRow key;
            key.profile = profile;
            key.key_code = code;
            key.macro_type = FireKeyType;
            key.macro_value = value;
            ASSERT_GT(m_database.SaveKey(key), 0);
        }
        ASSERT_TRUE(m_database.SetDataVersion(version));
        EXPECT_EQ(databasetest::DataVersion(m_database), version) << "read as the number it is";

        ASSERT_TRUE(open()) << platform::ToUtf8(m_database.OpenProblem().Message().GetString());
        EXPECT_TRUE(m_database.OpenProblem().Ok());
        EXPECT_EQ(keysOf(1), (std::vector<std::pair<int, int>> { { 5, 107 } }));
        EXPECT_EQ(keysOf(2), (std::vector<std::pair<int, int>> { { 5, 205 } })) << "nothing moved onto it";
        EXPECT_EQ(databasetest::DataVersion(m_database), StoredKeyNumbers::PlayedFunctionsVersion);
        EXPECT_EQ(databasetest::PendingTasks(m_database), std::vector<int> { KeysTask });
        ASSERT_TRUE(m_database.ClearPending(KeysTask, databasetest::PendingChanges(m_database, KeysTask)));
    }
}

// Imports of earlier versions stored any number a file gave a key, which the mouse took as its low byte or as an
// entry that does nothing while the page showed the number or the file's text. A database they left has each such
// row given, once, in the transaction that opens it, what an import now stores: a fire key's numbers kept to the
// key page's edits, any other such key its default; the mouse is still to be sent its keys. Rows the mouse plays
// as shown stay as they are. A database that refuses the change tells why and keeps its rows.
TEST_F(DefaultProfilesTest, KeyRowsTheMouseCannotPlayAsShownAreRepairedOnce)
{
    constexpr int KeysTask = 6;
    struct Row {
        int profile;
        int code;
        int type;
        int value;
        int value2;
        // The numbers kept, or none for a key given back its default.
        std::optional<std::pair<int, int>> kept;
    };
    ASSERT_TRUE(MakeDefaultProfiles());
    const int macro = m_database.AddMacro(L"Custom 1");
    ASSERT_GT(macro, 0);
    const Row rows[] = {
        { 1, 0, 1, 1, 0, std::pair { 1, 0 } },
        { 1, 1, FireKeyType, 300, 3, std::pair { 255, 3 } },
        { 1, 2, FireKeyType, 999999, -1, std::pair { 255, 0 } },
        { 1, 3, FireKeyType, 1, 256, std::pair { 5, 255 } },
        { 1, 4, FireKeyType, 20, 3, std::pair { 20, 3 } },
        { 1, 5, KeyCombinationType, 260, 1, std::nullopt },
        { 2, 0, KeyCombinationType, 4, 16, std::nullopt },
        { 2, 1, KeyCombinationType, 4, 3, std::pair { 4, 3 } },
        { 2, 2, 1, 37900, 0, std::nullopt },
        { 2, 3, 1, 10, 0, std::pair { 10, 0 } },
        { 2, 4, 3, 9, 0, std::nullopt },
        { 2, 5, 5, 0, 7, std::nullopt },
        { 3, 0, 6, 3, 0, std::nullopt },
        { 3, 1, 6, 2, 0, std::pair { 2, 0 } },
        { 3, 2, 8, 12, 0, std::nullopt },
        { 3, 3, 8, 11, 0, std::pair { 11, 0 } },
        { 3, 4, MacroKeyType, macro + 1, 0, std::nullopt },
        { 3, 5, MacroKeyType, macro, 0, std::pair { macro, 0 } },
        { 4, 0, 9, 1, 0, std::pair { 1, 0 } },
        { 4, 1, 12, 1, 0, std::nullopt },
    };
    // The rows as (profile, code, type, value, value2, text), the text telling that a row is the one stored before.
    using Keys = std::vector<std::tuple<int, int, int, int, int, std::string>>;
    const auto keys = [this] {
        Keys stored;
        for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
            std::vector<KeyRow*> listed;
            EXPECT_TRUE(m_database.ListKeys(profile, listed).Found());
            for (const KeyRow* key : listed) {
                stored.emplace_back(profile, key->key_code, key->macro_type, key->macro_value, key->macro_value2,
                    platform::ToUtf8(key->macro_desc.GetString()));
            }
            FreeRows(listed);
        }
        std::sort(stored.begin(), stored.end());
        return stored;
    };
    Keys earlier;
    Keys repaired;
    for (const Row& row : rows) {
        KeyRow key;
        key.profile = row.profile;
        key.key_code = row.code;
        key.macro_type = row.type;
        key.macro_value = row.value;
        key.macro_value2 = row.value2;
        key.macro_desc.Format(L"row %d.%d", row.profile, row.code);
        ASSERT_GT(m_database.SaveKey(key), 0);
        const std::string text = platform::ToUtf8(key.macro_desc.GetString());
        earlier.emplace_back(row.profile, row.code, row.type, row.value, row.value2, text);
        if (row.kept)
            repaired.emplace_back(row.profile, row.code, row.type, row.kept->first, row.kept->second, text);
    }
    std::sort(earlier.begin(), earlier.end());
    std::sort(repaired.begin(), repaired.end());
    ASSERT_EQ(keys(), earlier);
    ASSERT_TRUE(m_database.SetDataVersion(StoredKeyNumbers::ButtonNumbersVersion));
    const auto open = [this] {
        return DefaultProfiles::OpenDatabase(m_database, PathOf(""), L"v1", 0, L"Profile", ModelDefaults(), KeysTask);
    };

    for (const char* refused : { "UPDATE", "DELETE" }) {
        SCOPED_TRACE(refused);
        const std::string trigger = std::string("CREATE TRIGGER refuse BEFORE ") + refused
            + " ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'the rows are kept by a trigger'); END";
        ASSERT_EQ(m_database.m_db.Execute(trigger.c_str(), nullptr, nullptr), 0);
        EXPECT_FALSE(open());
        EXPECT_NE(m_database.OpenProblem().Message().Find(L"(the rows are kept by a trigger)"), -1)
            << platform::ToUtf8(m_database.OpenProblem().Message().GetString());
        ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
        EXPECT_EQ(keys(), earlier);
        EXPECT_EQ(databasetest::DataVersion(m_database), StoredKeyNumbers::ButtonNumbersVersion);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
    }

    ASSERT_TRUE(open()) << platform::ToUtf8(m_database.OpenProblem().Message().GetString());
    EXPECT_TRUE(m_database.OpenProblem().Ok());
    EXPECT_EQ(keys(), repaired);
    EXPECT_EQ(databasetest::PendingTasks(m_database), std::vector<int> { KeysTask });
    EXPECT_EQ(databasetest::DataVersion(m_database), StoredKeyNumbers::PlayedFunctionsVersion);

    ASSERT_TRUE(m_database.ClearPending(KeysTask, databasetest::PendingChanges(m_database, KeysTask)));
    const std::string opened = Dump(DatabaseFile());
    ASSERT_TRUE(open());
    EXPECT_EQ(keys(), repaired) << "repaired once";
    EXPECT_EQ(Dump(DatabaseFile()), opened);
    EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
}

// Combination rows an earlier version stored with its own words take the words of their numbers; every other row, and
// a row already in those words, stays as stored, and an open that cannot write them keeps the rows as they were.
TEST_F(DefaultProfilesTest, KeyCombinationRowsReadInTheWordsOfTheirNumbers)
{
    ASSERT_TRUE(MakeDefaultProfiles());
    const int macro = m_database.AddMacro(L"Custom 1");
    ASSERT_GT(macro, 0);
    struct Row {
        int profile;
        int code;
        int type;
        int value;
        int value2;
        const wchar_t* stored;
        const wchar_t* read;
    };
    const Row rows[] = {
        { 1, 0, KeyCombinationType, 0x16, 3, L"Shift+ Ctrl + S", L"keys 22 3" },
        { 1, 1, KeyCombinationType, 0, 5, L"Ctrl+ Alt", L"keys 0 5" },
        { 2, 2, KeyCombinationType, 4, 1, L"keys 4 1", L"keys 4 1" },
        { 3, 3, 1, 1, 0, L"Left click", L"Left click" },
        { 4, 4, MacroKeyType, macro, 0, L"Custom 1", L"Custom 1" },
    };
    using Keys = std::vector<std::tuple<int, int, std::string>>;
    const auto keys = [this] {
        Keys stored;
        for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
            std::vector<KeyRow*> listed;
            EXPECT_TRUE(m_database.ListKeys(profile, listed).Found());
            for (const KeyRow* key : listed)
                stored.emplace_back(profile, key->key_code, platform::ToUtf8(key->macro_desc.GetString()));
            FreeRows(listed);
        }
        std::sort(stored.begin(), stored.end());
        return stored;
    };
    Keys earlier;
    Keys read;
    for (const Row& row : rows) {
        KeyRow key;
        key.profile = row.profile;
        key.key_code = row.code;
        key.macro_type = row.type;
        key.macro_value = row.value;
        key.macro_value2 = row.value2;
        key.macro_desc = row.stored;
        ASSERT_GT(m_database.SaveKey(key), 0);
        earlier.emplace_back(row.profile, row.code, platform::ToUtf8(row.stored));
        read.emplace_back(row.profile, row.code, platform::ToUtf8(row.read));
    }
    std::sort(earlier.begin(), earlier.end());
    std::sort(read.begin(), read.end());
    const auto words = [](int usage, int bits) {
        CString text;
        text.Format(L"keys %d %d", usage, bits);
        return text;
    };
    const auto open = [this, &words] {
        return DefaultProfiles::OpenDatabase(
            m_database, PathOf(""), L"v1", 0, L"Profile", ModelDefaults(), 0, nullptr, words);
    };

    ASSERT_EQ(m_database.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_key_macro_data BEGIN "
                                      "SELECT RAISE(ABORT, 'the rows are kept by a trigger'); END",
                  nullptr, nullptr),
        0);
    EXPECT_FALSE(open());
    ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
    EXPECT_EQ(keys(), earlier);

    ASSERT_TRUE(open()) << platform::ToUtf8(m_database.OpenProblem().Message().GetString());
    EXPECT_EQ(keys(), read);
    EXPECT_TRUE(databasetest::PendingTasks(m_database).empty()) << "the mouse plays the same numbers";
    const std::string opened = Dump(DatabaseFile());
    ASSERT_TRUE(open());
    EXPECT_EQ(Dump(DatabaseFile()), opened) << "nothing is written again";
}

TEST_F(DefaultProfilesTest, ExistingProfilesStayAndTheActiveOneBecomesCurrent)
{
    ASSERT_TRUE(MakeDefaultProfiles());
    EXPECT_TRUE(m_database.SetActiveProfile(3));
    EXPECT_TRUE(m_database.RenameProfile(2, L"Office"));
    ASSERT_TRUE(DefaultProfiles::OpenDatabase(m_database, PathOf(""), L"v1", 0, L"配置", ModelDefaults()));
    EXPECT_EQ(profiletest::CurrentProfile(m_database), 3);
    EXPECT_EQ(Profiles().size(), 4u);
    EXPECT_EQ(Profiles()[1].name, CString(L"Office"));
    EXPECT_EQ(Profiles()[3].name, CString(L"Profile 4")) << "a name stays in the language it was made in";
}

TEST_F(DefaultProfilesTest, NoActiveProfileActivatesTheFirst)
{
    ASSERT_TRUE(MakeDefaultProfiles());
    EXPECT_TRUE(m_database.SetActiveProfile(99));
    EXPECT_EQ(databasetest::ActiveProfile(m_database), 0);
    EXPECT_EQ(profiletest::CurrentProfile(m_database), 1);
    EXPECT_EQ(databasetest::ActiveProfile(m_database), 1);
}

TEST_F(DefaultProfilesTest, MissingWordGivesABlankAndTheDigit)
{
    ASSERT_TRUE(DefaultProfiles::OpenDatabase(m_database, PathOf(""), L"v1", 0, L"", ModelDefaults()));
    EXPECT_EQ(Profiles()[3].name, CString(L" 4"));
}

TEST_F(DefaultProfilesTest, ClosedDatabaseGivesNoCurrentProfile)
{
    ProfileDatabase closed;
    EXPECT_EQ(profiletest::CurrentProfile(closed), 0);
}

TEST_F(DefaultProfilesTest, ModelDefaultsOverwriteTheProfile)
{
    ASSERT_TRUE(MakeDefaultProfiles());
    const std::optional<int> level = ModelDefaultsWriter::Apply(m_database, 2, SampleModelDefaults(), false);
    EXPECT_EQ(level, 4);
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        { L"dpi_index", L"2" },
        { L"dpi_flag", L"4" },
        { L"dpi_count", L"4" },
        { L"dpi_group0_value", L"400" },
        { L"dpi_group0_rgb", L"255" },
        { L"dpi_group1_rgb", L"65280" },
        { L"dpi_group2_rgb", L"16711680" },
        { L"dpi_group3_value", L"3200" },
        { L"dpi_group3_rgb", L"33023" },
        { L"dpi_group4_value", L"6400" },
        { L"dpi_group5_value", L"26000" },
        { L"report_rate", L"4" },
        { L"report_rate_wireless", L"1" },
        { L"sleep_light", L"30" },
        { L"move_wakeup", L"1" },
        { L"move_closelight", L"0" },
    };
    for (const auto& [key, value] : rows)
        EXPECT_EQ(Config(2, key), CString(value)) << CStringA(key).GetString();
    EXPECT_EQ(Config(1, L"dpi_group0_value"), CString(L"800")) << "other profiles untouched";
}

TEST_F(DefaultProfilesTest, NewDatabaseIsFilledFromTheModelFile)
{
    const CString model = Write("v1.xml",
        "<mouse><mouse_info><dpi_info default_dpi=\"3\" dpi_count=\"6\"><dpi_1 value=\"1000\" color=\"#102030\"/>"
        "</dpi_info><report_rate default_value=\"8\"/></mouse_info></mouse>");
    ModelDefaults defaults;
    ASSERT_TRUE(ModelDefinition::ReadDefaults(model, defaults).Ok());
    ASSERT_TRUE(MakeDefaultProfiles(defaults));
    EXPECT_EQ(profiletest::CurrentProfile(m_database), 1);
    for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
        EXPECT_EQ(Config(profile, L"dpi_index"), CString(L"3"));
        EXPECT_EQ(Config(profile, L"dpi_count"), CString(L"6"));
        EXPECT_EQ(Config(profile, L"dpi_group0_value"), CString(L"1000"));
        EXPECT_EQ(Config(profile, L"dpi_group0_rgb"), CString(L"3153936"));
        EXPECT_EQ(Config(profile, L"report_rate"), CString(L"8"));
    }
}

// A model file's numbers reach the profile as the pages show them and the mouse takes them: a stage count of 99
// would reach the mouse as 15 stages while the page offers 1 to 6; a report rate or a sleep time the pages do
// not offer leaves the profile's own.
TEST_F(DefaultProfilesTest, TheModelsNumbersAreStoredInWhatThePagesOffer)
{
    const CString model = Write("v1.xml",
        "<mouse><mouse_info><dpi_info default_dpi=\"9\" dpi_count=\"99\"><dpi_1 value=\"1000\" color=\"#102030\"/>"
        "</dpi_info><report_rate default_value=\"260\"/><sleep_light value=\"-1\"/><move_wakeup value=\"2\"/>"
        "<move_closelight value=\"-1\"/></mouse_info></mouse>");
    ModelDefaults defaults;
    ASSERT_TRUE(ModelDefinition::ReadDefaults(model, defaults).Ok());
    ASSERT_TRUE(MakeDefaultProfiles(defaults));
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        { L"dpi_count", L"6" },
        { L"dpi_flag", L"6" },
        { L"dpi_index", L"5" },
        { L"dpi_group0_value", L"1000" },
        { L"report_rate", L"2" },
        { L"sleep_light", L"1" },
        { L"move_wakeup", L"1" },
        { L"move_closelight", L"0" },
    };
    for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
        for (const auto& [key, value] : rows)
            EXPECT_EQ(Config(profile, key), CString(value)) << profile << " " << CStringA(key).GetString();
    }

    EXPECT_TRUE(m_database.SetConfig(2, L"dpi_count", L"3"));
    EXPECT_EQ(ModelDefaultsWriter::Apply(m_database, 2, defaults, false), 4) << "the level is kept in a byte";
    EXPECT_EQ(Config(2, L"dpi_count"), CString(L"6"));
    EXPECT_EQ(Config(2, L"report_rate"), CString(L"2"));
}

TEST_F(DefaultProfilesTest, DpiOnlyDefaultsLeaveTheRestAlone)
{
    ASSERT_TRUE(MakeDefaultProfiles());
    EXPECT_FALSE(ModelDefaultsWriter::Apply(m_database, 1, SampleModelDefaults(), true));
    EXPECT_EQ(Config(1, L"dpi_group1_value"), CString(L"800"));
    EXPECT_EQ(Config(1, L"report_rate"), CString(L"2"));
    EXPECT_EQ(Config(1, L"sleep_light"), CString(L"1"));
}

// The macros the one-time mend of an earlier version's database changed are kept, with what was done to each, in the
// transaction of the mend: a database that refuses to keep them keeps its macros as they were and is mended at a later
// opening. Kept, they stay until the person has been told, however often the database opens meanwhile.
TEST_F(DefaultProfilesTest, TheMacrosTheOneTimeMendChangedAreKeptWithItUntilTold)
{
    constexpr int KeysTask = 6;
    constexpr int Delay = 1;
    constexpr int KeyDown = 2;
    constexpr int KeyUp = 3;
    ASSERT_TRUE(MakeDefaultProfiles());
    std::vector<MacroWithEvents> macros(2);
    macros[0].macro.name = L"Late";
    macros[1].macro.name = L"Played";
    for (const auto& [macro, type] :
        { std::pair { 0, Delay }, { 0, KeyDown }, { 0, KeyUp }, { 1, KeyDown }, { 1, KeyUp } }) {
        MacroEventRow event;
        event.type = type;
        event.value = type == Delay ? 300 : 'A';
        event.record_index = static_cast<int>(macros[static_cast<size_t>(macro)].events.size());
        macros[static_cast<size_t>(macro)].events.push_back(event);
    }
    ASSERT_EQ(m_database.AddMacrosWithEvents(macros).size(), 2u);
    ASSERT_TRUE(m_database.SetDataVersion(2));
    // The delays before the first key left out.
    const StoredMacroEvents::Mend mend = [](std::vector<MacroEventRow>& events) {
        const auto first = std::find_if(
            events.begin(), events.end(), [](const MacroEventRow& event) { return event.type != Delay; });
        const bool leading = first != events.begin();
        events.erase(events.begin(), first);
        return MacroMends { .leadingDelays = leading };
    };
    const auto open = [&] {
        return DefaultProfiles::OpenDatabase(
            m_database, PathOf(""), L"v1", 0, L"Profile", ModelDefaults(), KeysTask, mend);
    };
    const auto eventsOfLate = [this] {
        std::vector<MacroRow*> rows;
        EXPECT_TRUE(m_database.ListMacros(rows).Found());
        std::vector<MacroEventRow*> events;
        EXPECT_TRUE(m_database.ListMacroEvents(rows.at(0)->macro_id, events).Found());
        const size_t count = events.size();
        FreeRows(events);
        FreeRows(rows);
        return count;
    };

    ASSERT_EQ(m_database.m_db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON t_untold_macro_mends BEGIN "
                                      "SELECT RAISE(ABORT, 'nothing kept to be told'); END",
                  nullptr, nullptr),
        0);
    EXPECT_FALSE(open());
    EXPECT_EQ(eventsOfLate(), 3u) << "not mended without being kept to be told";
    EXPECT_TRUE(databasetest::UntoldMacroMends(m_database).empty());
    ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);

    const std::vector<MendedMacro> told { { L"Late", MacroMends { .leadingDelays = true } } };
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(open()) << opening;
        EXPECT_EQ(eventsOfLate(), 2u);
        const std::vector<MendedMacro> untold = databasetest::UntoldMacroMends(m_database);
        ASSERT_EQ(untold.size(), told.size()) << opening;
        EXPECT_EQ(untold[0].name, told[0].name);
        EXPECT_EQ(untold[0].mends, told[0].mends);
    }
    EXPECT_TRUE(m_database.ForgetUntoldMacroMends());
    EXPECT_TRUE(databasetest::UntoldMacroMends(m_database).empty());
    ASSERT_TRUE(open());
    EXPECT_TRUE(databasetest::UntoldMacroMends(m_database).empty()) << "told once";
}

}
