// The restores of the DPI and light pages as a person meets them: each asks its question in the box's body
// under the short name of what it restores, in either language, and the lighting restored is the one every
// new profile starts with, as the first profile has it at the first start, with the sensor options the mouse came
// with. A restore the mouse does not take is told, and the mouse takes it when it comes back or the program starts
// again: the page, the database and the simulated mouse's dump are looked at after each step.
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/tests/DesktopTest.h"

#include <signal.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::restore {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kDpiRestoreButton = PathIn(kDpiPage, 112);
const std::string kLightRestoreButton = PathIn(kLightPage, 198);
const std::string kBrightnessText = PathIn(kLightPage, 200);
const std::string kBoxCaption = PathIn(kMessageBox, CUIMessageBox::kCaptionId);
const std::string kMouseLightMode = "wired.setting.light.mode";
const std::string kMouseColour = "wired.setting.light.color1";
const std::string kMouseStageCount = "wired.setting.dpi.count";
const std::string kMouseBrightness = "wired.setting.light.brightness";
// The light modes in the drop-down's order on this model: the first is what a new profile shows.
constexpr int kSteadyRow = 2;
const std::string kFirstMode = "1";
const std::string kSteadyMode = "3";
// What a new profile's first mode shows and the mouse runs: the fullest brightness.
const std::string kFullBrightness = "Brightness: 100%";
const std::string kFullBrightnessLevel = "4";
// The second preset colour as the mouse's dump writes it.
const std::string kPurpleOnMouse = "f000ff";
// The count drop-down lists 1 to 6 stages: its fourth row is four stages.
constexpr int kFourStagesRow = 3;
const std::string kStoredStages = "SELECT key, value FROM t_configdata WHERE profile = 1 AND (key LIKE 'dpi_group%' "
                                  "OR key IN ('dpi_index', 'dpi_count')) ORDER BY key";
const std::string kLightRefused = "The mouse did not take the restore of its default lighting. The defaults shown are "
                                  "kept and sent to the mouse when it connects again.";
const std::string kStagesRefused = "The mouse did not take the restore of its default DPI stages. The defaults shown "
                                   "are kept and sent to the mouse when it connects again.";

class RestoreEndToEndTest : public DesktopTest {
protected:
    // The profile's light rows, without what tells whose they are.
    static std::vector<e2e::DatabaseRow> LightRows(ProgramRun& program, int profile)
    {
        return Rows(program,
            "SELECT mode, status, brightness, speed, direction, colorful, colorindex, color_value1, color_value7, "
            "config_func FROM t_light_data WHERE profile = "
                + std::to_string(profile) + " ORDER BY mode");
    }

    // The brightness the page, the profile's active row and the mouse show.
    std::vector<std::string> Brightness(ProgramRun& program, int profile)
    {
        const auto stored = Rows(
            program, "SELECT brightness FROM t_light_data WHERE status = 1 AND profile = " + std::to_string(profile));
        return { program.Text(kBrightnessText).value_or("<none>"), stored.size() == 1 ? stored.front().at(0) : "",
            MouseState(program)[kMouseBrightness] };
    }

    // The tasks whose changes the mouse has still to be sent.
    static std::vector<e2e::DatabaseRow> StillToSend(ProgramRun& program)
    {
        return Rows(program, "SELECT task FROM t_mouse_pending ORDER BY task");
    }

    // What the mouse holds of a group, by the names its dump gives them ("wired.setting.dpi.").
    std::map<std::string, std::string> MouseGroup(ProgramRun& program, const std::string& prefix)
    {
        std::map<std::string, std::string> group;
        for (const auto& [name, value] : MouseState(program)) {
            if (name.rfind(prefix, 0) == 0)
                group[name] = value;
        }
        return group;
    }

    // The sensor boxes as the DPI page draws them, the pointer away from them and the window holding still.
    std::vector<std::vector<std::uint32_t>> SensorBoxes(ProgramRun& program)
    {
        std::vector<std::vector<std::uint32_t>> boxes;
        for (const std::string& box : kSensorBoxes)
            boxes.push_back(StillPictureOf(program, box));
        return boxes;
    }

    // The refusal is told in the notice box, and read.
    bool ToldAndRead(ProgramRun& program, const std::string& text)
    {
        if (!WaitUntil([&] { return Shown(program, kNoticeBox); }))
            return false;
        EXPECT_EQ(program.Text(kNoticeText), text);
        return ClickIn(program, kNoticeBox, kOkButton) && WaitUntil([&] { return !Shown(program, kNoticeBox); });
    }
};

