/*
 * Checks that a profile written to XML and read back into a profile gives the same rows, and that
 * imports of odd, damaged or refused files leave the database as the tests state. The fixture
 * builds the default profiles with light rows, FillProfile gives one of them distinctive contents,
 * and Snapshot and Name read a profile back for comparison. Most tests write a file, import it
 * into a numbered profile, then compare the stored rows and the import's list of changed values.
 * Preparation comes before the import, because an import stores lighting only into rows that
 * already exist and keeps old values where the file gives none.
 */
#include "app/storage/profiles/ProfileExchangeFile.h"

#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/Utf8Text.h"
#include "app/storage/database/tests/RangeChangePrinter.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/storage/profiles/DefaultProfiles.h"
#include "app/storage/profiles/LightModes.h"
#include "app/storage/profiles/tests/ProfileStoreFixture.h"
#include "platform/text/WideNumber.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Modes 0 to 6 get a row in the fixture, so a mode such as 42 in a file has nowhere to be stored.
// This constant does not hide the other LightModes: before "::" the compiler looks up only scopes,
// so LightModes::ColorCount still compiles.
constexpr int LightModes = 7;

// Adds to the profile store fixture the light rows and the helpers shared by the tests below.
// Every test starts from the same state: default profiles, each with seven light rows of
// brightness 3.
class ProfileExchangeFileTest : public ProfileStoreFixture {
protected:
    ProfileExchangeFileTest()
    {
        MakeDefaultProfiles();
        // Profile numbers start at 1 and mode numbers at 0. The brightness of 3 matters later: a
        // test that finds 0 or 2 in a row knows that the import wrote it.
        for (int profile = 1; profile <= DefaultProfiles::Count; ++profile) {
            for (int mode = 0; mode < LightModes; ++mode) {
                LightRow light;
                light.profile = profile;
                light.mode = mode;
                light.brightness = 3;
                EXPECT_GT(m_database.AddLight(light), 0);
            }
        }
    }

    // Everything the database holds for a profile except its name, as text.
    std::string Snapshot(int profile)
    {
        // The text leaves out the profile's number as well as its name, so the snapshots of two
        // profiles can be compared directly. Each query is ordered, which makes equal rows give
        // equal text whatever order they were stored in.
        std::string text;
        // The queries go straight to the connection, so the database's lock is held for the whole
        // read. The statement is declared after the lock and is therefore destroyed before the
        // lock is released.
        CriticalSectionLock lock(&m_database.m_lock);
        SQLiteStatement statement;
        m_database.m_db.Prepare(statement, "SELECT key, value FROM t_configdata WHERE profile = ? ORDER BY key", -1);
        statement.BindInt(1, profile);
        while (statement.Step() == SQLITE_ROW)
            text += std::string(statement.ColumnText(0)) + "=" + statement.ColumnText(1) + "\n";
        m_database.m_db.Prepare(statement,
            "SELECT key_code, macro_type, macro_value, macro_value2, macro_value3, macro_desc FROM t_key_macro_data "
            "WHERE profile = ? ORDER BY key_code",
            -1);
        statement.BindInt(1, profile);
        while (statement.Step() == SQLITE_ROW) {
            text += "key";
            // The bound is the number of columns in the SELECT above and has to change with it. A
            // column without text adds just its leading space, so the columns after it keep their
            // places.
            for (int column = 0; column < 6; ++column)
                text += std::string(" ") + (statement.ColumnText(column) ? statement.ColumnText(column) : "");
            text += "\n";
        }
        m_database.m_db.Prepare(statement,
            "SELECT mode, brightness, speed, direction, colorful, colorindex, color_value1, color_value2, color_value3,"
            " color_value4, color_value5, color_value6, color_value7, status FROM t_light_data WHERE profile = ? "
            "ORDER BY mode",
            -1);
        statement.BindInt(1, profile);
        while (statement.Step() == SQLITE_ROW) {
            text += "light";
            // Fourteen columns: six from mode to colorindex, seven colors and the status. With the
            // status included, two profiles that differ only in the mode shown have different
            // snapshots.
            for (int column = 0; column < 14; ++column)
                text += " " + std::to_string(statement.ColumnInt(column));
            text += "\n";
        }
        return text;
    }

    CString Name(int profile)
    {
        std::vector<ProfileRow*> rows;
        EXPECT_TRUE(m_database.ListProfiles(rows).Found());
        // A profile that is not in the list yields this placeholder, which no test expects as a
        // name, so a missing row shows up as a failed comparison and not as an empty name.
        CString name = L"<none>";
        for (const ProfileRow* row : rows) {
            if (row->profile == profile)
                name = row->name;
        }
        // The listed rows belong to the caller. The name has been copied into its own CString by
        // now, so it outlives them.
        FreeRows(rows);
        return name;
    }

    // The keys the file names each play a macro of the database, under the macro's name.
    void FillProfile(int profile)
    {
        // Key 5 is the highest code here, and AnImportIsWholeOrNothing relies on it being the last
        // key an import inserts. Changing these codes means changing its trigger too.
        for (int code : { 1, 2, 5 }) {
            KeyRow key;
            key.profile = profile;
            key.key_code = code;
            key.macro_type = MacroKeyType;
            // The ampersand, quotes and angle brackets have to be escaped in an XML attribute and
            // the accented letter has to survive the encoding, so a round trip fails if either is
            // handled wrongly.
            key.macro_desc = L"Ctrl+C & \"x\" <é>";
            // Called once for each key, this leaves three macros of the same name. A round trip
            // gives every key its own macro back only because the import tries the number first
            // and falls back on the name when the number does not fit.
            key.macro_value = m_database.AddMacro(key.macro_desc);
            key.macro_value2 = code;
            key.macro_value3 = 7;
            EXPECT_TRUE(m_database.StoreKey(key));
        }
        LightRow light;
        // The stored row is read first and then changed, so the fields not set below keep their
        // stored values when the row is written back.
        EXPECT_FALSE(m_database.GetLight(profile, 2, light).Failed());
        light.brightness = 2;
        light.speed = 4;
        light.direction = 1;
        light.colorful = 1;
        light.colorindex = 3;
        // The first and the last color slot get different values while those between stay as they
        // are, so a slot that is dropped or shifted changes the snapshot.
        light.color_value1 = 255;
        light.color_value7 = 16777215;
        EXPECT_TRUE(m_database.UpdateLight(2, light));
        EXPECT_TRUE(m_database.SetActiveLight(profile, 2));
        // The values differ from the defaults where a test needs to tell a kept setting from a
        // reset one, for example a report_rate of 8 against the default 2. Stage groups count from
        // 0, so dpi_group0 is DPI1 in the file and dpi_group5 is DPI6. The color of group 5 is set
        // although dpi_count is 3: stages past the count travel as well.
        const std::pair<const wchar_t*, const wchar_t*> settings[] = {
            { L"dpi_flag", L"3" },
            { L"dpi_index", L"2" },
            { L"dpi_count", L"3" },
            { L"dpi_group0_value", L"450" },
            { L"dpi_group5_rgb", L"123456" },
            { L"button_respondtime", L"12" },
            { L"report_rate", L"8" },
            { L"sensor_flag", L"4" },
            { L"liftoff_height", L"2" },
            { L"scroll_flag", L"0" },
            { L"e-sports_flag", L"1" },
            { L"sleep_light", L"30" },
            { L"move_wakeup", L"0" },
            { L"move_closelight", L"0" },
        };
        for (const auto& [key, value] : settings)
            EXPECT_TRUE(m_database.SetConfig(profile, key, value));
    }
};

