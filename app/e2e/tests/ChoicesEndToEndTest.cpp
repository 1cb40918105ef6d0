// What reaches the mouse and what is stored is what the person chose, for the mouse it was chosen for: the
// program of the build on a desktop of its own against the simulated mouse, driven as a person drives it, with
// the database and the mouse's state looked at after each step.
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/tests/DesktopTest.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::choices {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kValueEditor = "ValueEditWnd2";
const std::string kSaveNotice = "SaveWaitDlg";
const std::string kShowTipsBox = PathIn(kSoftwareSettings, 276);
const std::string kNoDeviceText = std::to_string(FrameControlId::NoDeviceText);
const std::string kDeviceResetButton = PathIn(kDevicePage, 247);
const std::string kMouseFunctionCombo = PathIn(kKeyPage, KeyPageId::MouseFunctionCombo);
const std::string kComboCloseButton = PathIn(kKeyPage, KeyPageId::ComboCloseButton);
// The modifiers in the order of their ids: Ctrl, Win, Alt, Shift.
const std::string kShiftButton = PathIn(kKeyPage, KeyPageId::FirstModifierButton + 3);
const std::string kEventKindCombo = PathIn(kMacroPage, MacroPageId::EventKindCombo);
// The rows of the language drop-down: Chinese, then English.
constexpr int kChineseRow = 0;
constexpr int kEnglishRow = 1;
// The stage whose value is typed, the model's first chosen one; a card's value is typed on the line 51 to 71 pixels
// below its top.
constexpr int kTypedStage = 1;
constexpr int kValueLine = 61;
// The value typed into it, which the mouse holds as its code of 100 DPI steps.
const std::string kTypedDpi = "3200";
const std::string kTypedCode = "32";
// The value part of a stage card and the box a value is typed in share this fill.
constexpr std::uint32_t kStageValueFill = 0x231C14;
// The right button's row of the mouse-function drop-down: "Right click".
constexpr int kRightClickRow = 1;
constexpr int kLeftButtonItem = 0;
constexpr int kLeftButtonKey = 0;
// A key's function as stored: type, value, value 2 and text.
const std::string kKeyRowsSql = "SELECT macro_type, macro_value, macro_value2, macro_desc FROM t_key_macro_data WHERE "
                                "profile = 1 AND key_code = ";
const std::string kStageRowsSql
    = "SELECT profile, key, value FROM t_configdata WHERE key LIKE 'dpi_group%' ORDER BY profile, key";
// A row of the event list is 36 pixels high at the window's first size.
constexpr int kEventRowMiddle = 18;

class ChoicesEndToEndTest : public DesktopTest {
protected:
    // The settings of one simulated device, from its dump: "receiver.setting.report_rate" and the like.
    std::map<std::string, std::string> DeviceSettings(ProgramRun& program, const std::string& device)
    {
        std::map<std::string, std::string> settings;
        const e2e::CommandResult dump = program.SimulatedMouse({ "dump", device });
        EXPECT_EQ(dump.exitCode, 0) << dump.output;
        size_t start = 0;
        while (start < dump.output.size()) {
            const size_t end = std::min(dump.output.find('\n', start), dump.output.size());
            const std::string line = dump.output.substr(start, end - start);
            const size_t equals = line.find('=');
            if (equals != std::string::npos && line.rfind(device + ".setting.", 0) == 0)
                settings[line.substr(0, equals)] = line.substr(equals + 1);
            start = end + 1;
        }
        return settings;
    }

    static std::vector<e2e::DatabaseRow> KeyRows(ProgramRun& program, int key)
    {
        return program.Query(kModel, kKeyRowsSql + std::to_string(key)).value_or(std::vector<e2e::DatabaseRow> {});
    }

    // The DPI pop-up and the save notices, off for a new user, turned on in the software settings.
    bool ShowNotices(ProgramRun& program)
    {
        return OpenSettings(program) && program.Click(kShowTipsBox)
            && WaitUntil([&] { return program.Setting(L"showDPITips") == L"1"; }) && program.Click(kReturnButton)
            && program.WaitUntilVisible(kSoftwareSettings, false);
    }

    // Through the software settings, to Chinese and back to English; the settings close again.
    bool SwitchLanguageThereAndBack(ProgramRun& program)
    {
        return OpenSettings(program) && ChooseRow(program, kLanguageCombo, kChineseRow)
            && WaitUntil([&] { return program.Setting(L"LCID") == L"2052"; })
            && ChooseRow(program, kLanguageCombo, kEnglishRow)
            && WaitUntil([&] { return program.Setting(L"LCID") == L"1033"; }) && program.Click(kReturnButton)
            && program.WaitUntilVisible(kSoftwareSettings, false);
    }

    // The pixels of the fill that stage cards and the typed value's box share, within a rectangle of the window.
    static int StageFillPixels(const e2e::Image& picture, const e2e::Rect& rect)
    {
        int count = 0;
        for (int y = rect.top; y < rect.bottom && y < picture.height; ++y) {
            for (int x = rect.left; x < rect.right && x < picture.width; ++x)
                count += (picture.At(x, y) & 0xFFFFFF) == kStageValueFill ? 1 : 0;
        }
        return count;
    }
};

// The receiver's mouse was read first; then the wired mouse is plugged in and its pages opened. A value is typed
// into a stage and the cable is pulled before it is confirmed: it is kept as Enter keeps it, for the profile of the
// mouse it was typed for, and that mouse takes it once it is plugged in again, its page showing it. The receiver's
// mouse and model take nothing, no notice shows over the home page that follows, and no box of the value is left there.
TEST_F(ChoicesEndToEndTest, AValueBeingTypedWhenTheCableIsPulledIsKeptForThatMouseAndReachesItWhenItIsBack)
{
    e2e::ProgramOptions options;
    options.unplugged = { "wired" };
    ProgramRun program(*m_desktop, options);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(ShowNotices(program));
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1 && program.Settled(); })) << "the receiver's mouse";
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(WaitUntil([&] { return program.Query("VX1", "SELECT 1").has_value() && program.Settled(); }))
        << "the wired mouse is read";
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(WaitUntil([&] {
        const auto stage = program.Item(kStages, kTypedStage);
        return stage && stage->visible;
    }));
    const e2e::Rect card = program.Item(kStages, kTypedStage)->rect;
    const auto window = program.Window();
    ASSERT_TRUE(window);
    m_desktop->Click(program.ToScreen({ card.Centre().x, card.top + kValueLine }).value());
    ASSERT_TRUE(WaitUntil([&] {
        return program.FocusClass() == kValueEditor && m_desktop->KeyboardFocus() == window->xwindow;
    })) << "the value opens for typing";
    // Opening the value chose the stage, which the mouse was told.
    ASSERT_TRUE(Settled(program));
    const auto wired = DeviceSettings(program, "wired");
    const auto receiver = DeviceSettings(program, "receiver");
    const std::string profile = ActiveProfile(program);
    const std::string typedKey = "dpi_group" + std::to_string(kTypedStage) + "_value";
    std::optional<std::vector<e2e::DatabaseRow>> typedRows = program.Query("VX1", kStageRowsSql);
    ASSERT_TRUE(typedRows);
    const auto typedRow = std::find_if(typedRows->begin(), typedRows->end(),
        [&](const e2e::DatabaseRow& row) { return row.at(0) == profile && row.at(1) == typedKey; });
    ASSERT_NE(typedRow, typedRows->end()) << "the profile " << profile << " holds the stage";
    ASSERT_NE(typedRow->at(2), kTypedDpi);
    typedRow->at(2) = kTypedDpi;
    auto wiredWithTyped = wired;
    wiredWithTyped["wired.setting.dpi.stage" + std::to_string(kTypedStage) + ".x"] = kTypedCode;
    wiredWithTyped["wired.setting.dpi.stage" + std::to_string(kTypedStage) + ".y"] = kTypedCode;
    for (int i = 0; i < 5; ++i)
        m_desktop->PressKey("BackSpace");
    m_desktop->Type(kTypedDpi);
    ASSERT_GT(StageFillPixels(program.StillPicture(), card), 0);

    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    bool noticeShown = false;
    ASSERT_TRUE(WaitUntil([&] {
        noticeShown = noticeShown || Shown(program, kSaveNotice) || Shown(program, kNoticeBox);
        return CardCount(program) == 1 && program.Settled();
    })) << "the receiver's mouse is listed";
    EXPECT_FALSE(noticeShown) << "no notice over the home page";
    EXPECT_NE(program.FocusClass(), kValueEditor);
    const e2e::Image home = program.StillPicture();
    EXPECT_EQ(StageFillPixels(home, card), 0) << "no box of the typed value is left";
    EXPECT_FALSE(e2e::SavePng(home, "e2e_typed_value_kept").empty());
    EXPECT_EQ(program.Query("VX1", kStageRowsSql), typedRows) << "kept for the profile it was typed for";
    EXPECT_EQ(DeviceSettings(program, "wired"), wired);
    EXPECT_EQ(DeviceSettings(program, "receiver"), receiver) << "the receiver's mouse took nothing";
    const auto other = program.Query("VX2",
        "SELECT value FROM t_configdata WHERE profile = 1 AND key = '" + typedKey + "'");
    ASSERT_TRUE(other && other->size() == 1);
    EXPECT_NE(other->front().at(0), kTypedDpi) << "the receiver's model stored nothing typed";

    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    EXPECT_TRUE(WaitUntil([&] {
        return program.Settled() && AllSent(program) && DeviceSettings(program, "wired") == wiredWithTyped;
    })) << "the mouse takes the value once it is back";
    EXPECT_EQ(program.Query("VX1", kStageRowsSql), typedRows);
    EXPECT_EQ(DeviceSettings(program, "receiver"), receiver);
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    EXPECT_TRUE(WaitUntil([&] { return program.ItemText(kStages, kTypedStage) == kTypedDpi; }))
        << program.ItemText(kStages, kTypedStage).value_or("none");
    EXPECT_EQ(program.Stop(), 0);
}