TEST_F(RestoreEndToEndTest, EachRestoreAsksInTheBodyUnderItsNameInEitherLanguage)
{
    struct Question {
        int tab;
        const std::string& button;
        const char* caption;
        const char* text;
    };
    struct Language {
        int lcid;
        const char* name;
        std::vector<Question> questions;
    };
    const Language languages[] = {
        { 1033, "english",
            { { kDpiTab, kDpiRestoreButton, "Restore default DPI stages",
                  "The DPI stages of this profile return to their defaults. Continue?" },
                { kLightTab, kLightRestoreButton, "Restore default lighting",
                    "The lighting of this profile returns to its defaults. Continue?" } } },
        { 2052, "chinese",
            { { kDpiTab, kDpiRestoreButton, "恢复默认 DPI 档位", "当前配置的 DPI 档位将恢复默认，是否继续？" },
                { kLightTab, kLightRestoreButton, "恢复默认灯效", "当前配置的灯效将恢复默认，是否继续？" } } },
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        e2e::ProgramOptions options;
        options.language = language.lcid;
        ProgramRun program(*m_desktop, options);
        ASSERT_TRUE(StartAndOpenMouse(program));
        ASSERT_TRUE(Settled(program));
        const std::map<std::string, std::string> mouse = MouseSettings(program);
        for (const Question& question : language.questions) {
            SCOPED_TRACE(question.caption);
            ASSERT_TRUE(OpenTab(program, question.tab));
            ASSERT_TRUE(program.Click(question.button));
            const e2e::Image box = StillWindow(program, kMessageBox);
            ASSERT_FALSE(box.Empty()) << "the restore asks first";
            EXPECT_FALSE(e2e::SavePng(
                box, std::string("e2e_restore_question_") + language.name + "_" + std::to_string(question.tab))
                             .empty());
            EXPECT_EQ(program.Text(kBoxCaption), question.caption);
            EXPECT_EQ(program.Text(kMessageText), question.text);
            ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton));
            ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
        }
        ASSERT_TRUE(Settled(program));
        EXPECT_EQ(MouseSettings(program), mouse) << "cancelled, nothing is restored";
        EXPECT_EQ(program.Stop(), 0) << program.Log();
    }
}