TEST_F(ProfileExchangeFileTest, ExportThenImportRoundTripsEveryRow)
{
    FillProfile(1);
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("Office.xml"), 1, L"Profile 1", true).written);
    // Without this check the equality after the import would prove nothing, since two profiles
    // that were equal from the start would pass it too.
    ASSERT_NE(Snapshot(1), Snapshot(2));

    const ProfileImportResult result = ProfileExchangeFile::Import(m_database, PathOf("Office.xml"), 2, true);
    EXPECT_TRUE(result.status.Ok());
    EXPECT_TRUE(result.imported);
    // The name comes from the file name without its extension. The name given to Export, "Profile
    // 1", stands inside the file and is not used here.
    EXPECT_EQ(result.newName, CString(L"Office"));
    EXPECT_EQ(Name(2), CString(L"Office"));
    EXPECT_EQ(Snapshot(2), Snapshot(1));
    EXPECT_TRUE(result.limited.empty()) << "every value was in range";
}

// Each value is stored as the page shows it and the mouse takes it, and the import lists what it stored otherwise
// than the file gives it: once, with the file's text and the value stored, and only for what was stored.
TEST_F(ProfileExchangeFileTest, ValuesPastWhatThePageAndTheMouseTakeAreStoredInRangeAndListedOnce)
{
    FillProfile(1);
    const auto lightItem = [](const char* mode, const char* brightness, const char* speed) {
        std::string item = std::string("<item light_mode=\"") + mode + "\" brightness=\"" + brightness + "\" speed=\""
            + speed + "\"";
        for (int slot = 1; slot <= LightModes::ColorCount; ++slot)
            item += " color_value" + std::to_string(slot) + "=\"0\"";
        return item + "/>";
    };
    // Mode 2 comes twice, and the first item's brightness of 99 must not be listed, because the
    // last item replaces it. Mode 42 has no row, so its 99 is neither stored nor listed. The count
    // 99999999999 does not fit in 32 bits and still has to end at the upper limit, not at a
    // wrapped number.
    const std::string file = "<profile><profileinfo>"
                             "<Lightitems lightmode=\"2\">"
        + lightItem("2", "99", "1") + lightItem("42", "99", "0") + lightItem("3", "15", "16")
        + lightItem("2", "2147483647", "-2147483648")
        + "</Lightitems>"
          "<Mouse_DPI dpi_flag=\"1\" dpi_index=\"14\" dpi_count=\"99999999999\"/>"
          "<Mouse><button_respondtime value=\"300\"/><report_rate value=\"257\"/>"
          "<sleep_light value=\"-1\"/></Mouse>"
          "</profileinfo></profile>";
    const ProfileImportResult result = ProfileExchangeFile::Import(m_database, Write("Limits.xml", file), 1, true);
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(Config(1, L"dpi_count"), CString(L"6"));
    // The index counts from 0 and is held below the stage count: with the count limited to 6, the
    // 14 becomes 5.
    EXPECT_EQ(Config(1, L"dpi_index"), CString(L"5"));
    EXPECT_EQ(Config(1, L"dpi_flag"), CString(L"1"));
    EXPECT_EQ(Config(1, L"button_respondtime"), CString(L"20"));
    EXPECT_EQ(Config(1, L"report_rate"), CString(L"8")) << "a rate the page does not offer leaves the profile's";
    // A time below the range is not raised to the nearest allowed one. The profile keeps the 30
    // that FillProfile stored, as it keeps its report rate.
    EXPECT_EQ(Config(1, L"sleep_light"), CString(L"30"));
    LightRow light;
    ASSERT_TRUE(m_database.GetLight(1, 2, light).Found());
    EXPECT_EQ(light.brightness, HighestLightLevel);
    EXPECT_EQ(light.speed, 0);
    ASSERT_TRUE(m_database.GetLight(1, 3, light).Found());
    EXPECT_EQ(light.brightness, HighestLightLevel);
    EXPECT_EQ(light.speed, HighestLightLevel);

    using Kind = RangeChange::Kind;
    // An entry holds its kind, the light mode or key it concerns (0 for a setting), a name, the
    // text as the file gives it and the value stored instead. The 15 given for mode 3's brightness
    // is therefore listed with the text "15" and HighestLightLevel. For a repeated mode only the
    // mode is given, as no single text was replaced.
    const RangeChanges expected = {
        { Kind::RepeatedLight, 2, L"", L"", 0 },
        { Kind::Light, 3, L"brightness", L"15", HighestLightLevel },
        { Kind::Light, 3, L"speed", L"16", HighestLightLevel },
        { Kind::Light, 2, L"brightness", L"2147483647", HighestLightLevel },
        { Kind::Light, 2, L"speed", L"-2147483648", 0 },
        { Kind::Setting, 0, L"dpi_index", L"14", 5 },
        { Kind::Setting, 0, L"dpi_count", L"99999999999", 6 },
        { Kind::Setting, 0, L"button_respondtime", L"300", HighestResponseTime },
        { Kind::Setting, 0, L"report_rate", L"257", 8 },
        { Kind::Setting, 0, L"sleep_light", L"-1", 30 },
    };
    EXPECT_EQ(result.limited, expected);
}