// The reset of every setting, on a mouse whose values differ from the new database's seeds: the database and the
// DPI page hold what the mouse holds afterwards, its 8000 Hz offered as before. The recorded macros go with the
// rest of the database, as its question says.
TEST_F(ChoicesEndToEndTest, AResetOfEverySettingReadsTheMouseAgain)
{
    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(WaitUntil([&] {
        const auto fastest = program.Item(kReportRates, 6);
        return fastest && fastest->visible;
    })) << "the mouse offers 8000 Hz";
    ASSERT_TRUE(AddMacro(program));
    ASSERT_EQ(program.Query(kModel, "SELECT COUNT(*) FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "1" } }));

    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kDeviceResetButton));
    const e2e::Image question = StillWindow(program, kMessageBox);
    EXPECT_FALSE(e2e::SavePng(question, "e2e_reset_question").empty());
    const std::string asked = program.Text(kMessageText).value_or("");
    EXPECT_NE(asked.find("macro is deleted"), std::string::npos) << "the question tells what goes: " << asked;
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); })) << "the program waits for the mouse";
    // It closes once the mouse is reset and read again, and the pages refilled.
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));

    auto mouse = DeviceSettings(program, "wired");
    const int sensorBits = (mouse["wired.setting.sensor.angle_snapping"] == "1" ? 8 : 0)
        + (mouse["wired.setting.sensor.motion_sync"] == "1" ? 4 : 0);
    constexpr int kSeededSensorFlag = 53;
    constexpr int kReadSensorBits = 4 | 8;
    // The mouse's bits over the seed's others, which the mouse is not asked about; the mouse comes from its factory
    // with the seed's.
    EXPECT_EQ(Stored(program, "sensor_flag"), std::to_string((kSeededSensorFlag & ~kReadSensorBits) | sensorBits));
    EXPECT_EQ(Stored(program, "liftoff_height"), mouse["wired.setting.sensor.liftoff"]);
    EXPECT_EQ(Stored(program, "button_respondtime"), mouse["wired.setting.sleep.response_time"]);
    EXPECT_EQ(Stored(program, "report_rate"), mouse["wired.setting.report_rate"]);
    EXPECT_EQ(Stored(program, "report_rate_wireless"), mouse["wired.setting.report_rate"]);
    EXPECT_EQ(program.Query(kModel, "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"),
        (std::vector<e2e::DatabaseRow> { { mouse["wired.setting.light.mode"] } }));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    EXPECT_TRUE(WaitUntil([&] {
        const auto fastest = program.Item(kReportRates, 6);
        return fastest && fastest->visible;
    })) << "8000 Hz is still offered";
    EXPECT_FALSE(program.Screenshot("e2e_reset_read_again").empty());
    EXPECT_EQ(program.Query(kModel, "SELECT COUNT(*) FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "0" } }));
    EXPECT_EQ(program.Stop(), 0);
}

// Left Shift pressed around a key while recording: each key is stored and sent with the side it was pressed on,
// and nothing that was never pressed.
TEST_F(ChoicesEndToEndTest, ARecordingStoresAndSendsOnlyTheKeysPressedOnTheirSide)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
    const std::pair<const char*, bool> keys[]
        = { { "Shift_L", true }, { "a", true }, { "a", false }, { "Shift_L", false } };
    for (const auto& [key, down] : keys)
        m_desktop->KeyTransition(key, down);
    const std::vector<e2e::DatabaseRow> pressed { { "2", "160" }, kKeyADown, kKeyAUp, { "3", "160" } };
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; }));
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording stops";
    EXPECT_EQ(RecordedKeys(program), pressed);

    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(program.ClickItem(kCallouts, kRightButtonItem));
    const std::string entryBefore = KeyEntry(program, kRightButtonKey);
    ASSERT_TRUE(ChooseRow(program, kMacroCombo, 0));
    ASSERT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) != entryBefore; }));
    // The mouse takes left Shift as its modifier bit 0x02; the right one's, 0x20, is never sent.
    const std::string events = RightButtonMacro(program);
    EXPECT_EQ(MacroUsages(events), (std::vector<std::string> { "02", kUsageOfA, kUsageOfA, "02" })) << events;
    EXPECT_EQ(RecordedKeys(program), pressed);
    EXPECT_EQ(program.Stop(), 0);
}

