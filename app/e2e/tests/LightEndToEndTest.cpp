// The light page and the factory reset as a person uses them: another mode and a colour chosen, each kept in
// the profile database and written to the simulated mouse; then the device page's reset, confirmed, brings the
// mouse back to its factory values and the light choices back to what a new user had.
#include "app/e2e/tests/DesktopTest.h"

#include <map>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;
using LightEndToEndTest = e2etest::DesktopTest;
using namespace e2etest;

constexpr const char* kLightPage = "53";
constexpr const char* kModeCombo = "53/194";
constexpr const char* kSecondPreset = "53/207";
constexpr const char* kDevicePage = "54";
constexpr const char* kResetButton = "54/247";
constexpr const char* kWaitDialog = "WaitDlg";
constexpr int kLightTab = 4;
constexpr int kDeviceTab = 5;
// The modes are listed in the order they are made: the third is the steady light, which takes a colour.
constexpr int kSteadyRow = 2;
constexpr const char* kSteadyMode = "3";
// The OK button of a two-button message box, in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };

const std::string kActiveLight = "SELECT mode, color_value1 FROM t_light_data WHERE profile = 1 AND status = 1";
// Which mode is on and each mode's colours, per profile.
const std::string kLightChoices
    = "SELECT profile, mode, status, color_value1, color_value2, color_value3, color_value4, color_value5, "
      "color_value6, color_value7 FROM t_light_data ORDER BY profile, mode";

// The mouse's stored settings, without what tells its connection.
std::map<std::string, std::string> Settings(const std::map<std::string, std::string>& mouse)
{
    std::map<std::string, std::string> settings;
    for (const auto& [name, value] : mouse) {
        if (name.rfind("wired.setting.", 0) == 0 || name.rfind("wired.keys.", 0) == 0)
            settings[name] = value;
    }
    return settings;
}

// Each change is awaited on the mouse, which the program writes after it stored the change, and only then
// read from the database: reads meanwhile could hold up the program's write.
TEST_F(LightEndToEndTest, ALightModeAndColourAreKeptUntilTheFactoryResetBringsBackTheDefaults)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, kLightTab));
    ASSERT_TRUE(program.WaitUntilVisible(kLightPage));
    // What a new user has: the mouse as it left the factory and the database the program made for it.
    const std::map<std::string, std::string> factory = Settings(MouseState(program));
    ASSERT_FALSE(factory.empty());
    const auto lights = program.Query("VX1", kLightChoices);
    ASSERT_TRUE(lights && !lights->empty());

    ASSERT_TRUE(ChooseRow(program, kModeCombo, kSteadyRow));
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.light.mode"] == kSteadyMode; }))
        << MouseState(program)["wired.setting.light.mode"];
    const auto active = program.Query("VX1", kActiveLight);
    ASSERT_TRUE(active && active->size() == 1);
    EXPECT_EQ(active->front().at(0), kSteadyMode) << "the chosen mode is the profile's active one";

    ASSERT_TRUE(program.WaitUntilVisible(kSecondPreset)) << "the steady light takes a colour";
    const std::string mouseColourBefore = MouseState(program)["wired.setting.light.color1"];
    ASSERT_TRUE(program.Click(kSecondPreset));
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.light.color1"] != mouseColourBefore; }))
        << "the mouse lights in the colour";
    EXPECT_NE(program.Query("VX1", kActiveLight)->front().at(1), active->front().at(1)) << "the colour is stored";
    EXPECT_FALSE(program.Screenshot("e2e_light_page").empty());

    ASSERT_TRUE(program.ClickItem(kTabStrip, kDeviceTab));
    ASSERT_TRUE(program.WaitUntilVisible(kDevicePage));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); })) << "the program waits for the mouse";
    EXPECT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
    EXPECT_EQ(Settings(MouseState(program)), factory) << "the mouse at factory values";
    EXPECT_EQ(program.Query("VX1", kLightChoices), lights) << "the first mode on again, in the colours it had";
    EXPECT_EQ(program.Setting(L"LCID"), L"1033") << "the program's own settings stay";
    EXPECT_TRUE(program.Running()) << program.Log();
    EXPECT_EQ(program.Stop(), 0);
}

}
