// The light page as a person uses it: each mode shows the settings it takes, the brightness dragged and a
// preset colour picked are kept in the profile database and written to the simulated mouse, and the next
// start reads them back. Then the page's own reset and the device page's factory reset each bring back what
// a new user had.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;
using namespace e2etest;

constexpr const char* kLightPage = "53";
constexpr const char* kModeCombo = "53/194";
constexpr const char* kLightResetButton = "53/198";
constexpr const char* kBrightnessText = "53/200";
constexpr const char* kBrightnessSlider = "53/201";
constexpr const char* kSecondPreset = "53/207";
constexpr const char* kPreview = "53/224";
constexpr const char* kRgbEdits[] = { "53/228", "53/229", "53/230" };
constexpr const char* kDevicePage = "54";
constexpr const char* kResetButton = "54/247";
constexpr const char* kWaitDialog = "WaitDlg";
constexpr int kLightTab = 4;
constexpr int kDeviceTab = 5;
// The OK button of a two-button message box, in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };

// A control of each group of the page, which shows and hides with the rest of its group.
const std::pair<const char*, const char*> kGroups[] = {
    { "brightness", kBrightnessSlider },
    { "speed", "53/204" },
    { "slots", "53/215" },
    { "colours", "53/206" },
};

// The modes are listed in the order they are made: on this model 1, 2, 3, 5 and off. The steady light
// comes last, the rest of the test sets it. A picture of every group and of none is enough: the steady
// light's is taken once it has a colour.
struct ModeCase {
    int row;
    const char* mode;
    const char* groups;
    const char* screenshot;
};
// The first mode, which a new user has, takes levels only.
constexpr const char* kFirstModeGroups = "brightness speed";
const ModeCase kModes[] = {
    { 1, "2", "brightness speed slots colours", "e2e_light_mode_colours" },
    { 4, "0", "", "e2e_light_mode_off" },
    { 0, "1", kFirstModeGroups, nullptr },
    { 2, "3", "brightness colours", nullptr },
};
const ModeCase& kSteadyMode = kModes[std::size(kModes) - 1];

// The level sliders run from 0 to 4; the track ends half a thumb inside the slider's rectangle.
constexpr int kLevels = 4;
constexpr int kThumbHalfWidth = 10;
constexpr int kSeededBrightness = 4;
constexpr int kDraggedBrightness = 1;

// The second preset, 0xF0 red, no green and 0xFF blue: as the mouse shows it, as stored and as drawn.
constexpr const char* kPurpleOnMouse = "f000ff";
constexpr const char* kPurpleStored = "16711920";
constexpr std::uint32_t kPurplePixel = 0xF000FF;
// The preview is filled all but opaque over the page's background.
constexpr int kFillTolerance = 2;

const std::string kLightRows = "SELECT mode, status, brightness, speed, color_value1, color_value2, color_value3, "
                               "color_value4, color_value5, color_value6, color_value7 FROM t_light_data "
                               "WHERE profile = 1 ORDER BY mode";
const std::string kActiveLight
    = "SELECT mode, brightness, color_value1 FROM t_light_data WHERE profile = 1 AND status = 1";
// Which mode is on and each mode's colours, per profile.
const std::string kLightChoices
    = "SELECT profile, mode, status, color_value1, color_value2, color_value3, color_value4, color_value5, "
      "color_value6, color_value7 FROM t_light_data ORDER BY profile, mode";

// The active mode's seven colours.
const std::string kActiveColours = "SELECT color_value1, color_value2, color_value3, color_value4, color_value5, "
                                   "color_value6, color_value7 FROM t_light_data WHERE profile = 1 AND status = 1";

const std::string kMouseMode = "wired.setting.light.mode";
const std::string kMouseBrightness = "wired.setting.light.brightness";
const std::string kMouseColour = "wired.setting.light.color1";