// A key combination shows and stores only what is sent: after a language switch Ctrl alone is Ctrl alone, the panel
// opens again on the combination stored, and a key captured before the panel was closed is neither shown nor stored.
TEST_F(ChoicesEndToEndTest, AKeyCombinationShowsAndStoresOnlyWhatIsSent)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(SwitchLanguageThereAndBack(program));
    ASSERT_TRUE(program.WaitUntilVisible(kKeyPage));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));

    ASSERT_TRUE(program.Click(kComboKeyButton));
    ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit));
    ASSERT_TRUE(program.Click(kCtrlButton));
    ASSERT_TRUE(program.Click(kComboSaveButton));
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == "700100"; }))
        << KeyEntry(program, kRightButtonKey);
    EXPECT_EQ(KeyRows(program, kRightButtonKey), (std::vector<e2e::DatabaseRow> { { "2", "0", "1", "Ctrl" } }));

    // The panel closed and opened again. Its box's caret blinks: the box shows as it did once the caret is in the
    // same phase.
    const auto openPanel = [&] {
        ASSERT_TRUE(program.Click(kComboCloseButton));
        ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit, false));
        ASSERT_TRUE(program.Click(kComboKeyButton));
        ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit));
        m_desktop->MoveTo(program.ToScreen(kBesideEverything).value_or(e2e::Point {}));
    };
    ASSERT_NO_FATAL_FAILURE(openPanel());
    const std::vector<std::uint32_t> storedBox = StillPictureOf(program, kCaptureEdit);

    // A is captured and the panel closed without saving: it opens again on Ctrl alone.
    ASSERT_TRUE(ClickForEditor(program, [&] { return program.Click(kCaptureEdit); }));
    m_desktop->PressKey("a");
    ASSERT_TRUE(WaitUntil([&] {
        return program.Text(kCaptureEdit) == std::optional<std::string>("A")
            && PictureOf(program, kCaptureEdit) != storedBox;
    })) << "A is shown";
    ASSERT_NO_FATAL_FAILURE(openPanel());
    EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kCaptureEdit) == storedBox; }))
        << "the stored combination shows, and no key that would not be sent";
    ASSERT_TRUE(program.Click(kCtrlButton));
    ASSERT_TRUE(program.Click(kShiftButton));
    ASSERT_TRUE(program.Click(kComboSaveButton));
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == "700200"; }))
        << KeyEntry(program, kRightButtonKey);
    EXPECT_EQ(KeyRows(program, kRightButtonKey), (std::vector<e2e::DatabaseRow> { { "2", "0", "2", "Shift" } }));
    EXPECT_FALSE(program.Screenshot("e2e_key_combination_shift").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// The function pane shows what a key does: the right button on its default shows "Right click" as it does once
// chosen, and a refused change of the only left click leaves the pane showing the left click.
TEST_F(ChoicesEndToEndTest, TheFunctionPaneShowsWhatTheKeyDoes)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    ASSERT_TRUE(Settled(program));
    const std::vector<std::uint32_t> onDefault = StillPictureOf(program, kMouseFunctionCombo);
    ASSERT_TRUE(KeyRows(program, kRightButtonKey).empty());
    ASSERT_TRUE(ChooseRow(program, kMouseFunctionCombo, kRightClickRow));
    ASSERT_TRUE(WaitUntil([&] { return KeyRows(program, kRightButtonKey).size() == 1; }));
    EXPECT_EQ(KeyRows(program, kRightButtonKey)[0][0], "1");
    EXPECT_EQ(KeyRows(program, kRightButtonKey)[0][1], "3") << "the right click, as by default";
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kDropDown); }));
    EXPECT_EQ(StillPictureOf(program, kMouseFunctionCombo), onDefault) << "the default showed the right click";

    ASSERT_TRUE(program.ClickItem(kKeyList, kLeftButtonItem));
    ASSERT_TRUE(WaitUntil([&] { return program.Text(kKeyName) == kLeftButtonName; }));
    ASSERT_TRUE(Settled(program));
    const std::vector<std::uint32_t> leftClick = StillPictureOf(program, kKeyPage);
    const std::string leftEntry = KeyEntry(program, kLeftButtonKey);
    ASSERT_TRUE(program.Click(kDisableButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the refusal";
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
    EXPECT_EQ(StillPictureOf(program, kKeyPage), leftClick) << "the pane shows the left click it kept";
    EXPECT_TRUE(KeyRows(program, kLeftButtonKey).empty());
    EXPECT_EQ(KeyEntry(program, kLeftButtonKey), leftEntry);
    EXPECT_EQ(program.Stop(), 0);
}

// A receiver is plugged in, its mouse not linked: the home page says so, and not that no mouse was found.
TEST_F(ChoicesEndToEndTest, AReceiverWithoutItsMouseIsShownAsSuch)
{
    e2e::ProgramOptions options;
    options.unplugged = { "wired" };
    options.deviceState = { "receiver.linked=0" };
    ProgramRun program(*m_desktop, options);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(program.WaitUntilVisible(kNoDeviceText));
    const std::vector<std::uint32_t> notLinked = StillPictureOf(program, kNoDeviceText);
    EXPECT_FALSE(program.Screenshot("e2e_receiver_not_linked").empty());

    ASSERT_TRUE(Control(program, { "unplug", "receiver" }));
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kNoDeviceText) != notLinked; }))
        << "nothing plugged in is told otherwise";
    EXPECT_FALSE(program.Screenshot("e2e_no_mouse_found").empty());
    ASSERT_TRUE(Control(program, { "plug", "receiver" }));
    EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kNoDeviceText) == notLinked; }));
    ASSERT_TRUE(Control(program, { "link", "receiver" }));
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the linked mouse is listed";
    ASSERT_TRUE(Control(program, { "unlink", "receiver" }));
    ASSERT_TRUE(program.WaitUntilVisible(kNoDeviceText));
    EXPECT_EQ(StillPictureOf(program, kNoDeviceText), notLinked) << "a dropped link is told the same";
    EXPECT_EQ(MouseState(program).count("wired.setting.report_rate"), 1u);
    EXPECT_EQ(DeviceSettings(program, "receiver")["receiver.setting.report_rate"], "1") << "nothing was written";
    EXPECT_EQ(program.Stop(), 0);
}

