// The DPI page as a person uses it, with the DPI notices turned on: a stage chosen, a value typed into a stage, a
// stage's colour picked in the colour dialog, the slider dragged, fewer stages chosen and other report rates
// clicked, each kept in the profile database and written to the simulated mouse; the next start reads the same
// values back.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace dpi_end_to_end {

using e2e::ProgramRun;
using e2e::WaitUntil;
using namespace e2etest;

const std::string kSettingsButton = std::to_string(FrameControlId::SettingsButton);
const std::string kSettingsPage = std::to_string(FrameControlId::SoftwareSettings);
const std::string kShowTipsBox = kSettingsPage + "/276";
const std::string kReturnButton = kSettingsPage + "/270";
constexpr const char* kDpiPage = "51";
constexpr const char* kStages = "51/113";
constexpr const char* kSlider = "51/114";
constexpr const char* kStageCount = "51/117";
constexpr const char* kReportRates = "51/122";
constexpr const char* kDpiPopup = "DPIMsgDlg";
constexpr const char* kSaveNotice = "SaveWaitDlg";
constexpr const char* kValueEditor = "ValueEditWnd2";
constexpr const char* kBlueSwatch = "PaletteDlg/41";
constexpr const char* kColourPreview = "PaletteDlg/33";
constexpr const char* kColourOk = "PaletteDlg/48";
constexpr const char* kColourDialog = "PaletteDlg";
constexpr int kDpiTab = 2;
// The model's profile starts on its second stage: the third is chosen, the first coloured.
constexpr int kStage = 2;
constexpr int kColouredStage = 0;
// A stage card's colour band is its top 40 pixels; its value is typed on the line 51 to 71 pixels below its top,
// and a press below that line, beside the value, chooses the stage.
constexpr int kBandMiddle = 20;
constexpr int kValueLine = 61;
constexpr int kBesideValue = 4;
constexpr std::uint32_t kBlueSwatchColour = 0x0000ff;
constexpr int kBlendRounding = 1;
constexpr const char* kBlue = "0000ff";
constexpr const char* kBlueStored = "16711680";
// The simulated wired mouse's sensor takes steps of 100 DPI up to 12000 and of 1000 above: a typed 12345 is kept
// as the mouse takes it, its step of 12000.
constexpr const char* kTypedDpi = "12345";
constexpr const char* kSnappedDpi = "12000";
constexpr const char* kSnappedCode = "120";
const std::string kDpiRange = "100 to 24000 in the steps the mouse takes";
constexpr int kDpiStep = 100;
// The slider's thumb is dragged left in steps, from the typed value to where the sensor steps by 100 DPI.
constexpr int kDragSteps = 5;
constexpr int kDragStep = -20;
// The count drop-down lists 1 to 6: its fourth row is four stages.
constexpr int kFourStagesRow = 3;
// The report rates from 125 Hz up, which the program and the mouse both name by their interval in ms.
constexpr int kSlowestRate = 0;
constexpr const char* kSlowestRateValue = "8";
constexpr int kThousandHertz = 3;
constexpr const char* kThousandHertzValue = "1";
// What the page stores of the stages and the report rate.
const std::string kStoredDpiSettings
    = "SELECT key, value FROM t_configdata WHERE profile = 1 AND (key LIKE 'dpi_group%' OR key IN ('dpi_index', "
      "'dpi_count', 'report_rate')) ORDER BY key";

std::string MouseStage(int stage, const char* field)
{
    return "wired.setting.dpi.stage" + std::to_string(stage) + "." + field;
}

// The mouse's stored settings, without what tells its connection.
std::map<std::string, std::string> Settings(const std::map<std::string, std::string>& mouse)
{
    std::map<std::string, std::string> settings;
    for (const auto& [name, value] : mouse) {
        if (name.rfind("wired.setting.", 0) == 0)
            settings[name] = value;
    }
    return settings;
}

