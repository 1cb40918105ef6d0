// The DPI page as a person uses it: a stage given a new resolution on the slider, fewer stages chosen and
// another report rate clicked, each kept in the profile database and written to the simulated mouse.
#include "app/e2e/tests/DesktopTest.h"

#include <string>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;
using DpiEndToEndTest = e2etest::DesktopTest;
using namespace e2etest;

constexpr const char* kDpiPage = "51";
constexpr const char* kStages = "51/113";
constexpr const char* kSlider = "51/114";
constexpr const char* kStageCount = "51/117";
constexpr const char* kReportRates = "51/122";
constexpr int kDpiTab = 2;
constexpr int kStage = 1;
// The simulated mouse's sensor counts its resolution in steps of 100 DPI.
constexpr int kDpiStep = 100;
// The count drop-down lists 1 to 6: its fourth row is four stages.
constexpr int kFourStagesRow = 3;
// The first report rate, 125 Hz, which the program and the mouse both name by its interval in ms.
constexpr int kSlowestRate = 0;
constexpr const char* kSlowestRateValue = "8";

// Each change is awaited on the mouse, which the program writes after it stored the change, and only then
// read from the database: reads meanwhile could hold up the program's write.
TEST_F(DpiEndToEndTest, AStageValueTheStageCountAndTheReportRateReachTheDatabaseAndTheMouse)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, kDpiTab));
    ASSERT_TRUE(program.WaitUntilVisible(kDpiPage));
    ASSERT_TRUE(WaitUntil([&] {
        const auto stage = program.Item(kStages, kStage);
        return stage && stage->visible;
    })) << "the stages are drawn";
    const std::string stageKey = "dpi_group" + std::to_string(kStage) + "_value";
    const std::string mouseStage = "wired.setting.dpi.stage" + std::to_string(kStage) + ".x";
    const std::optional<std::string> before = Stored(program, stageKey);
    ASSERT_TRUE(before);
    const std::string mouseBefore = MouseState(program)[mouseStage];

    // The stage chosen, then a quarter of the slider's way.
    ASSERT_TRUE(program.ClickItem(kStages, kStage));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.dpi.index"] == std::to_string(kStage); }));
    EXPECT_EQ(Stored(program, "dpi_index"), std::to_string(kStage));
    const auto slider = program.Control(kSlider);
    ASSERT_TRUE(slider && slider->visible);
    m_desktop->Click(
        program.ToScreen({ slider->rect.left + slider->rect.Width() / 4, slider->rect.Centre().y }).value());
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[mouseStage] != mouseBefore; })) << "the mouse takes it";
    const std::optional<std::string> stored = Stored(program, stageKey);
    ASSERT_TRUE(stored && stored != before) << "the slider's value is stored";
    const int dpi = std::stoi(*stored);
    EXPECT_EQ(MouseState(program)[mouseStage], std::to_string(dpi / kDpiStep)) << dpi << " DPI";

    // Four stages: the mouse cycles through four.
    ASSERT_TRUE(ChooseRow(program, kStageCount, kFourStagesRow));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.dpi.count"] == "4"; }))
        << MouseState(program)["wired.setting.dpi.count"];
    EXPECT_EQ(Stored(program, "dpi_count"), "4");
    EXPECT_EQ(Stored(program, stageKey), std::to_string(dpi)) << "the other stages keep their values";

    ASSERT_TRUE(program.ClickItem(kReportRates, kSlowestRate));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.report_rate"] == kSlowestRateValue; }))
        << MouseState(program)["wired.setting.report_rate"];
    EXPECT_EQ(Stored(program, "report_rate"), kSlowestRateValue);
    EXPECT_FALSE(program.Screenshot("e2e_dpi_page").empty());

    // The settings file is the program's, not the profile's: it keeps the language it started with.
    EXPECT_EQ(program.Setting(L"LCID"), L"1033");
    EXPECT_EQ(program.Stop(), 0);
}

}