// A language switch on the settings page, which stops a recording as its button does, while the event editor shows
// a key: the record button says in the language now in use that a click starts a recording, and the editor still
// says that the event is a key.
TEST_F(ChoicesEndToEndTest, ALanguageSwitchKeepsTheRecordButtonAndTheEventEditorTrue)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    const auto list = program.Control(kEventList);
    ASSERT_TRUE(list && list->visible);
    const e2e::Point firstEvent { list->rect.Centre().x, list->rect.top + kEventRowMiddle };
    m_desktop->Click(program.ToScreen(firstEvent).value());
    ASSERT_TRUE(program.WaitUntilVisible(kEventKindCombo)) << "the editor shows the key";

    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    ASSERT_TRUE(SwitchLanguageThereAndBack(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab)) << "back where the recording was stopped";
    EXPECT_EQ(program.Text(kRecordButton), "Start recording");
    const std::vector<std::uint32_t> switchedButton = StillPictureOf(program, kRecordButton);
    EXPECT_FALSE(program.Screenshot("e2e_recording_after_language_switch").empty());
    EXPECT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));
    const std::vector<std::uint32_t> switchedKind = StillPictureOf(program, kEventKindCombo);
    // The same, as the button and the editor show them when they are set in the language now in use.
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "a recording starts";
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "and stops";
    EXPECT_EQ(StillPictureOf(program, kRecordButton), switchedButton);
    m_desktop->Click(program.ToScreen(firstEvent).value());
    EXPECT_TRUE(WaitUntil([&] { return StillPictureOf(program, kEventKindCombo) == switchedKind; }));
    EXPECT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));
    EXPECT_EQ(program.Stop(), 0);
}

}