// The first profile at the first start, a profile never shown before and a profile whose lighting was restored all
// show the same lighting, which the mouse runs. The first profile, read from the mouse as it came from its
// factory, has the sensor options every new profile starts with: choosing a profile never shown before changes
// none of them, on the page or on the mouse.
TEST_F(RestoreEndToEndTest, EveryNewProfileStartsAsTheMouseCameAndTheLightRestoreGivesItsLightingBack)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    const auto boxes = SensorBoxes(program);
    const auto sensor = MouseGroup(program, "wired.setting.sensor.");
    ASSERT_FALSE(sensor.empty());
    ASSERT_TRUE(OpenTab(program, kLightTab));
    const std::vector<std::string> full { kFullBrightness, kFullBrightnessLevel, kFullBrightnessLevel };
    EXPECT_EQ(Brightness(program, 1), full) << "the first profile as the first read of the mouse left it";
    const auto firstRows = LightRows(program, 1);
    ASSERT_FALSE(firstRows.empty());

    ASSERT_TRUE(ChooseProfile(program, 1));
    ASSERT_TRUE(WaitUntil([&] { return ActiveProfile(program) == "2"; }));
    ASSERT_TRUE(Settled(program));
    EXPECT_TRUE(WaitUntil([&] { return Brightness(program, 2) == full; }))
        << "a profile never shown before: " << ::testing::PrintToString(Brightness(program, 2));
    EXPECT_EQ(MouseGroup(program, "wired.setting.sensor."), sensor) << "the mouse keeps its sensor options";
    EXPECT_EQ(Stored(program, "sensor_flag", 2), Stored(program, "sensor_flag", 1));
    EXPECT_EQ(Stored(program, "liftoff_height", 2), Stored(program, "liftoff_height", 1));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    EXPECT_EQ(SensorBoxes(program), boxes) << "the page shows the same sensor options";
    ASSERT_TRUE(OpenTab(program, kLightTab));
    const auto newRows = LightRows(program, 2);
    EXPECT_EQ(newRows, firstRows);

    ASSERT_TRUE(ChooseRowAndWait(
        program, kModeCombo, kSteadyRow, [&] { return MouseState(program)[kMouseLightMode] == kSteadyMode; }));
    ASSERT_TRUE(Settled(program));
    ASSERT_NE(LightRows(program, 2), newRows);
    ASSERT_TRUE(program.Click(kLightRestoreButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the restore asks first";
    EXPECT_TRUE(WaitUntil([&] {
        return MouseState(program)[kMouseLightMode] == kFirstMode && program.Settled()
            && LightRows(program, 2) == newRows;
    })) << "the profile's lighting restored";
    EXPECT_EQ(Brightness(program, 2), full) << "as a new profile has it";
    EXPECT_FALSE(program.Screenshot("e2e_light_restored").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A light restore the mouse refuses is told. The page and the profile show the defaults, kept with the mark that the
// mouse has still to restore its lighting, while the mouse keeps its steady purple light; unplugged and plugged in
// again, the mouse takes the restore and all three agree.
TEST_F(RestoreEndToEndTest, ALightRestoreTheMouseRefusesIsToldAndTakenWhenItComesBack)
{
    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kLightTab));
    const auto defaults = LightRows(program, 1);
    const auto fromFactory = MouseGroup(program, "wired.setting.light.");
    ASSERT_TRUE(ChooseRowAndWait(
        program, kModeCombo, kSteadyRow, [&] { return MouseState(program)[kMouseLightMode] == kSteadyMode; }));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(program.Click(kSecondPreset));
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[kMouseColour] == kPurpleOnMouse && program.Settled(); }));
    const auto purple = MouseGroup(program, "wired.setting.light.");
    ASSERT_NE(LightRows(program, 1), defaults);

    ASSERT_TRUE(Control(program, { "refuse", "wired", "0e" }));
    ASSERT_TRUE(program.Click(kLightRestoreButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the restore asks first";
    EXPECT_TRUE(ToldAndRead(program, kLightRefused)) << "the refusal is told";
    EXPECT_EQ(program.Text(kBrightnessText), kFullBrightness) << "the page shows the defaults";
    EXPECT_EQ(LightRows(program, 1), defaults) << "the profile holds them";
    EXPECT_EQ(StillToSend(program), (std::vector<e2e::DatabaseRow> { { "17" } })) << "with the restore still to send";
    EXPECT_EQ(MouseGroup(program, "wired.setting.light."), purple) << "the mouse keeps its light";

    ASSERT_TRUE(Control(program, { "refuse", "wired", "none" }));
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(OpenMouse(program)) << "recognised when it comes back";
    EXPECT_TRUE(WaitUntil([&] { return program.Settled() && StillToSend(program).empty(); }))
        << "the mouse took the restore";
    EXPECT_EQ(MouseGroup(program, "wired.setting.light."), fromFactory);
    EXPECT_EQ(LightRows(program, 1), defaults);
    ASSERT_TRUE(OpenTab(program, kLightTab));
    EXPECT_EQ(Brightness(program, 1),
        (std::vector<std::string> { kFullBrightness, kFullBrightnessLevel, kFullBrightnessLevel }));
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A DPI restore the mouse refuses, and the program killed before the mouse took it: the next start sends the restore
// before it reads the mouse, so that the page, the profile and the mouse all hold the defaults.
TEST_F(RestoreEndToEndTest, ADpiRestoreAKillLeftUntakenIsTakenAtTheNextStart)
{
    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    const auto defaults = Rows(program, kStoredStages);
    const auto fromFactory = MouseGroup(program, "wired.setting.dpi.");
    const int defaultCards = StageCards(program);
    ASSERT_NE(defaultCards, 4);
    ASSERT_TRUE(ChooseRowAndWait(
        program, kStageCount, kFourStagesRow, [&] { return MouseState(program)[kMouseStageCount] == "4"; }));
    ASSERT_TRUE(Settled(program));
    const auto fourStages = MouseGroup(program, "wired.setting.dpi.");

    ASSERT_TRUE(Control(program, { "refuse", "wired", "0c" }));
    ASSERT_TRUE(program.Click(kDpiRestoreButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the restore asks first";
    EXPECT_TRUE(ToldAndRead(program, kStagesRefused)) << "the refusal is told";
    EXPECT_EQ(StageCards(program), defaultCards) << "the page shows the defaults";
    EXPECT_EQ(Rows(program, kStoredStages), defaults) << "the profile holds them";
    EXPECT_EQ(StillToSend(program), (std::vector<e2e::DatabaseRow> { { "18" } })) << "with the restore still to send";
    EXPECT_EQ(MouseGroup(program, "wired.setting.dpi."), fourStages) << "the mouse keeps its four stages";

    ASSERT_EQ(kill(program.Pid(), SIGKILL), 0);
    ASSERT_EQ(program.WaitForExit(), -1);
    // The mouse of the next start takes restores again.
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(Settled(program));
    EXPECT_TRUE(StillToSend(program).empty()) << "the mouse took the restore";
    EXPECT_EQ(MouseGroup(program, "wired.setting.dpi."), fromFactory);
    EXPECT_EQ(Rows(program, kStoredStages), defaults);
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    EXPECT_EQ(StageCards(program), defaultCards);
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}