// A file names the macro a key plays by its number and its name, and only the name is the macro's own: the number
// is where the macro lay in the database the file was written from. A key plays the stored macro of its number where
// that has the file's name, else a stored macro of that name; without one it is set to its default and the import
// lists it by the name.
TEST_F(ProfileExchangeFileTest, AKeyPlaysTheMacroOfTheNameTheFileGives)
{
    const int custom3 = m_database.AddMacro(CString(L"Custom 3"));
    const int bee = m_database.AddMacro(CString(L"B"));
    // Two macros may carry one name. The twins show that a number with the right name picks its
    // own twin, while a name alone picks the first.
    const int firstTwin = m_database.AddMacro(CString(L"Twin"));
    const int secondTwin = m_database.AddMacro(CString(L"Twin"));
    ASSERT_GT(custom3, 0);
    const auto number = [](int id) { return std::to_string(id); };
    // The attributes stand in the order in which the export writes them, so the same helper builds
    // import items here and, further down, the exact line to look for in an exported file. The
    // value is text so that "abc" can be passed as well.
    const auto item = [](int code, const std::string& value, const std::string& name, int value2 = 0) {
        return "<item key_code=\"" + std::to_string(code) + "\" macro_type=\"" + std::to_string(MacroKeyType)
            + "\" macro_value=\"" + value + "\" macro_value2=\"" + std::to_string(value2)
            + "\" macro_value3=\"0\" macro_desc=\"" + name + "\"/>";
    };
    // Key 0 gives the number of "Custom 3" with the name "B": the number's macro has another name,
    // so the key goes to bee. Key 5 gets there from "abc" by the name alone. Key 6 has a valid
    // number but an empty name and gets no macro. Keys 4 and 9 give macro 0 and are not stored,
    // whatever their name or second value says.
    const std::string file = "<profile><profileinfo><keyitems>" + item(0, number(custom3), "B")
        + item(1, number(bee), "B") + item(2, "999", "Nobody") + item(3, number(custom3), "Custom 3")
        + item(4, "0", "B") + item(5, "abc", "B") + item(6, number(bee), "") + item(7, number(secondTwin), "Twin")
        + item(8, "999", "Twin") + item(9, "0", "Nobody", 5) + "</keyitems></profileinfo></profile>";
    const ProfileImportResult result = ProfileExchangeFile::Import(m_database, Write("Keys.xml", file), 1, true);
    ASSERT_TRUE(result.imported);

    std::vector<KeyRow*> keys;
    EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
    std::vector<std::tuple<int, int, CString>> stored;
    // The fields are copied out because the rows are freed right after, and sorted so that the
    // comparison does not depend on the order in which they were listed.
    for (const KeyRow* key : keys)
        stored.emplace_back(key->key_code, key->macro_value, key->macro_desc);
    FreeRows(keys);
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored,
        (std::vector<std::tuple<int, int, CString>> { { 0, bee, L"B" }, { 1, bee, L"B" }, { 3, custom3, L"Custom 3" },
            { 5, bee, L"B" }, { 7, secondTwin, L"Twin" }, { 8, firstTwin, L"Twin" } }))
        << "macro 0 is no macro; an empty name names none";
    // Key 0 was given another number and is still absent here, since just one macro has its name
    // and the choice is certain. Keys 4 and 9 are absent too: a macro number of 0 asks for no
    // macro, so nothing was lost.
    const RangeChanges expected = {
        { RangeChange::Kind::KeyWithoutMacro, 2, L"", L"Nobody", 0 },
        { RangeChange::Kind::KeyWithoutMacro, 6, L"", L"", 0 },
        { RangeChange::Kind::KeyWithNamesakeMacro, 8, L"Twin", L"Twin", firstTwin },
    };
    EXPECT_EQ(result.limited, expected) << "the first of two macros of a name is taken, and told";

    // The export carries the name each macro has now, whatever the key's row says.
    ASSERT_TRUE(m_database.RenameMacro(bee, L"Bee"));
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("Renamed.xml"), 1, L"x", true).written);
    const std::string exported = Read("Renamed.xml");
    EXPECT_NE(exported.find(item(0, number(bee), "Bee")), std::string::npos) << exported;
    EXPECT_EQ(exported.find("macro_desc=\"B\""), std::string::npos) << exported;

    // Names in other words, as the caller tells them apart, count after the names as they stand.
    const MacroNameMatch anyCase
        = [](const CString& stored, const CString& given) { return stored.CompareNoCase(given) == 0; };
    // Key 0 gives bee's number, but that macro is now called "Bee", so the looser comparison finds
    // "Custom 3" by name. Key 1 fits both twins and its number neither, so the first is taken and
    // listed. Key 2's number is the second twin, whose name fits in another case, so it keeps that
    // twin unlisted.
    const std::string otherWords = "<profile><keyitems>" + item(0, number(bee), "custom 3") + item(1, "7", "TWIN")
        + item(2, number(secondTwin), "twin") + "</keyitems></profile>";
    // The arguments after the lighting flag, which are the model's keys, the task to mark and the
    // setting ranges, are filled in just to reach the name comparison at the end.
    const ProfileImportResult inOtherWords = ProfileExchangeFile::Import(
        m_database, Write("Words.xml", otherWords), 1, true, nullptr, 0, SettingRanges {}, anyCase);
    ASSERT_TRUE(inOtherWords.imported);
    EXPECT_EQ(inOtherWords.limited,
        (RangeChanges { { RangeChange::Kind::KeyWithNamesakeMacro, 1, L"Twin", L"TWIN", firstTwin } }));
    EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
    stored.clear();
    for (const KeyRow* key : keys)
        stored.emplace_back(key->key_code, key->macro_value, key->macro_desc);
    FreeRows(keys);
    std::sort(stored.begin(), stored.end());
    // The rows carry the stored spelling, "Custom 3" and "Twin", not the file's "custom 3" and
    // "TWIN".
    EXPECT_EQ(stored,
        (std::vector<std::tuple<int, int, CString>> {
            { 0, custom3, L"Custom 3" }, { 1, firstTwin, L"Twin" }, { 2, secondTwin, L"Twin" } }));
}