std::vector<std::uint32_t> PartOf(const e2e::Image& picture, const e2e::Rect& rect)
{
    std::vector<std::uint32_t> pixels;
    for (int y = rect.top; y < rect.bottom && y < picture.height; ++y) {
        for (int x = rect.left; x < rect.right && x < picture.width; ++x)
            pixels.push_back(picture.At(x, y));
    }
    return pixels;
}

class DpiEndToEndTest : public DesktopTest {
protected:
    // The DPI pop-up and the save notices, off for a new user, turned on or off in the software settings.
    bool ShowDpiNotices(ProgramRun& program, bool shown)
    {
        return program.Click(kSettingsButton) && program.WaitUntilVisible(kSettingsPage) && program.Click(kShowTipsBox)
            && WaitUntil([&] { return program.Setting(L"showDPITips") == (shown ? L"1" : L"0"); })
            && program.Click(kReturnButton) && program.WaitUntilVisible(kSettingsPage, false);
    }

    // The home page's card of the simulated mouse opens its tabs.
    static bool ChooseTheMouse(ProgramRun& program)
    {
        return WaitUntil([&] { return CardCount(program) == 1; }) && program.ClickItem(kDeviceList, 0)
            && program.WaitUntilVisible(kTabStrip);
    }

    static bool OpenDpiTab(ProgramRun& program)
    {
        return program.ClickItem(kTabStrip, kDpiTab) && program.WaitUntilVisible(kDpiPage) && WaitUntil([&] {
            const auto stage = program.Item(kStages, kStage);
            return stage && stage->visible;
        });
    }

    // The save notice came and went: the main window takes input again.
    bool SawSaveNotice(ProgramRun& program)
    {
        return WaitUntil([&] { return Shown(program, kSaveNotice); })
            && WaitUntil([&] { return !Shown(program, kSaveNotice); });
    }

    // The stored value of a stage's DPI or colour.
    static std::optional<std::string> Stage(ProgramRun& program, int stage, const char* what = "value")
    {
        return Stored(program, "dpi_group" + std::to_string(stage) + "_" + what);
    }

    // A point of a stage's card on the screen: its colour band, its value, or beside its value.
    enum class CardPart { Band, Value, BesideValue };
    static e2e::Point OnStage(ProgramRun& program, int stage, CardPart part)
    {
        const auto card = program.Item(kStages, stage);
        if (!card)
            return {};
        const e2e::Rect& rect = card->rect;
        const e2e::Point point = part == CardPart::Band ? e2e::Point { rect.Centre().x, rect.top + kBandMiddle }
            : part == CardPart::Value                   ? e2e::Point { rect.Centre().x, rect.top + kValueLine }
                                      : e2e::Point { rect.left + kBesideValue, rect.bottom - kBesideValue };
        return program.ToScreen(point).value_or(e2e::Point {});
    }

    // The page's background between the stage cards and the slider, where a press touches no control.
    static e2e::Point BesideTheControls(ProgramRun& program)
    {
        const auto stages = program.Control(kStages);
        const auto slider = program.Control(kSlider);
        if (!stages || !slider)
            return {};
        return program.ToScreen({ stages->rect.left, (stages->rect.bottom + slider->rect.top) / 2 })
            .value_or(e2e::Point {});
    }

    // The middle of a control of another window of the program shows the colour (0xRRGGBB, each channel give or
    // take the rounding of a blend): the window is drawn where the control is laid out.
    bool ShowsColour(ProgramRun& program, const std::string& path, std::uint32_t colour)
    {
        const auto window = program.Window(path.substr(0, path.find('/')));
        const auto place = program.Control(path);
        if (!window || !window->shown || !place)
            return false;
        const e2e::Image picture = m_desktop->Capture(window->xwindow);
        const e2e::Point middle = place->rect.Centre();
        if (middle.x >= picture.width || middle.y >= picture.height)
            return false;
        const std::uint32_t shown = picture.At(middle.x, middle.y);
        for (int shift : { 0, 8, 16 }) {
            if (std::abs(static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF))
                > kBlendRounding)
                return false;
        }
        return true;
    }

    int SettingWrites(ProgramRun& program) { return std::stoi(MouseState(program)["wired.setting_writes"]); }

    // The stage cards, the slider and the report rates as the page shows them, the pointer away from them.
    std::vector<std::uint32_t> DpiControlsPicture(ProgramRun& program)
    {
        m_desktop->MoveTo(BesideTheControls(program));
        const e2e::Image picture = program.StillPicture();
        std::vector<std::uint32_t> pixels;
        for (const char* control : { kStages, kSlider, kReportRates }) {
            const auto place = program.Control(control);
            if (!place)
                return {};
            const std::vector<std::uint32_t> part = PartOf(picture, place->rect);
            pixels.insert(pixels.end(), part.begin(), part.end());
        }
        return pixels;
    }
};

