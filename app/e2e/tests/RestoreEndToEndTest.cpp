// The restores of the DPI and light pages as a person meets them: each asks its question in the box's body
// under the short name of what it restores, in either language, and the lighting restored is the one every
// new profile starts with, as the first profile has it at the first start.
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/tests/DesktopTest.h"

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
const std::string kBoxCaption = kMessageBox + "/" + std::to_string(CUIMessageBox::kCaptionId);
const std::string kBoxText = kMessageBox + "/" + std::to_string(CUIMessageBox::kTextId);
const std::string kMouseLightMode = "wired.setting.light.mode";
const std::string kMouseBrightness = "wired.setting.light.brightness";
// The light modes in the drop-down's order on this model: the first is what a new profile shows.
constexpr int kSteadyRow = 2;
const std::string kFirstMode = "1";
const std::string kSteadyMode = "3";
// What a new profile's first mode shows and the mouse runs: the fullest brightness.
const std::string kFullBrightness = "Brightness: 100%";
const std::string kFullBrightnessLevel = "4";

class RestoreEndToEndTest : public DesktopTest {
protected:
    static bool Settled(ProgramRun& program)
    {
        return WaitUntil([&] { return program.Settled(); });
    }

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
            EXPECT_EQ(program.Text(kBoxText), question.text);
            ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton));
            ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
        }
        ASSERT_TRUE(Settled(program));
        EXPECT_EQ(MouseSettings(program), mouse) << "cancelled, nothing is restored";
        EXPECT_EQ(program.Stop(), 0) << program.Log();
    }
}

// The first profile at the first start, a profile never shown before and a profile whose lighting was restored all
// show the same lighting, which the mouse runs.
TEST_F(RestoreEndToEndTest, TheLightRestoreGivesTheLightingEveryNewProfileStartsWith)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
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

}