// The sections of a profile, and the settings and stages within theirs, are read in whatever order the file
// gives them, from "profileinfo" or, without it, from "profile"; of a section given twice the last counts, listed.
TEST_F(ProfileExchangeFileTest, SectionsAndTheirSettingsAreReadInAnyOrder)
{
    FillProfile(1);
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("Ordered.xml"), 1, L"x", true).written);
    const std::string ordered = Read("Ordered.xml");
    // Cuts a whole section out of the exported text, from its opening tag to the line end after
    // its closing tag. The tag is looked for without attributes first and then with a space after
    // the name, as in "<Mouse_DPI dpi_flag=". Both forms end the name, so "Mouse" never finds
    // "Mouse_DPI".
    const auto section = [&ordered](const std::string& name) {
        const size_t start = ordered.find("<" + name + ">");
        const size_t from = start == std::string::npos ? ordered.find("<" + name + " ") : start;
        const std::string end = "</" + name + ">\r\n";
        return ordered.substr(from, ordered.find(end, from) + end.size() - from);
    };
    // The lines of a section's children in the opposite order.
    const auto reversed = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line + "\n");
        // The first and last lines are the section's own tags and stay in place. Lines open, a, b,
        // c, close have size 5, so the loop runs from index 3 down to 1 and gives open, c, b, a,
        // close. The text must therefore have its opening and closing tags on separate lines.
        std::string turned = lines.front();
        for (size_t line = lines.size() - 2; line > 0; --line)
            turned += lines[line];
        return turned + lines.back();
    };
    const std::string sections
        = reversed(section("Mouse")) + reversed(section("Mouse_DPI")) + section("Lightitems") + section("keyitems");
    // The first case puts an additional Mouse section with a report_rate of 1 in front. The later
    // section gives 8, so the profile must end with 8, and both the section and the setting are
    // listed. The second case leaves out profileinfo and repeats nothing, so its list is empty.
    const struct {
        const char* name;
        std::string file;
        RangeChanges listed;
    } cases[] = {
        { "in profileinfo",
            "<profile><profileinfo name=\"x\">\r\n<Mouse><report_rate value=\"1\"/></Mouse>" + sections
                + "</profileinfo></profile>",
            { { RangeChange::Kind::RepeatedSection, 0, L"Mouse", L"", 0 },
                { RangeChange::Kind::RepeatedSetting, 0, L"report_rate", L"", 0 } } },
        { "in profile", "<profile>\r\n" + sections + "</profile>", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Profile 2 equals profile 1 after the first case. Deleting its keys and changing one
        // setting makes it differ again, so the second case has something to restore.
        ASSERT_TRUE(m_database.DeleteKeys(2));
        ASSERT_TRUE(m_database.SetConfig(2, L"report_rate", L"4"));
        ASSERT_NE(Snapshot(2), Snapshot(1));
        const ProfileImportResult result
            = ProfileExchangeFile::Import(m_database, Write("Turned.xml", c.file), 2, true);
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(Snapshot(2), Snapshot(1));
        EXPECT_EQ(result.limited, c.listed);
    }
}

// What a file gives more than once (a section, a setting, a DPI stage, a key, a light mode) is taken as given last,
// as one rule for all, and listed once; key numbers that are words, empty or absent give the key its default, listed.
TEST_F(ProfileExchangeFileTest, WhatIsGivenTwiceIsTakenAsGivenLastAndListed)
{
    FillProfile(1);
    // Ends the item it is appended to: it supplies the remaining attributes and the closing "/>",
    // so the text before it must leave the item open.
    const std::string kLightRest = "speed=\"0\" color_value1=\"0\" color_value2=\"0\" color_value3=\"0\" "
                                   "color_value4=\"0\" color_value5=\"0\" color_value6=\"0\" color_value7=\"0\"/>";
    // Sections of one name are read as one: the second key section sets only key 1, the first the others.
    const std::string file = "<profile><profileinfo>"
                             "<keyitems><item key_code=\"3\" macro_type=\"1\" macro_value=\"2\" macro_value2=\"0\"/>"
                             "<item key_code=\"4\" macro_type=\"1\" macro_value=\"abc\" macro_value2=\"abc\"/>"
                             "<item key_code=\"0\" macro_type=\"1\" macro_value=\"\" macro_value2=\"\"/>"
                             "<item key_code=\"3\" macro_type=\"1\" macro_value=\"5\" macro_value2=\"0\"/>"
                             "<item key_code=\"6\" macro_type=\"1\"/></keyitems>"
                             "<keyitems><item key_code=\"1\" macro_type=\"1\" macro_value=\"3\" macro_value2=\"0\"/>"
                             "</keyitems>"
                             "<Lightitems lightmode=\"2\"><item light_mode=\"3\" brightness=\"1\" "
        + kLightRest + "<item light_mode=\"3\" brightness=\"2\" " + kLightRest
        + "</Lightitems><Lightitems lightmode=\"4\"><item light_mode=\"5\" brightness=\"1\" " + kLightRest
        + "</Lightitems>"
          "<Mouse_DPI dpi_flag=\"3\" dpi_index=\"1\" dpi_count=\"3\"><DPI2 value=\"800\" color=\"1\"/>"
          "<DPI2 value=\"1200\" color=\"2\"/></Mouse_DPI>"
          "<Mouse><report_rate value=\"4\"/><report_rate value=\"2\"/></Mouse>"
          "<Mouse><sleep_light value=\"60\"/></Mouse>"
          "</profileinfo></profile>";
    const ProfileImportResult result = ProfileExchangeFile::Import(m_database, Write("Twice.xml", file), 1, true);
    ASSERT_TRUE(result.imported);
    std::vector<KeyRow*> keys;
    EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
    std::vector<std::pair<int, int>> stored;
    for (const KeyRow* key : keys)
        stored.emplace_back(key->key_code, key->macro_value);
    FreeRows(keys);
    // Key 3 was given 2 and then 5, and key 1 comes from the second section. Keys 0, 4 and 6 got
    // their default, which is stored as no row. Keys 2 and 5 from FillProfile are gone because the
    // file has a key section.
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>> { { 1, 3 }, { 3, 5 } }));
    LightRow light;
    ASSERT_TRUE(m_database.GetLight(1, 3, light).Found());
    // Mode 3 keeps its last item from the first Lightitems section, mode 5 comes from the second,
    // and the second section's lightmode of 4 replaces the 2.
    EXPECT_EQ(light.brightness, 2);
    ASSERT_TRUE(m_database.GetLight(1, 5, light).Found());
    EXPECT_EQ(light.brightness, 1);
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, 1), 4);
    // DPI2 is group 1. Its value and color are both taken from the later stage element, so the two
    // never come from different elements.
    EXPECT_EQ(Config(1, L"dpi_group1_value"), CString(L"1200"));
    EXPECT_EQ(Config(1, L"dpi_group1_rgb"), CString(L"2"));
    EXPECT_EQ(Config(1, L"report_rate"), CString(L"2"));
    // The second Mouse section has no report_rate, so the 2 of the first stays while sleep_light
    // is added.
    EXPECT_EQ(Config(1, L"sleep_light"), CString(L"60"));

    using Kind = RangeChange::Kind;
    // A stage given twice is listed once, under its value's name, and not again for its color. The
    // repeated lightmode is listed as a setting beside its repeated section. The keys set to their
    // default follow, with "abc" as the text of key 4 and nothing for keys 0 and 6, which give no
    // text.
    const RangeChanges expected = {
        { Kind::RepeatedKey, 3, L"", L"", 0 },
        { Kind::RepeatedSection, 0, L"keyitems", L"", 0 },
        { Kind::RepeatedLight, 3, L"", L"", 0 },
        { Kind::RepeatedSection, 0, L"Lightitems", L"", 0 },
        { Kind::RepeatedSetting, 0, L"lightmode", L"", 0 },
        { Kind::RepeatedSetting, 0, L"dpi_group1_value", L"", 0 },
        { Kind::RepeatedSetting, 0, L"report_rate", L"", 0 },
        { Kind::RepeatedSection, 0, L"Mouse", L"", 0 },
        { Kind::KeyWithoutFunction, 4, L"", L"abc", 0 },
        { Kind::KeyWithoutFunction, 0, L"", L"", 0 },
        { Kind::KeyWithoutFunction, 6, L"", L"", 0 },
    };
    EXPECT_EQ(result.limited, expected);
}

