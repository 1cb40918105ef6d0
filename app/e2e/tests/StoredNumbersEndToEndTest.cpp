// The numbers a person gives the program, typed or from a file, are the ones the page shows, the database
// holds and the mouse runs: the program of the build on a desktop of its own against the simulated mouse, with
// the page, the database and the mouse's dump looked at after each step.
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/tests/DesktopTest.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::stored_numbers {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The "sensor_flag" bit of each sensor box.
constexpr int kSensorBits[] = { 4, 8, 16 };
const std::string kRippleBox = kSensorBoxes[2];
const std::string kSleepCombo = PathIn(kDpiPage, 142);
const std::string kResponseEdit = PathIn(kDevicePage, 136);
const std::string kFixedDelayEdit = PathIn(kMacroPage, MacroPageId::FixedDelayEdit);
// The "sensor_flag" bit of the third sensor box, which the mouse is not asked about.
constexpr int kRippleBit = 16;
// The count drop-down lists 1 to 6 stages, a row each.
constexpr int kThreeStagesRow = 2;
constexpr int kSixStagesRow = 5;
constexpr int kSixthStage = 5;
// A press this far inside a stage card's lower left corner, beside its value, only chooses the stage.
constexpr int kBesideValue = 4;
// The right button's entry while it plays its macro a number of times: the key's number with the count flag,
// then the count.
const std::string kPlayedBy = "9022";

class StoredNumbersEndToEndTest : public DesktopTest {
protected:
    std::string MouseSetting(ProgramRun& program, const std::string& name)
    {
        return MouseState(program)["wired.setting." + name];
    }

    int SettingWrites(ProgramRun& program)
    {
        const std::string writes = MouseState(program)["wired.setting_writes"];
        return writes.empty() ? -1 : std::stoi(writes);
    }

    // Chooses a stage with a press beside its value once the page has settled.
    bool ChooseStage(ProgramRun& program, int stage)
    {
        if (!Settled(program))
            return false;
        const auto card = program.Item(kStages, stage);
        if (!card || !card->visible)
            return false;
        const auto point = program.ToScreen({ card->rect.left + kBesideValue, card->rect.bottom - kBesideValue });
        if (!point)
            return false;
        m_desktop->Click(*point);
        return true;
    }

    std::optional<e2e::Rect> Thumb(ProgramRun& program)
    {
        const auto thumb = program.Item(kSlider, 0);
        return thumb ? std::optional<e2e::Rect>(thumb->rect) : std::nullopt;
    }

    static int SensorFlag(ProgramRun& program)
    {
        const auto flag = Stored(program, "sensor_flag");
        return flag ? std::stoi(*flag) : -1;
    }

    // The sensor bits the mouse holds, as the profile names them.
    int MouseSensorBits(ProgramRun& program)
    {
        return (MouseSetting(program, "sensor.angle_snapping") == "1" ? 8 : 0)
            + (MouseSetting(program, "sensor.motion_sync") == "1" ? 4 : 0);
    }

    // Types the play count over what the edit shows; a press on the first event ends the typing.
    bool TypePlayCount(ProgramRun& program, const std::string& count)
    {
        return TypeNumber(program, kPlayCountEdit, count) && program.ClickItem(kEventList, 0);
    }

    // Imports the file through the profile list and answers the box that lists what was changed; its text.
    std::optional<std::string> ImportListingChanges(
        ProgramRun& program, const FakeFileChooser& chooser, const std::filesystem::path& file)
    {
        if (!ProfileFile(program, kProfileImport, chooser, file))
            return std::nullopt;
        return AnswerBox(program);
    }
};

// Profile files whose stage count the DPI write's four bits would carry, or that read as no number (which keeps
// the profile's count): the page, the database and the mouse hold one count of 1 to 6 stages and a stage below it,
// and the import's message names each change with the file's text, a stage as the page names it. A response time past
// the edit's 20 ms is kept to it; a report rate and a sleep time the pages do not offer leave the profile's own, which
// the mouse keeps running.
TEST_F(StoredNumbersEndToEndTest, NumbersFromAProfileFileAreStoredShownAndSentAsOne)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    const std::optional<std::string> rate = Stored(program, "report_rate");
    const std::optional<std::string> sleep = Stored(program, "sleep_light");
    ASSERT_TRUE(rate && sleep);
    ASSERT_EQ(MouseSetting(program, "report_rate"), *rate);
    const std::optional<std::string> sleepShown = program.Text(kSleepCombo);

    struct Case {
        const char* count;
        const char* index;
        int storedCount;
        int storedIndex;
        std::vector<std::string> listed;
        std::string mouseSection;
    };
    const Case cases[] = {
        { "15", "14", 6, 5,
            { "Current DPI stage: DPI 15 \u2192 DPI 6", "Stages: 15 \u2192 6", "Button response time: 300 \u2192 20" },
            "<Mouse><button_respondtime value=\"300\"/><report_rate value=\"257\"/><sleep_light value=\"-1\"/>"
            "</Mouse>" },
        { "abc", "", 6, 0, { "Current DPI stage: \"\" \u2192 DPI 1", "Stages: abc \u2192 6" }, "" },
        { "0", "0", 1, 0, { "Stages: 0 \u2192 1" }, "" },
        { "0x10", "3", 1, 0, { "Current DPI stage: DPI 4 \u2192 DPI 1", "Stages: 0x10 \u2192 1" }, "" },
        { "", "2", 1, 0, { "Current DPI stage: DPI 3 \u2192 DPI 1", "Stages: \"\" \u2192 1" }, "" },
    };
    for (const Case& c : cases) {
        const std::string name = "Hostile" + std::to_string(&c - cases);
        SCOPED_TRACE(name + ": count \"" + c.count + "\", stage \"" + c.index + "\"");
        const std::filesystem::path file = program.HomeFolder() / (name + ".xml");
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo>"
                            << "<Mouse_DPI dpi_flag=\"1\" dpi_index=\"" << c.index << "\" dpi_count=\"" << c.count
                            << "\"/>" << c.mouseSection << "</profileinfo></profile>";
        ASSERT_TRUE(Settled(program));
        const int writes = SettingWrites(program);
        const std::optional<std::string> listed = ImportListingChanges(program, chooser, file);
        ASSERT_TRUE(listed) << "the import tells what it changed";
        for (const std::string& line : c.listed)
            EXPECT_NE(listed->find(line), std::string::npos) << *listed << "\nlacks " << line;
        ASSERT_TRUE(WaitUntil([&] { return program.Settled() && SettingWrites(program) > writes; }))
            << "the profile is written to the mouse";

        const std::string count = std::to_string(c.storedCount);
        const std::string index = std::to_string(c.storedIndex);
        EXPECT_EQ(MouseSetting(program, "dpi.count"), count);
        EXPECT_EQ(MouseSetting(program, "dpi.index"), index);
        EXPECT_EQ(Stored(program, "dpi_count"), count);
        EXPECT_EQ(Stored(program, "dpi_index"), index);
        EXPECT_TRUE(WaitUntil([&] {
            return program.Text(kStageCount) == count && StageCards(program) == c.storedCount;
        })) << "the page shows "
            << program.Text(kStageCount).value_or("no") << " stages in " << StageCards(program) << " cards";
    }
    EXPECT_EQ(MouseSetting(program, "sleep.response_time"), "20");
    EXPECT_EQ(Stored(program, "button_respondtime"), "20");
    EXPECT_EQ(program.Text(kResponseEdit), "20");
    EXPECT_EQ(MouseSetting(program, "report_rate"), *rate);
    EXPECT_EQ(Stored(program, "report_rate"), rate);
    EXPECT_EQ(MouseSetting(program, "sleep.time"), *sleep);
    EXPECT_EQ(Stored(program, "sleep_light"), sleep);
    EXPECT_EQ(program.Text(kSleepCombo), sleepShown);
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A play count typed past what the key table's byte carries plays, shows and is stored as 255, however far past, and
// the page says so.
TEST_F(StoredNumbersEndToEndTest, APlayCountPastTheKeyTablesByteIsKeptTo255)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(MacroOnRightButton(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    for (const char* typed : { "300", "256", "999" }) {
        SCOPED_TRACE(typed);
        // A count the mouse takes first, so that the typed one is seen to arrive.
        ASSERT_TRUE(TypePlayCount(program, "7"));
        ASSERT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == kPlayedBy + "07"; }))
            << KeyEntry(program, kRightButtonKey);

        ASSERT_TRUE(TypePlayCount(program, typed));
        EXPECT_EQ(AnswerBox(program, kNoticeBox),
            "Play count is 1 to 255: " + std::string(typed) + " was stored as 255.");
        EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == kPlayedBy + "ff"; }))
            << KeyEntry(program, kRightButtonKey);
        EXPECT_EQ(program.Query(kModel, "SELECT play_type, play_times FROM t_macro_data"),
            (std::vector<e2e::DatabaseRow> { { "0", "255" } }));
        EXPECT_EQ(program.Text(kPlayCountEdit), "255");
    }
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// The reset of every setting deletes every macro: the macro page shows no count of the one that is gone, but what a
// new macro starts with.
TEST_F(StoredNumbersEndToEndTest, AMacroGoneWithTheResetLeavesNoCountOnTheMacroPage)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    const std::optional<std::string> newCount = program.Text(kPlayCountEdit);
    const std::optional<std::string> newDelay = program.Text(kFixedDelayEdit);
    const std::vector<std::uint32_t> noEvents = StillPictureOf(program, kEventList);
    ASSERT_TRUE(NewMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    ASSERT_TRUE(TypePlayCount(program, "255"));
    ASSERT_TRUE(WaitUntil([&] {
        return program.Query(kModel, "SELECT play_times FROM t_macro_data")
            == std::optional(std::vector<e2e::DatabaseRow> { { "255" } });
    }));
    ASSERT_EQ(program.Text(kPlayCountEdit), "255");

    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); })) << "the program waits for the mouse";
    // It closes once the mouse is reset and read again, and the pages refilled.
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
    ASSERT_EQ(program.Query(kModel, "SELECT COUNT(*) FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "0" } }));

    ASSERT_TRUE(OpenTab(program, kMacroTab));
    EXPECT_EQ(program.Text(kPlayCountEdit), newCount);
    EXPECT_EQ(program.Text(kFixedDelayEdit), newDelay);
    EXPECT_EQ(StillPictureOf(program, kEventList), noEvents);
    EXPECT_FALSE(program.Screenshot("e2e_macro_page_after_reset").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// Six stages with the sixth chosen, then three, then six again: the count's change moved the mouse to the third
// stage, and choosing the sixth again reaches the mouse.
TEST_F(StoredNumbersEndToEndTest, EveryStageChosenAfterTheCountChangedReachesTheMouse)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    const std::optional<std::string> first = Stored(program, "dpi_index");
    ASSERT_TRUE(first);

    struct Step {
        const char* name;
        std::optional<int> countRow;
        std::optional<int> stage;
        int count;
        int index;
    };
    const Step steps[] = {
        { "six stages", kSixStagesRow, std::nullopt, 6, std::stoi(*first) },
        { "the sixth chosen", std::nullopt, kSixthStage, 6, kSixthStage },
        { "three stages", kThreeStagesRow, std::nullopt, 3, 2 },
        { "six stages again", kSixStagesRow, std::nullopt, 6, 2 },
        { "the sixth chosen again", std::nullopt, kSixthStage, 6, kSixthStage },
    };
    std::optional<e2e::Rect> sixthThumb;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.countRow)
            ASSERT_TRUE(Settled(program) && ChooseRow(program, kStageCount, *step.countRow));
        else
            ASSERT_TRUE(ChooseStage(program, *step.stage));
        const std::string count = std::to_string(step.count);
        const std::string index = std::to_string(step.index);
        EXPECT_TRUE(WaitUntil([&] {
            return MouseSetting(program, "dpi.count") == count && MouseSetting(program, "dpi.index") == index;
        })) << "the mouse runs stage "
            << MouseSetting(program, "dpi.index") << " of " << MouseSetting(program, "dpi.count");
        ASSERT_TRUE(Settled(program));
        EXPECT_EQ(Stored(program, "dpi_count"), count);
        EXPECT_EQ(Stored(program, "dpi_index"), index);
        EXPECT_EQ(program.Text(kStageCount), count);
        EXPECT_EQ(StageCards(program), step.count);
        if (step.stage && !sixthThumb)
            sixthThumb = Thumb(program);
    }
    EXPECT_EQ(Thumb(program), sixthThumb) << "the slider shows the sixth stage's value";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// The profile's sensor flag holds bits the page has no box for: each click on a box, ticking or unticking it,
// changes that box's bit alone, and the mouse takes the bits it runs.
TEST_F(StoredNumbersEndToEndTest, EachSensorBoxChangesItsOwnBitOnly)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    constexpr int kBoxBits = 4 | 8 | 16;
    const int first = SensorFlag(program);
    ASSERT_NE(first & ~kBoxBits, 0) << "the profile holds bits of no box";
    for (int click = 0; click < 2; ++click) {
        for (size_t box = 0; box < std::size(kSensorBoxes); ++box) {
            SCOPED_TRACE(kSensorBoxes[box] + " click " + std::to_string(click + 1));
            const int before = SensorFlag(program);
            ASSERT_TRUE(program.Click(kSensorBoxes[box]));
            ASSERT_TRUE(WaitUntil([&] { return SensorFlag(program) != before; }));
            EXPECT_EQ(SensorFlag(program) ^ before, kSensorBits[box]);
            EXPECT_TRUE(WaitUntil([&] { return MouseSensorBits(program) == (SensorFlag(program) & (4 | 8)); }))
                << MouseSensorBits(program);
        }
    }
    EXPECT_EQ(SensorFlag(program), first) << "each box clicked twice";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// The third sensor box, which the mouse is not asked about, keeps the person's tick over the read of the mouse
// at the next start, in the database and on the page; the mouse keeps the bits it holds.
TEST_F(StoredNumbersEndToEndTest, ATickTheMouseIsNotAskedAboutSurvivesTheNextStart)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    // Ticked by the person: once, or twice when the box showed a tick already.
    for (int click = 0; click < 2 && (click == 0 || !(SensorFlag(program) & kRippleBit)); ++click) {
        const int before = SensorFlag(program);
        ASSERT_TRUE(program.Click(kRippleBox));
        ASSERT_TRUE(WaitUntil([&] { return (SensorFlag(program) & kRippleBit) != (before & kRippleBit); }))
            << SensorFlag(program);
    }
    ASSERT_TRUE(SensorFlag(program) & kRippleBit);
    ASSERT_TRUE(Settled(program));
    const int stored = SensorFlag(program);
    const int mouseBits = MouseSensorBits(program);
    EXPECT_EQ(stored & (4 | 8), mouseBits);
    const std::vector<std::uint32_t> ticked = StillPictureOf(program, kRippleBox);
    ASSERT_FALSE(ticked.empty());

    EXPECT_EQ(program.Stop(), 0);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(Settled(program)) << "the mouse is read again";
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    EXPECT_EQ(SensorFlag(program), stored);
    EXPECT_EQ(MouseSensorBits(program), mouseBits);
    EXPECT_EQ(StillPictureOf(program, kRippleBox), ticked) << "the box shows the tick";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}