// The mouse's stored settings whose names start so.
std::map<std::string, std::string> Settings(
    const std::map<std::string, std::string>& mouse, const std::vector<std::string>& prefixes)
{
    std::map<std::string, std::string> settings;
    for (const auto& [name, value] : mouse) {
        for (const std::string& prefix : prefixes) {
            if (name.rfind(prefix, 0) == 0)
                settings[name] = value;
        }
    }
    return settings;
}

const std::vector<std::string> kEverySetting { "wired.setting.", "wired.keys." };
const std::vector<std::string> kLighting { "wired.setting.light." };

// A stored colour (red in the low byte) as the mouse's dump writes it: red, green and blue in hexadecimal.
std::string MouseColour(const std::string& stored)
{
    const long value = std::strtol(stored.c_str(), nullptr, 10);
    char text[7];
    std::snprintf(text, sizeof text, "%02lx%02lx%02lx", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    return text;
}

// Each channel of the pixel within the tolerance of the colour's.
bool NearColour(std::uint32_t pixel, std::uint32_t colour)
{
    for (int shift : { 0, 8, 16 }) {
        const int difference = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(difference) > kFillTolerance)
            return false;
    }
    return true;
}

class LightEndToEndTest : public DesktopTest {
protected:
    static bool OpenLightPage(ProgramRun& program)
    {
        return program.WaitForWindow() && WaitUntil([&] { return CardCount(program) == 1; })
            && program.ClickItem(kDeviceList, 0) && program.WaitUntilVisible(kTabStrip)
            && program.ClickItem(kTabStrip, kLightTab) && program.WaitUntilVisible(kLightPage);
    }

    // The groups the page shows, by name.
    static std::string GroupsShown(ProgramRun& program)
    {
        std::string shown;
        for (const auto& [group, control] : kGroups) {
            const auto place = program.Control(control);
            if (place && place->visible)
                shown += (shown.empty() ? "" : " ") + std::string(group);
        }
        return shown;
    }

    // The active mode, its brightness and its first colour; empty texts without a single active row.
    static e2e::DatabaseRow ActiveLight(ProgramRun& program)
    {
        const auto rows = program.Query("VX1", kActiveLight);
        return rows && rows->size() == 1 ? rows->front() : e2e::DatabaseRow(3);
    }

    // The active mode's stored colours as the mouse's dump writes them, and the colours the mouse holds.
    std::pair<std::vector<std::string>, std::vector<std::string>> StoredAndHeldColours(ProgramRun& program)
    {
        std::vector<std::string> stored;
        const auto rows = program.Query("VX1", kActiveColours);
        if (rows && rows->size() == 1) {
            for (const std::string& colour : rows->front())
                stored.push_back(MouseColour(colour));
        }
        std::map<std::string, std::string> mouse = MouseState(program);
        std::vector<std::string> held;
        for (size_t slot = 1; slot <= 7; ++slot)
            held.push_back(mouse["wired.setting.light.color" + std::to_string(slot)]);
        return { stored, held };
    }

    // The centre of a level slider's thumb at that level, on the screen.
    static e2e::Point ThumbAt(ProgramRun& program, const e2e::Rect& slider, int level)
    {
        const int track = slider.Width() - 2 * kThumbHalfWidth;
        return program.ToScreen({ slider.left + kThumbHalfWidth + level * track / kLevels, slider.Centre().y })
            .value_or(e2e::Point {});
    }
};