// A light mode the profile has no row for (unknown, of another model, no number, or none given) leaves the profile
// showing its mode, or, when it shows none, the model's first mode it has a row for; the import lists it. A mode it
// has a row for is shown, unlisted.
TEST_F(ProfileExchangeFileTest, ALightModeWithoutARowKeepsTheOneShown)
{
    constexpr int Shown = 2;
    // Taken from the model table and not written as a number, so the expected mode follows the
    // table if its order changes.
    const int firstOfTheModel = LightModes::Table()[0].mode;
    // Profile 3 lacks the row of mode 4, as a model without it does.
    ASSERT_EQ(m_database.m_db.Execute("DELETE FROM t_light_data WHERE profile = 3 AND mode = 4", nullptr, nullptr), 0);
    // A case gives the attribute as it stands in the file, the text expected in the list, the
    // profile to import into, whether that profile starts with no mode shown, the mode shown
    // afterwards and whether the import has to list it.
    struct Case {
        const char* attribute;
        const wchar_t* given;
        int profile;
        bool noneShown;
        int kept;
        bool listed;
    };
    // "3abc" must not be read as 3, which has a row and would be shown. Mode 4 appears twice:
    // profile 3 lost its row and keeps mode 2, while profile 1 still has it and switches. Mode 0
    // is a real mode and must not be mistaken for an absent one.
    const Case cases[] = {
        { " lightmode=\"99\"", L"99", 1, false, Shown, true },
        { " lightmode=\"-1\"", L"-1", 1, false, Shown, true },
        { " lightmode=\"abc\"", L"abc", 1, false, Shown, true },
        { " lightmode=\"3abc\"", L"3abc", 1, false, Shown, true },
        { "", L"", 1, false, Shown, true },
        { " lightmode=\"4\"", L"4", 3, false, Shown, true },
        { " lightmode=\"99\"", L"99", 1, true, firstOfTheModel, true },
        { " lightmode=\"0\"", L"0", 1, false, 0, false },
        { " lightmode=\"4\"", L"4", 1, false, 4, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " into profile " + std::to_string(c.profile));
        // The cases share their profiles, so each starts by setting the mode shown again. No row
        // has mode -1, so passing it leaves the profile with none shown.
        ASSERT_TRUE(m_database.SetActiveLight(c.profile, c.noneShown ? -1 : Shown));
        const std::string file = std::string("<profile><profileinfo><Lightitems") + c.attribute
            + "><item light_mode=\"3\" brightness=\"1\" speed=\"1\"/></Lightitems></profileinfo></profile>";
        const ProfileImportResult result
            = ProfileExchangeFile::Import(m_database, Write("Modes.xml", file), c.profile, true);
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(databasetest::ActiveLightMode(m_database, c.profile), c.kept);
        LightRow shown;
        ASSERT_TRUE(m_database.GetLight(c.profile, c.kept, shown).Found());
        EXPECT_EQ(shown.status, 1) << "one mode is shown";
        const RangeChange listed { RangeChange::Kind::LightMode, 0, L"lightmode", c.given, c.kept };
        // Counts this one entry instead of comparing the whole list, so the result does not depend
        // on what the import says about the light item, which gives few of its attributes.
        EXPECT_EQ(std::count(result.limited.begin(), result.limited.end(), listed), c.listed ? 1 : 0);
    }
}

