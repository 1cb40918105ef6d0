#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/profiles/ModelDefaultsWriter.h"

#include "app/storage/profiles/tests/ProfileStoreFixture.h"

#include <vector>

namespace {

class DefaultProfilesTest : public ProfileStoreFixture {
protected:
    std::vector<ProfileRow> Profiles()
    {
        std::vector<ProfileRow*> rows;
        m_database.ListProfiles(rows);
        std::vector<ProfileRow> copies;
        for (const ProfileRow* row : rows)
            copies.push_back(*row);
        FreeRows(rows);
        return copies;
    }
};

TEST_F(DefaultProfilesTest, EmptyDatabaseGetsFourProfilesFilledFromTheModel)
{
    std::vector<int> filled;
    const int current = DefaultProfiles::Ensure(m_database, L"Profile", [&](int profile) {
        EXPECT_EQ(Config(profile, L"wheel_scrollflag"), CString(L"0")) << "fixed defaults come first";
        EXPECT_EQ(Config(profile, L"dpi_group0_value"), CString(L"800"));
        filled.push_back(profile);
        m_database.SetConfig(profile, L"dpi_group0_value", L"400");
    });
    EXPECT_EQ(current, 1);
    EXPECT_EQ(filled, (std::vector<int> { 1, 2, 3, 4 }));
    const std::vector<ProfileRow> profiles = Profiles();
    ASSERT_EQ(profiles.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(profiles[i].profile, i + 1);
        CString name;
        name.Format(L"Profile %d", i + 1);
        EXPECT_EQ(profiles[i].name, name);
        EXPECT_EQ(profiles[i].status, i == 0 ? 1 : 0);
        EXPECT_EQ(Config(i + 1, L"dpi_group0_value"), CString(L"400"));
    }
}

TEST_F(DefaultProfilesTest, ExistingProfilesStayAndTheActiveOneBecomesCurrent)
{
    DefaultProfiles::Ensure(m_database, L"Profile", {});
    m_database.SetActiveProfile(3);
    m_database.RenameProfile(2, L"Office");
    int calls = 0;
    EXPECT_EQ(DefaultProfiles::Ensure(m_database, L"配置", [&](int) { ++calls; }), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Profiles().size(), 4u);
    EXPECT_EQ(Profiles()[1].name, CString(L"Office"));
}

TEST_F(DefaultProfilesTest, NoActiveProfileActivatesTheFirst)
{
    DefaultProfiles::Ensure(m_database, L"Profile", {});
    m_database.SetActiveProfile(99);
    EXPECT_EQ(m_database.GetActiveProfile(), 0);
    EXPECT_EQ(DefaultProfiles::Ensure(m_database, L"Profile", {}), 1);
    EXPECT_EQ(m_database.GetActiveProfile(), 1);
}

TEST_F(DefaultProfilesTest, MissingWordGivesABlankAndTheDigit)
{
    DefaultProfiles::Ensure(m_database, L"", {});
    EXPECT_EQ(Profiles()[3].name, CString(L" 4"));
}

TEST_F(DefaultProfilesTest, ClosedDatabaseGivesNoCurrentProfile)
{
    ProfileDatabase closed;
    int calls = 0;
    EXPECT_EQ(DefaultProfiles::Ensure(closed, L"Profile", [&](int) { ++calls; }), 0);
    EXPECT_EQ(calls, 4) << "the model's defaults go nowhere, without harm";
}

ModelDefaults SampleDefaults()
{
    ModelDefaults defaults;
    defaults.hasDpiInfo = true;
    defaults.defaultDpi = L"2";
    defaults.dpiCount = L"4";
    defaults.stages[0] = ModelDpiStage { L"400", L"#FF0000" };
    defaults.stages[1] = ModelDpiStage { L"800", L"#00FF00" };
    defaults.stages[2] = ModelDpiStage { L"1600", L"#0000FF" };
    defaults.stages[3] = ModelDpiStage { L"3200", L"#FF8000" };
    defaults.reportRate = L"260";
    defaults.sleepLight = L"3";
    defaults.moveCloseLight = L"0";
    return defaults;
}

TEST_F(DefaultProfilesTest, ModelDefaultsOverwriteTheProfile)
{
    DefaultProfiles::Ensure(m_database, L"Profile", {});
    const std::optional<int> level = ModelDefaultsWriter::Apply(m_database, 2, SampleDefaults(), false);
    EXPECT_EQ(level, 4) << "kept in a byte";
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
        { L"report_rate", L"260" },
        { L"report_rate_wireless", L"1" },
        { L"sleep_light", L"3" },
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
    std::optional<int> level;
    const int current = DefaultProfiles::Ensure(m_database, L"Profile", [&](int profile) {
        ModelDefaults defaults;
        ASSERT_TRUE(ModelDefinition::ReadDefaults(model, defaults).Ok());
        level = ModelDefaultsWriter::Apply(m_database, profile, defaults, false);
    });
    EXPECT_EQ(current, 1);
    EXPECT_EQ(level, 8);
    for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
        EXPECT_EQ(Config(profile, L"dpi_index"), CString(L"3"));
        EXPECT_EQ(Config(profile, L"dpi_count"), CString(L"6"));
        EXPECT_EQ(Config(profile, L"dpi_group0_value"), CString(L"1000"));
        EXPECT_EQ(Config(profile, L"dpi_group0_rgb"), CString(L"3153936"));
        EXPECT_EQ(Config(profile, L"report_rate"), CString(L"8"));
    }
}

TEST_F(DefaultProfilesTest, DpiOnlyDefaultsLeaveTheRestAlone)
{
    DefaultProfiles::Ensure(m_database, L"Profile", {});
    EXPECT_FALSE(ModelDefaultsWriter::Apply(m_database, 1, SampleDefaults(), true));
    EXPECT_EQ(Config(1, L"dpi_group1_value"), CString(L"800"));
    EXPECT_EQ(Config(1, L"report_rate"), CString(L"2"));
    EXPECT_EQ(Config(1, L"sleep_light"), CString(L"1"));
}

}