// Each change is awaited on the mouse, which the program writes after it stored the change, and only then
// read from the database: reads meanwhile could hold up the program's write.
TEST_F(LightEndToEndTest, ModesLevelsAndColoursAreKeptAcrossARestartUntilEitherResetBringsBackTheDefaults)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(OpenLightPage(program)) << program.Log();
    ASSERT_TRUE(Settled(program)) << "the first read of the mouse";
    // What a new user has: the mouse as it left the factory and the rows the program made, with the levels of
    // the first mode as its first read of the mouse found them.
    const std::map<std::string, std::string> factory = Settings(MouseState(program), kEverySetting);
    ASSERT_FALSE(factory.empty());
    EXPECT_EQ(ActiveLight(program).at(1), factory.at(kMouseBrightness)) << "the first read stores the mouse's levels";
    const auto newUserRows = program.Query("VX1", kLightRows);
    const auto newUserChoices = program.Query("VX1", kLightChoices);
    ASSERT_TRUE(newUserRows && !newUserRows->empty() && newUserChoices);
    const auto [newUserColours, factoryColours] = StoredAndHeldColours(program);
    EXPECT_EQ(newUserColours, factoryColours) << "the first mode's colours, stored as the mouse holds them";

    for (const ModeCase& test : kModes) {
        SCOPED_TRACE(std::string("mode ") + test.mode);
        ASSERT_TRUE(ChooseRow(program, kModeCombo, test.row));
        ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[kMouseMode] == test.mode; }))
            << MouseState(program)[kMouseMode];
        EXPECT_EQ(GroupsShown(program), test.groups);
        EXPECT_EQ(ActiveLight(program).at(0), test.mode) << "the chosen mode is the profile's active one";
        if (test.screenshot) {
            EXPECT_FALSE(program.Screenshot(test.screenshot).empty());
        }
    }

    {
        SCOPED_TRACE("the brightness dragged: its text follows, stored on release");
        const auto slider = program.Control(kBrightnessSlider);
        ASSERT_TRUE(slider && slider->visible);
        ASSERT_EQ(MouseState(program)[kMouseBrightness], std::to_string(kSeededBrightness));
        const std::vector<std::uint32_t> textBefore = PictureOf(program, kBrightnessText);
        m_desktop->MoveTo(ThumbAt(program, slider->rect, kSeededBrightness));
        m_desktop->Press();
        m_desktop->MoveTo(ThumbAt(program, slider->rect, kDraggedBrightness));
        const bool followed = WaitUntil([&] { return PictureOf(program, kBrightnessText) != textBefore; });
        EXPECT_EQ(ActiveLight(program).at(1), std::to_string(kSeededBrightness)) << "nothing stored while held";
        m_desktop->Release();
        ASSERT_TRUE(followed);
        ASSERT_TRUE(WaitUntil([&] {
            return MouseState(program)[kMouseBrightness] == std::to_string(kDraggedBrightness);
        })) << MouseState(program)[kMouseBrightness];
        EXPECT_EQ(ActiveLight(program).at(1), std::to_string(kDraggedBrightness));
    }

    {
        SCOPED_TRACE("a preset colour: the edits and the preview follow");
        std::vector<std::vector<std::uint32_t>> editsBefore;
        for (const char* edit : kRgbEdits)
            editsBefore.push_back(PictureOf(program, edit));
        ASSERT_TRUE(program.Click(kSecondPreset));
        ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[kMouseColour] == kPurpleOnMouse; }))
            << MouseState(program)[kMouseColour];
        EXPECT_EQ(ActiveLight(program).at(2), kPurpleStored);
        // The edits showed the mode's stored red, 255 0 0: red and blue change, green stays.
        EXPECT_NE(PictureOf(program, kRgbEdits[0]), editsBefore[0]);
        EXPECT_EQ(PictureOf(program, kRgbEdits[1]), editsBefore[1]);
        EXPECT_NE(PictureOf(program, kRgbEdits[2]), editsBefore[2]);
        const auto preview = program.Control(kPreview);
        ASSERT_TRUE(preview && preview->visible);
        const e2e::Image picture = program.StillPicture();
        ASSERT_FALSE(picture.Empty());
        const std::uint32_t shown = picture.At(preview->rect.Centre().x, preview->rect.Centre().y);
        EXPECT_TRUE(NearColour(shown, kPurplePixel)) << std::hex << shown;
        EXPECT_FALSE(program.Screenshot("e2e_light_page").empty());
    }

    {
        SCOPED_TRACE("a channel typed over its number: the number typed is shown, stored and sent");
        struct Typed {
            int box;
            const char* digits;
            const char* onMouse;
        };
        const Typed typed[] = { { 1, "200", "f0c8ff" }, { 0, "16", "10c8ff" } };
        for (const Typed& channel : typed) {
            ASSERT_TRUE(ClickForEditor(program, [&] { return program.Click(kRgbEdits[channel.box]); }));
            m_desktop->Type(channel.digits);
            m_desktop->PressKey("Return");
            EXPECT_TRUE(WaitUntil([&] { return MouseState(program)[kMouseColour] == channel.onMouse; }))
                << MouseState(program)[kMouseColour];
            EXPECT_EQ(program.Text(kRgbEdits[channel.box]).value_or(""), channel.digits);
        }
        // Stored as the mouse's colour with its bytes the other way round.
        EXPECT_EQ(ActiveLight(program).at(2), std::to_string(0xFFC810));
    }

    // The next start, against the mouse as this one left it, shows and keeps the same.
    const auto chosenRows = program.Query("VX1", kLightRows);
    const std::map<std::string, std::string> chosenLight = Settings(MouseState(program), kLighting);
    const std::vector<std::uint32_t> brightnessText = PictureOf(program, kBrightnessText);
    EXPECT_EQ(program.Stop(), 0);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(OpenLightPage(program)) << program.Log();
    ASSERT_TRUE(Settled(program)) << "the first read of the mouse";
    EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kBrightnessText) == brightnessText; }))
        << "the brightness shown as it was";
    EXPECT_EQ(GroupsShown(program), kSteadyMode.groups) << "the steady light shown";
    EXPECT_EQ(program.Query("VX1", kLightRows), chosenRows);
    EXPECT_EQ(Settings(MouseState(program), kLighting), chosenLight);

    {
        SCOPED_TRACE("the light page's reset, confirmed");
        ASSERT_TRUE(program.Click(kLightResetButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
        ASSERT_TRUE(WaitUntil([&] { return GroupsShown(program) == kFirstModeGroups; }))
            << "the page refilled with the first mode: " << GroupsShown(program);
        // The restore and the defaults after it reach the mouse once the program has settled.
        ASSERT_TRUE(Settled(program)) << "the restore sent";
        EXPECT_EQ(Settings(MouseState(program), kLighting), Settings(factory, kLighting)) << "the mouse's own light";
        EXPECT_EQ(program.Query("VX1", kLightRows), newUserRows) << "the rows a new user had";
    }

    {
        SCOPED_TRACE("the device page's factory reset");
        ASSERT_TRUE(ChooseRowAndWait(program, kModeCombo, kSteadyMode.row, [&] {
            return MouseState(program)[kMouseMode] == kSteadyMode.mode;
        })) << MouseState(program)[kMouseMode];
        ASSERT_TRUE(program.ClickItem(kTabStrip, kDeviceTab));
        ASSERT_TRUE(program.WaitUntilVisible(kDevicePage));
        ASSERT_TRUE(program.Click(kResetButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
        EXPECT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); })) << "the program waits for the mouse";
        EXPECT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
        EXPECT_EQ(Settings(MouseState(program), kEverySetting), factory) << "the mouse at factory values";
        EXPECT_EQ(program.Query("VX1", kLightChoices), newUserChoices) << "the first mode on again, in its colours";
        const auto [stored, held] = StoredAndHeldColours(program);
        EXPECT_EQ(stored, held) << "the colours stored as the mouse holds them";
    }
    EXPECT_EQ(program.Setting(L"LCID"), L"1033") << "the program's own settings stay";
    EXPECT_TRUE(program.Running()) << program.Log();
    EXPECT_EQ(program.Stop(), 0);
}

}