TEST_F(ProfileExchangeFileTest, ExportWritesTheFileLineByLine)
{
    // An empty value has to be written as value="" and not left out, so that DPI2 keeps its place
    // among the stages.
    EXPECT_TRUE(m_database.SetConfig(1, L"dpi_group1_value", L""));
    // The type stays 0, so this is no macro key: the 9 is written as it stands and the description
    // comes from the key's own row.
    KeyRow key;
    key.profile = 1;
    key.key_code = 3;
    key.macro_value = 9;
    key.macro_desc = L"a&b";
    EXPECT_TRUE(m_database.StoreKey(key));
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("p.xml"), 1, L"Profile 1", false).written);
    // The settings in this text are the defaults of profile 1, so a change to those defaults has
    // to be made here too. All six stages appear although dpi_count is 5, lines end in "\r\n", and
    // there is no Lightitems section because Export was called without lighting, even though the
    // profile has light rows.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<profile>\r\n"
                                 "<profileinfo name=\"Profile 1\">\r\n"
                                 "<keyitems>\r\n"
                                 "<item key_code=\"3\" macro_type=\"0\" macro_value=\"9\" macro_value2=\"0\" "
                                 "macro_value3=\"0\" macro_desc=\"a&amp;b\"/>\r\n"
                                 "</keyitems>\r\n"
                                 "<Mouse_DPI dpi_flag=\"5\" dpi_index=\"1\" dpi_count=\"5\">\r\n"
                                 "<DPI1 value=\"800\" color=\"255\"/>\r\n"
                                 "<DPI2 value=\"\" color=\"16711680\"/>\r\n"
                                 "<DPI3 value=\"2400\" color=\"65280\"/>\r\n"
                                 "<DPI4 value=\"3200\" color=\"65535\"/>\r\n"
                                 "<DPI5 value=\"6400\" color=\"16711935\"/>\r\n"
                                 "<DPI6 value=\"26000\" color=\"16776960\"/>\r\n"
                                 "</Mouse_DPI>\r\n"
                                 "<Mouse>\r\n"
                                 "<button_respondtime value=\"8\"/>\r\n"
                                 "<report_rate value=\"2\"/>\r\n"
                                 "<sensor_flag value=\"53\"/>\r\n"
                                 "<liftoff_height value=\"1\"/>\r\n"
                                 "<scroll_flag value=\"1\"/>\r\n"
                                 "<e-sports_flag value=\"0\"/>\r\n"
                                 "<sleep_light value=\"1\"/>\r\n"
                                 "<move_wakeup value=\"1\"/>\r\n"
                                 "<move_closelight value=\"1\"/>\r\n"
                                 "</Mouse>\r\n"
                                 "</profileinfo>\r\n"
                                 "</profile>\r\n";
    EXPECT_EQ(Read("p.xml"), expected);
}

TEST_F(ProfileExchangeFileTest, LightingTravelsOnlyWithAModelThatHasIt)
{
    FillProfile(1);
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("lit.xml"), 1, L"x", true).written);
    EXPECT_NE(Read("lit.xml").find("<Lightitems lightmode=\"2\">"), std::string::npos);

    const std::string before = Snapshot(3);
    // The file carries lighting with a changed mode 2, but the import is told that the model has
    // none, so the section has to be passed over while the rest is taken.
    ASSERT_TRUE(ProfileExchangeFile::Import(m_database, PathOf("lit.xml"), 3, false).imported);
    const std::string after = Snapshot(3);
    // Light rows come last in a snapshot, so the text from the first "light " on is all of them.
    // The space matters: settings such as "sleep_light=30" have "light" followed by an equals
    // sign.
    EXPECT_EQ(after.substr(after.find("light ")), before.substr(before.find("light "))) << "light rows untouched";
}

TEST_F(ProfileExchangeFileTest, ImportEdgeCases)
{
    FillProfile(1);
    // Key 1 has no type and only zeros, and key 9 has a type that is no number. Mode 42 has no
    // row, mode 1 gives only a speed, and the DPI section leaves out dpi_flag and dpi_index.
    const std::string file = "<profile><profileinfo name=\"ignored\">"
                             "<keyitems><item key_code=\"1\" macro_value=\"0\" macro_value2=\"0\"/>"
                             "<item key_code=\"9\" macro_type=\"x\" macro_value=\"2\"/></keyitems>"
                             "<Lightitems lightmode=\"6\"><item light_mode=\"42\" brightness=\"9\"/>"
                             "<item light_mode=\"1\" speed=\"2\"/></Lightitems>"
                             "<Mouse_DPI dpi_count=\"3\"><DPI2 value=\"1200\" color=\"9\"/></Mouse_DPI>"
                             "<Mouse><report_rate value=\"4\"/><sleep_light value=\"abc\"/></Mouse>"
                             "</profileinfo></profile>";
    // Read before the import, because afterwards there would be nothing to compare the kept name
    // with.
    const CString name = Name(1);
    const ProfileImportResult result = ProfileExchangeFile::Import(m_database, Write(".xml", file), 1, true);
    ASSERT_TRUE(result.imported);
    EXPECT_EQ(std::wstring(Name(1).GetString()), std::wstring(name.GetString()))
        << "a file name of four characters or fewer gives no name: the profile keeps its own";
    EXPECT_TRUE(result.nameKept);

    std::vector<KeyRow*> keys;
    EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
    EXPECT_EQ(static_cast<int>(keys.size()), 0)
        << "old assignments cleared; an item without values is not stored, nor one of a type the key page lacks";
    // Only the key with the unknown type is looked for here, among whatever else this file causes
    // to be listed.
    const RangeChange typeLacking { RangeChange::Kind::KeyWithoutFunction, 9, L"", L"x", 0 };
    EXPECT_NE(std::find(result.limited.begin(), result.limited.end(), typeLacking), result.limited.end());

    EXPECT_EQ(databasetest::ActiveLightMode(m_database, 1), 6)
        << "the active mode is set even without a row for some items";
    LightRow light;
    ASSERT_TRUE(m_database.GetLight(1, 1, light).Found());
    EXPECT_EQ(light.speed, 2);
    // The row had brightness 3 from the fixture, so the 0 was written by the import. Absent light
    // attributes do not keep the stored value, unlike absent DPI stages.
    EXPECT_EQ(light.brightness, 0) << "an absent attribute gives 0";

    EXPECT_EQ(Config(1, L"dpi_count"), CString(L"3"));
    EXPECT_EQ(Config(1, L"dpi_flag"), CString(L"3")) << "an absent stage count keeps the stored one";
    EXPECT_EQ(Config(1, L"dpi_group1_value"), CString(L"1200"));
    EXPECT_EQ(Config(1, L"dpi_group0_value"), CString(L"450")) << "stages the file lacks stay";
    // The stored index was 2, which would still fit a count of 3, so the 0 comes from the missing
    // attribute and not from a limit.
    EXPECT_EQ(Config(1, L"dpi_index"), CString(L"0")) << "an absent attribute reads as 0";
    EXPECT_EQ(Config(1, L"report_rate"), CString(L"4"));
    EXPECT_EQ(Config(1, L"sleep_light"), CString(L"30")) << "no time the page offers: the profile keeps its own";
    EXPECT_EQ(Config(1, L"button_respondtime"), CString(L"12"));
}