// Each change is awaited on the mouse, which the program writes after it stored the change, and only then read
// from the database: reads meanwhile could hold up the program's write. The save notice holds the main window
// while it shows, so the next input waits until it has gone; the notices are turned off again for the rest.
TEST_F(DpiEndToEndTest, StagesValuesColoursAndReportRatesReachTheDatabaseAndTheMouseAndAreReadBack)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(ShowDpiNotices(program, true));
    ASSERT_TRUE(ChooseTheMouse(program));
    ASSERT_TRUE(OpenDpiTab(program));
    const std::string mouseStage = MouseStage(kStage, "x");

    // A press beside the value chooses the stage: the mouse switches to it and the pop-up tells its DPI.
    m_desktop->Click(OnStage(program, kStage, CardPart::BesideValue));
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kDpiPopup); })) << "the DPI pop-up";
    EXPECT_TRUE(SawSaveNotice(program));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.dpi.index"] == std::to_string(kStage); }));
    EXPECT_EQ(Stored(program, "dpi_index"), std::to_string(kStage));

    // A press on another stage's colour band opens the colour dialog for that stage.
    m_desktop->Click(OnStage(program, kColouredStage, CardPart::Band));
    ASSERT_TRUE(WaitUntil([&] { return ShowsColour(program, kBlueSwatch, kBlueSwatchColour); }))
        << "the colour dialog shows its swatches";
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kColourDialog), "e2e_dpi_colour_dialog").empty());
    ASSERT_TRUE(program.Click(kBlueSwatch));
    ASSERT_TRUE(WaitUntil([&] { return ShowsColour(program, kColourPreview, kBlueSwatchColour); }))
        << "the chosen colour shows";
    ASSERT_TRUE(program.Click(kColourOk));
    EXPECT_TRUE(SawSaveNotice(program));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)[MouseStage(kColouredStage, "color")] == kBlue; }))
        << MouseState(program)[MouseStage(kColouredStage, "color")];
    EXPECT_EQ(Stage(program, kColouredStage, "rgb"), kBlueStored);
    EXPECT_EQ(Stored(program, "dpi_index"), std::to_string(kStage)) << "the chosen stage stays";

    // A value typed into the chosen stage is cut to the sensor's grid once a press elsewhere ends the typing, which the
    // page says with the values the mouse takes.
    m_desktop->Click(OnStage(program, kStage, CardPart::Value));
    const auto window = program.Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] {
        return program.FocusClass() == kValueEditor && m_desktop->KeyboardFocus() == window->xwindow;
    })) << "the value opens for typing, with the keyboard";
    for (size_t i = 0; i < std::string(kTypedDpi).size(); ++i)
        m_desktop->PressKey("BackSpace");
    m_desktop->Type(kTypedDpi);
    m_desktop->Click(BesideTheControls(program));
    const e2e::Image popup = StillWindow(program, kDpiPopup);
    EXPECT_FALSE(e2e::SavePng(popup, "e2e_dpi_popup").empty()) << "the pop-up tells the typed value";
    EXPECT_TRUE(SawSaveNotice(program));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)[mouseStage] == kSnappedCode; }))
        << MouseState(program)[mouseStage];
    EXPECT_EQ(Stage(program, kStage), kSnappedDpi);
    EXPECT_EQ(AnswerBox(program, kNoticeBox), "DPI " + std::to_string(kStage + 1) + " is " + kDpiRange + ": "
            + kTypedDpi + " was stored as " + kSnappedDpi + ".");
    ASSERT_TRUE(ShowDpiNotices(program, false));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip)) << "back on the mouse's tabs";
    ASSERT_TRUE(OpenDpiTab(program));

    // The thumb's steps are stored as they come; the mouse takes the value in one write once it is let go.
    const int writesBefore = SettingWrites(program);
    const auto thumb = program.Item(kSlider, 0);
    ASSERT_TRUE(thumb && thumb->visible);
    const e2e::Point grip = program.ToScreen(thumb->rect.Centre()).value();
    m_desktop->MoveTo(grip);
    m_desktop->Press();
    for (int step = 1; step <= kDragSteps; ++step)
        m_desktop->MoveTo({ grip.x + step * kDragStep, grip.y });
    EXPECT_TRUE(WaitUntil([&] {
        const auto value = Stage(program, kStage);
        return value && *value != kSnappedDpi;
    })) << "the steps are stored";
    EXPECT_EQ(MouseState(program)[mouseStage], kSnappedCode) << "nothing is sent while the thumb is held";
    EXPECT_EQ(SettingWrites(program), writesBefore);
    m_desktop->Release();
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[mouseStage] != kSnappedCode; })) << "the mouse takes it";
    EXPECT_EQ(SettingWrites(program), writesBefore + 1);
    const std::optional<std::string> dragged = Stage(program, kStage);
    ASSERT_TRUE(dragged);
    EXPECT_EQ(MouseState(program)[mouseStage], std::to_string(std::stoi(*dragged) / kDpiStep))
        << "the mouse holds the value let go";
    const auto movedThumb = program.Item(kSlider, 0);
    ASSERT_TRUE(movedThumb);
    EXPECT_LT(movedThumb->rect.Centre().x, thumb->rect.Centre().x) << "the thumb follows the pointer";

    // Four stages: the mouse cycles through four.
    ASSERT_TRUE(ChooseRow(program, kStageCount, kFourStagesRow));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.dpi.count"] == "4"; }))
        << MouseState(program)["wired.setting.dpi.count"];
    EXPECT_EQ(SettingWrites(program), writesBefore + 2) << "the release wrote once";
    EXPECT_EQ(Stored(program, "dpi_count"), "4");
    EXPECT_EQ(Stage(program, kStage), dragged) << "the stages keep their values";

    struct Rate {
        int button;
        const char* value;
    };
    for (const Rate& rate :
        { Rate { kSlowestRate, kSlowestRateValue }, Rate { kThousandHertz, kThousandHertzValue } }) {
        const std::string value = rate.value;
        ASSERT_TRUE(program.ClickItem(kReportRates, rate.button));
        EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.report_rate"] == value; }))
            << MouseState(program)["wired.setting.report_rate"];
        EXPECT_EQ(Stored(program, "report_rate"), value);
    }
    EXPECT_FALSE(program.Screenshot("e2e_dpi_page").empty());

    // The next start reads the mouse, which kept it all, into the rows and the page.
    const std::vector<std::uint32_t> shown = DpiControlsPicture(program);
    const std::map<std::string, std::string> held = Settings(MouseState(program));
    const auto stored = program.Query("VX1", kStoredDpiSettings);
    ASSERT_TRUE(stored && !stored->empty());
    EXPECT_EQ(program.Stop(), 0);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(ChooseTheMouse(program));
    ASSERT_TRUE(OpenDpiTab(program));
    EXPECT_TRUE(WaitUntil([&] { return DpiControlsPicture(program) == shown; })) << "the page shows the same";
    EXPECT_EQ(Settings(MouseState(program)), held);
    EXPECT_EQ(program.Query("VX1", kStoredDpiSettings), stored);
    EXPECT_EQ(program.Stop(), 0);
}

}