// The profile takes the name of the file when a rename would take it, and keeps its own otherwise: the import goes on.
TEST_F(ProfileExchangeFileTest, AFileNameThatGivesNoProfileNameLeavesTheProfileItsOwn)
{
    struct Case {
        const char* file;
        const wchar_t* name;
    };
    // A null name means that the profile must keep its own. Spaces around a word stay part of the
    // name, as in " Aim ", but a name of nothing but blanks is refused, and so is one holding a
    // control character such as the tab.
    const Case cases[] = {
        { "Office.xml", L"Office" },
        { " Aim .xml", L" Aim " },
        { "   .xml", nullptr },
        { "\xE3\x80\x80\xC2\xA0.xml", nullptr },
        { "a\tb.xml", nullptr },
        { "a\x7F.xml", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The first cases rename the profile, so the name is set back each time. Otherwise
        // "Profile 2" could not be expected where the file's name is refused.
        ASSERT_TRUE(m_database.RenameProfile(2, L"Profile 2"));
        const ProfileImportResult result
            = ProfileExchangeFile::Import(m_database, Write(c.file, "<profile><keyitems/></profile>"), 2, true);
        ASSERT_TRUE(result.imported);
        EXPECT_EQ(result.nameKept, c.name == nullptr);
        EXPECT_EQ(std::wstring(Name(2).GetString()), std::wstring(c.name ? c.name : L"Profile 2"));
    }
}

// A file without a section keeps what the profile holds for it, its keys as its lighting and settings; an empty key
// section gives every key its default.
TEST_F(ProfileExchangeFileTest, WhatTheFileDoesNotCarryIsKept)
{
    FillProfile(1);
    const std::string before = Snapshot(1);
    const ProfileImportResult result
        = ProfileExchangeFile::Import(m_database, Write("Bare.xml", "<profile/>"), 1, true);
    EXPECT_TRUE(result.imported);
    // The name still changes although the file carries no section, and the snapshot can stay equal
    // because it does not contain the name.
    EXPECT_EQ(Name(1), CString(L"Bare"));
    EXPECT_EQ(Snapshot(1), before);
    EXPECT_TRUE(result.limited.empty());

    ASSERT_TRUE(ProfileExchangeFile::Import(m_database, Write("NoKeys.xml", "<profile><keyitems/></profile>"), 1, true)
                    .imported);
    std::vector<KeyRow*> keys;
    EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
    EXPECT_EQ(static_cast<int>(keys.size()), 0);
    EXPECT_EQ(Config(1, L"report_rate"), CString(L"8"));
}

TEST_F(ProfileExchangeFileTest, UnusableFilesChangeNothing)
{
    FillProfile(1);
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("good.xml"), 1, L"x", true).written);
    const std::string good = Read("good.xml");
    struct Case {
        const char* name;
        std::string bytes;
        XmlFileStatus::Problem problem;
    };
    // Every case but "huge" has its fault in the file's presence or contents. "huge" is well
    // formed with the right root and holds 5,242,880 spaces, so its size alone can be the reason
    // it is refused. "truncated" keeps two thirds of a good file, which leaves its elements
    // unclosed.
    const Case cases[] = {
        { "missing", "", XmlFileStatus::Problem::Missing },
        { "empty", "", XmlFileStatus::Problem::Empty },
        { "truncated", good.substr(0, good.size() * 2 / 3), XmlFileStatus::Problem::Malformed },
        { "damaged", "<profile><profileinfo><keyitems></profile>", XmlFileStatus::Problem::Malformed },
        { "not a profile", "<macros><macro name=\"m\"/></macros>", XmlFileStatus::Problem::WrongRoot },
        { "huge", "<profile>" + std::string(5 * 1024 * 1024, ' ') + "</profile>", XmlFileStatus::Problem::TooLarge },
    };
    // Taken once before the loop, since no case may change the profile and a change made by one
    // would show in those after it too.
    const std::string before = Snapshot(2);
    const CString nameBefore = Name(2);
    for (const Case& c : cases) {
        // The index comes from the element's address, which is why the loop takes the case by
        // reference. Each case has its own path, bad-0.xml to bad-5.xml, and "missing" gets one
        // that is never written. A rename made too early would show as a name such as "bad-1".
        const std::string file = std::string("bad-") + std::to_string(&c - cases) + ".xml";
        const CString path = std::string(c.name) == "missing" ? PathOf(file) : Write(file, c.bytes);
        const ProfileImportResult result = ProfileExchangeFile::Import(m_database, path, 2, true);
        EXPECT_FALSE(result.imported) << c.name;
        EXPECT_EQ(result.status.GetProblem(), c.problem) << c.name;
        EXPECT_FALSE(result.status.Message().IsEmpty()) << c.name;
        EXPECT_EQ(Snapshot(2), before) << c.name;
        EXPECT_EQ(Name(2), nameBefore) << c.name;
    }
}

// Whatever statement of an import fails, the profile keeps its name and every row, and nothing is marked for the
// mouse: the rename, the keys, the lighting, the settings and the mark are one transaction.
TEST_F(ProfileExchangeFileTest, AnImportIsWholeOrNothing)
{
    constexpr int ProfileTask = 5;
    FillProfile(1);
    ASSERT_TRUE(ProfileExchangeFile::Export(m_database, PathOf("Office.xml"), 1, L"x", true).written);
    const std::string before = Snapshot(2);
    // Each trigger refuses one statement, in the order from the rename to the mark. A trigger
    // fires only for the kind of statement it names, so if the import wrote settings by another
    // kind than UPDATE, the case would no longer refuse anything and would fail.
    const struct {
        const char* name;
        const char* trigger;
    } cases[] = {
        { "the rename", "BEFORE UPDATE ON t_profile_data" },
        { "the last key", "BEFORE INSERT ON t_key_macro_data WHEN NEW.key_code = 5" },
        { "a light row", "BEFORE UPDATE ON t_light_data WHEN NEW.mode = 2" },
        { "a DPI stage", "BEFORE UPDATE ON t_configdata WHEN NEW.key = 'dpi_group5_rgb'" },
        { "the last setting", "BEFORE UPDATE ON t_configdata WHEN NEW.key = 'move_closelight'" },
        { "the mark for the mouse", "BEFORE INSERT ON t_mouse_pending" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // RAISE(ABORT) undoes just the statement that fired the trigger and leaves the transaction
        // open. The rows written earlier disappear only if the import itself rolls back, which is
        // what the snapshot check shows.
        const std::string trigger
            = std::string("CREATE TRIGGER refuse ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        ASSERT_EQ(m_database.m_db.Execute(trigger.c_str(), nullptr, nullptr), 0);
        const ProfileImportResult result
            = ProfileExchangeFile::Import(m_database, PathOf("Office.xml"), 2, true, nullptr, ProfileTask);
        // The status speaks for the file, which was read without trouble. The database's refusal
        // shows in imported and in the write problem taken below.
        EXPECT_TRUE(result.status.Ok());
        EXPECT_FALSE(result.imported);
        EXPECT_NE(m_database.TakeWriteProblem().Message().Find(L"refused"), -1) << "the reason is kept to be told";
        EXPECT_EQ(Name(2), CString(L"Profile 2"));
        EXPECT_EQ(Snapshot(2), before);
        EXPECT_TRUE(databasetest::PendingTasks(m_database).empty());
        // The trigger is part of the database until dropped, and the next case creates one of the
        // same name.
        ASSERT_EQ(m_database.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
    }
    // The same call succeeds once nothing refuses it. This shows that the failures came from the
    // triggers and that no transaction was left open by them.
    EXPECT_TRUE(ProfileExchangeFile::Import(m_database, PathOf("Office.xml"), 2, true, nullptr, ProfileTask).imported);
    EXPECT_EQ(Snapshot(2), Snapshot(1));
    EXPECT_EQ(databasetest::PendingTasks(m_database), std::vector<int> { ProfileTask }) << "marked with the import";
}

// A large file (38,000 key items, most of them for keys the model lacks) is stored in one transaction: the keys
// the model has take the file's last item for each, the others are left out and counted.
TEST_F(ProfileExchangeFileTest, KeysTheModelLacksAreLeftOutAndCounted)
{
    constexpr int Items = 38000;
    constexpr int Codes = 100;
    const std::set<int> modelKeys { 0, 1, 2, 3, 4, 5 };
    std::string file = "<profile><profileinfo><keyitems>";
    for (int item = 0; item < Items; ++item) {
        // The description holds the item's running number, so the stored row tells which of the
        // items for a key was taken.
        file += "<item key_code=\"" + std::to_string(item % Codes)
            + "\" macro_type=\"1\" macro_value=\"1\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\""
            + std::to_string(item) + "\"/>";
    }
    file += "</keyitems></profileinfo></profile>";
    const ProfileImportResult result
        = ProfileExchangeFile::Import(m_database, Write("Large.xml", file), 1, true, &modelKeys);
    ASSERT_TRUE(result.imported);
    // Each of the 100 codes comes 380 times. The six keys of the model account for 2,280 items and
    // the other 35,720 are counted as skipped. Items replaced by a later one for the same key are
    // not in that count.
    EXPECT_EQ(result.skippedKeys, Items - Items / Codes * static_cast<int>(modelKeys.size()));
    std::vector<KeyRow*> keys;
    EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
    std::vector<std::pair<int, int>> stored;
    for (const KeyRow* key : keys)
        stored.emplace_back(key->key_code, _wtoi(key->macro_desc.GetString()));
    FreeRows(keys);
    std::sort(stored.begin(), stored.end());
    std::vector<std::pair<int, int>> expected;
    // The last round of codes starts at item 37,900, so key 0 must hold item 37900 and key 5 item
    // 37905.
    for (int code : modelKeys)
        expected.emplace_back(code, Items - Codes + code);
    EXPECT_EQ(stored, expected);
}

// An export that cannot read the profile writes nothing: the earlier file stays as it was, and the database's reason
// is given.
TEST_F(ProfileExchangeFileTest, AnExportThatCannotReadLeavesTheEarlierFile)
{
    ASSERT_TRUE(MakeDefaultProfiles());
    const std::string earlier = "an earlier export";
    SQLiteDB other;
    ASSERT_TRUE(other.Open(m_database.m_path.c_str(), {}, ProfileDatabase::OpenExistingFlags));
    // A second connection holds the database exclusively. Outside WAL mode this keeps other
    // connections from reading as well as writing, so the export's first read finds the database
    // busy.
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE", nullptr, nullptr), 0);
    // Shortens the wait for the lock to 20 milliseconds, so the export gives up quickly instead of
    // waiting out the default time.
    m_database.m_db.SetBusyTimeout(20);
    const ExportResult result = ProfileExchangeFile::Export(m_database, Write("held.xml", earlier), 1, L"x", true);
    // The lock is released and the timeout restored before the checks, because a failed ASSERT
    // leaves the test at once and would skip them.
    other.Execute("ROLLBACK", nullptr, nullptr);
    m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
    EXPECT_FALSE(result.written);
    // Has to stop the test on failure, as the next line reads through it.
    ASSERT_TRUE(result.unread);
    EXPECT_EQ(result.unread->ReasonCause(), DatabaseProblem::Cause::InUse);
    EXPECT_EQ(Read("held.xml"), earlier);
}

TEST_F(ProfileExchangeFileTest, ExportToAnUnwritablePlaceFails)
{
    const ExportResult result = ProfileExchangeFile::Export(m_database, PathOf("no/such/folder/p.xml"), 1, L"x", false);
    EXPECT_FALSE(result.written);
    // Nothing was unread: the profile could be read and only the writing failed. A caller can tell
    // by this whether to report the database or the file.
    EXPECT_FALSE(result.unread) << "the file's own failure";
}

}
