// The windows as a person meets them: a click that closes a pop-up list only closes it, dialogs open centred on the
// main window every time and show nowhere else first, the notices show only where they belong, Alt+F4 answers a
// question as its Cancel and ends the program as the close button does and leaves no key held, and the colour dialog
// keeps a typed channel whichever key ends the typing.
#include "app/e2e/tests/DesktopTest.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace window_end_to_end {

using e2e::ProgramRun;
using e2e::WaitUntil;
using namespace e2etest;

const std::string kSlider = PathIn(kDpiPage, 114);
const std::string kSleepCombo = PathIn(kDpiPage, 142);
const std::string kColourDialog = "PaletteDlg";
constexpr int kRedEdit = 37;
const std::string kRedEditPath = kColourDialog + "/" + std::to_string(kRedEdit);
const std::string kGreenEdit = kColourDialog + "/38";
const std::string kColourOk = kColourDialog + "/48";
const std::string kKeyDialog = "RecordEditDlg";
const std::string kDpiPopUp = "DPIMsgDlg";
const std::string kSaveNotice = "SaveWaitDlg";
const std::string kShowTipsBox = PathIn(kSoftwareSettings, 276);
// The DPI pop-up's place: the work area's bottom-right corner, which lies within this much of the screen's.
constexpr int kCornerReach = 200;
// A press at a stage card's bottom-left corner, beside its value, chooses the stage.
constexpr int kBesideValue = 4;
constexpr int kOtherStage = 2;
// The report rates from 125 Hz: the second is 250 Hz, stored as its interval in ms.
constexpr int k250Hertz = 1;
constexpr const char* k250HertzStored = "4";
// The insert menu's item that asks for a key, reached with the arrow keys.
constexpr int kInsertKeyDowns = 4;
// A stage card's colour band is its top part.
constexpr int kBandMiddle = 12;
// Each dialog opens this often; the colour dialog every other time right after the profile list closed on Escape.
constexpr int kOpens = 6;

class WindowEndToEndTest : public DesktopTest {
protected:
    // The dialog shows, holding still, with its middle on the main window's.
    ::testing::AssertionResult CentredOnTheMainWindow(ProgramRun& program, const std::string& dialog)
    {
        if (StillWindow(program, dialog).Empty())
            return ::testing::AssertionFailure() << dialog << " does not show";
        const auto main = Middle(program);
        const auto shown = Middle(program, dialog);
        if (!main || !shown)
            return ::testing::AssertionFailure() << "no window";
        if (std::abs(main->x - shown->x) > 1 || std::abs(main->y - shown->y) > 1)
            return ::testing::AssertionFailure() << dialog << " has its middle at " << shown->x << "," << shown->y
                                                 << ", the main window at " << main->x << "," << main->y;
        return ::testing::AssertionSuccess();
    }

    bool OpenColourDialog(ProgramRun& program)
    {
        const auto card = program.Item(kStages, 0);
        if (!card)
            return false;
        program.MoveTo(kStages);
        const auto band = program.ToScreen({ card->rect.Centre().x, card->rect.top + kBandMiddle });
        if (!band)
            return false;
        m_desktop->Click(*band);
        return WaitUntil([&] { return Shown(program, kColourDialog); });
    }

    bool OpenKeyDialog(ProgramRun& program)
    {
        if (!program.Click(kInsertButton) || StillWindow(program, kMenu).Empty())
            return false;
        for (int step = 0; step < kInsertKeyDowns; ++step)
            m_desktop->PressKey("Down");
        m_desktop->PressKey("Return");
        return WaitUntil([&] { return Shown(program, kKeyDialog); });
    }

    bool CloseWithEscape(ProgramRun& program, const std::string& window)
    {
        m_desktop->PressKey("Escape");
        return WaitUntil([&] { return !Shown(program, window); });
    }

    static std::optional<std::string> StageValue(ProgramRun& program, int stage)
    {
        return Stored(program, "dpi_group" + std::to_string(stage) + "_value");
    }
};

TEST_F(WindowEndToEndTest, AClickThatClosesAPopUpListOnlyClosesIt)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(Settled(program));
    const auto mouseBefore = MouseSettings(program);
    const auto stages = Rows(program, "SELECT key, value FROM t_configdata WHERE key LIKE 'dpi%' ORDER BY key");
    const auto rate = Stored(program, "report_rate");

    // The profile list, closed by a click on the DPI slider.
    ASSERT_TRUE(OpenProfileList(program));
    const auto slider = program.Control(kSlider);
    ASSERT_TRUE(slider);
    const auto onSlider = program.ToScreen({ slider->rect.left + slider->rect.Width() / 3, slider->rect.Centre().y });
    ASSERT_TRUE(onSlider);
    m_desktop->Click(*onSlider);
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); })) << "the click closes the list";

    // The sleep time's drop-down, closed by a click on 250 Hz.
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(program.Click(kSleepCombo));
    ASSERT_FALSE(StillWindow(program, kDropDown).Empty());
    ASSERT_TRUE(program.ClickItem(kReportRates, k250Hertz));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kDropDown); })) << "the click closes the drop-down";

    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Rows(program, "SELECT key, value FROM t_configdata WHERE key LIKE 'dpi%' ORDER BY key"), stages)
        << "the click on the slider changed a stage";
    EXPECT_EQ(Stored(program, "report_rate"), rate) << "the click on 250 Hz chose it";
    EXPECT_EQ(MouseSettings(program), mouseBefore);

    // With no pop-up open the same clicks act.
    ASSERT_TRUE(program.ClickItem(kReportRates, k250Hertz));
    EXPECT_TRUE(WaitUntil([&] { return Stored(program, "report_rate") == k250HertzStored; }));
}

TEST_F(WindowEndToEndTest, DialogsOpenCentredOnTheMainWindowEveryTimeAndTheColourDialogKeepsTypedChannels)
{
    e2e::PlaceWatch watch(m_desktop->DisplayName());
    ASSERT_TRUE(watch.Ready());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(Settled(program));
    const std::optional<std::string> colour = Stored(program, "dpi_group0_rgb");
    const auto mouse = MouseSettings(program);
    for (int open = 0; open < kOpens; ++open) {
        SCOPED_TRACE("colour dialog, open " + std::to_string(open));
        ASSERT_TRUE(Settled(program));
        if (open % 2 == 1) {
            ASSERT_TRUE(OpenProfileList(program));
            ASSERT_TRUE(CloseWithEscape(program, kProfileList));
        }
        ASSERT_TRUE(OpenColourDialog(program));
        EXPECT_TRUE(CentredOnTheMainWindow(program, kColourDialog));
        if (open == 0) {
            EXPECT_FALSE(e2e::SavePng(m_desktop->CaptureScreen(), "e2e_window_colour_dialog").empty());
        }
        // The dialog opens with its red box taking the keys; Escape cancels it all the same, and what was typed with
        // it.
        if (open % 2 == 0) {
            const auto dialog = program.Window(kColourDialog);
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(WaitUntil([&] {
                return program.FocusClass() == kEditorClass && m_desktop->KeyboardFocus() == dialog->xwindow;
            }));
            m_desktop->Type("12");
            EXPECT_TRUE(WaitUntil([&] { return program.Text(kRedEditPath) == "12"; }));
        }
        ASSERT_TRUE(CloseWithEscape(program, kColourDialog));
        EXPECT_TRUE(SeenOnlyCentred(program, watch, kColourDialog));
    }
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Stored(program, "dpi_group0_rgb"), colour) << "Escape kept nothing";
    EXPECT_EQ(MouseSettings(program), mouse);

    // Digits typed into a channel stay when Tab or Enter ends the typing, and OK keeps them.
    for (const char* key : { "Tab", "Return" }) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(OpenColourDialog(program));
        ASSERT_FALSE(StillWindow(program, kColourDialog).Empty());
        ASSERT_TRUE(ClickForEditor(program, [&] { return program.Click(kGreenEdit); }));
        for (int i = 0; i < 3; ++i)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type("77");
        m_desktop->PressKey(key);
        EXPECT_TRUE(WaitUntil([&] { return program.Text(kGreenEdit) == "77"; }))
            << program.Text(kGreenEdit).value_or("");
        ASSERT_TRUE(program.Click(kColourOk));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kColourDialog); }));
        EXPECT_TRUE(WaitUntil([&] {
            const auto colour = Stored(program, "dpi_group0_rgb");
            return colour && ((std::stol(*colour) >> 8) & 0xFF) == 77;
        })) << Stored(program, "dpi_group0_rgb").value_or("none");
    }

    ASSERT_TRUE(AddMacro(program));
    for (int open = 0; open < kOpens / 2; ++open) {
        SCOPED_TRACE("key dialog, open " + std::to_string(open));
        ASSERT_TRUE(Settled(program));
        ASSERT_TRUE(OpenKeyDialog(program));
        EXPECT_TRUE(CentredOnTheMainWindow(program, kKeyDialog));
        // Escape is a key it takes; Alt+F4 is its Cancel.
        m_desktop->PressKey("F4", { "Alt_L" });
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kKeyDialog); }));
        EXPECT_TRUE(SeenOnlyCentred(program, watch, kKeyDialog));
    }
}

// A box entered with a click, with Tab from the box before or with Shift+Tab from the box after is typed over,
// whichever key then ends the typing; a number beyond a channel shows as its largest, and is told once OK stored it.
// The focus has moved on when the box is read, and OK keeps the colour.
TEST_F(WindowEndToEndTest, TheColourDialogsBoxesKeepWhatWasTypedHoweverTheyAreEnteredAndLeft)
{
    struct Key {
        const char* name;
        bool shift;
    };
    constexpr Key kTab { "Tab", false };
    constexpr Key kShiftTab { "Tab", true };
    constexpr Key kEnter { "Return", false };
    struct Case {
        const char* how;
        int box; // 0 red, 1 green, 2 blue
        int clicked;
        std::optional<Key> enter; // from the clicked box to the one typed in
        const char* typed;
        Key leave;
        int shown;
        // What the page tells of a number the box kept as another, once OK stored it.
        const char* told = nullptr;
    };
    const Case cases[] = {
        { "a click, then Tab", 1, 1, std::nullopt, "77", kTab, 77 },
        { "Tab from red, then Tab", 1, 0, kTab, "9", kTab, 9 },
        { "Shift+Tab from blue, then Shift+Tab", 1, 2, kShiftTab, "120", kShiftTab, 120 },
        { "beyond the range, then Tab from the last box", 2, 2, std::nullopt, "300", kTab, 255,
            "DPI 1, Indicator colour, B is 0 to 255: 300 was stored as 255." },
        { "a click, then Enter", 0, 0, std::nullopt, "8", kEnter, 8 },
    };
    const auto press = [&](const Key& key) {
        m_desktop->PressKey(key.name, key.shift ? std::vector<std::string> { "Shift_L" } : std::vector<std::string> {});
    };
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(Settled(program));
        ASSERT_TRUE(OpenColourDialog(program));
        ASSERT_FALSE(StillWindow(program, kColourDialog).Empty());
        const std::string box = kColourDialog + "/" + std::to_string(kRedEdit + c.box);
        ASSERT_TRUE(ClickForEditor(
            program, [&] { return program.Click(kColourDialog + "/" + std::to_string(kRedEdit + c.clicked)); }));
        const auto dialog = program.Window(kColourDialog);
        ASSERT_TRUE(dialog);
        const e2e::Image clicked = m_desktop->Capture(dialog->xwindow);
        if (c.enter) {
            press(*c.enter);
            // The box entered shows its number selected.
            if (&c == &cases[1] && WaitUntil([&] { return m_desktop->Capture(dialog->xwindow) != clicked; })) {
                EXPECT_FALSE(
                    e2e::SavePng(m_desktop->Capture(dialog->xwindow), "e2e_colour_dialog_box_entered").empty());
            }
        }
        m_desktop->Type(c.typed);
        press(c.leave);
        EXPECT_TRUE(WaitUntil([&] { return program.Text(box) == std::to_string(c.shown); }))
            << program.Text(box).value_or("");
        ASSERT_TRUE(program.Click(kColourOk));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kColourDialog); }));
        EXPECT_TRUE(WaitUntil([&] {
            const auto colour = Stored(program, "dpi_group0_rgb");
            return colour && ((std::stol(*colour) >> (8 * c.box)) & 0xFF) == c.shown;
        })) << Stored(program, "dpi_group0_rgb").value_or("none");
        if (c.told) {
            EXPECT_EQ(AnswerBox(program, kNoticeBox), c.told);
        }
    }
}

// The DPI pop-up, made hidden at the start, shows only in the screen's bottom-right corner; the save notice and a
// question only centred on the main window.
TEST_F(WindowEndToEndTest, NoticesAndQuestionsShowOnlyWhereTheyBelongFromTheirFirstMoment)
{
    e2e::PlaceWatch watch(m_desktop->DisplayName());
    ASSERT_TRUE(watch.Ready());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(OpenSettings(program));
    ASSERT_TRUE(program.Click(kShowTipsBox));
    ASSERT_TRUE(WaitUntil([&] { return program.Setting(L"showDPITips") == L"1"; }));
    ASSERT_TRUE(program.Click(kReturnButton) && program.WaitUntilVisible(kSoftwareSettings, false));
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(Settled(program));

    const auto card = program.Item(kStages, kOtherStage);
    ASSERT_TRUE(card);
    const auto beside = program.ToScreen({ card->rect.left + kBesideValue, card->rect.bottom - kBesideValue });
    ASSERT_TRUE(beside);
    m_desktop->Click(*beside);
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kDpiPopUp); })) << "the DPI pop-up";
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kSaveNotice); })) << "the save notice";
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kSaveNotice) && !Shown(program, kDpiPopUp); }));
    EXPECT_TRUE(SeenOnlyCentred(program, watch, kSaveNotice));
    const std::vector<e2e::Rect> popUp = watch.Take(kDpiPopUp);
    ASSERT_FALSE(popUp.empty()) << "the DPI pop-up never showed";
    for (const e2e::Rect& place : popUp) {
        EXPECT_TRUE(
            place.right > m_desktop->Width() - kCornerReach && place.bottom > m_desktop->Height() - kCornerReach)
            << "the DPI pop-up showed at (" << place.left << ", " << place.top << ")";
    }

    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton));
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); }));
    EXPECT_TRUE(SeenOnlyCentred(program, watch, kMessageBox));
}

// Alt+F4 goes through the window manager, which sends its close to the window it focused. The factory reset the
// question asks about would undo a report rate chosen before it; the program handles the answer before the click on a
// tab that follows the question, so once that tab shows, an answer taken as OK has reset the store and the mouse.
TEST_F(WindowEndToEndTest, AltF4AnswersAQuestionAsItsCancelAndEndsTheProgramAsTheCloseButtonDoes)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(Settled(program));
    ASSERT_NE(Stored(program, "report_rate"), k250HertzStored) << "the factory's rate is another";
    ASSERT_TRUE(program.ClickItem(kReportRates, k250Hertz));
    ASSERT_TRUE(WaitUntil([&] { return Stored(program, "report_rate") == k250HertzStored && AllSent(program); }));
    const auto mouseBefore = MouseSettings(program);
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_FALSE(StillWindow(program, kMessageBox).Empty()) << "the reset asks first";
    m_desktop->PressKey("F4", { "Alt_L" });
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); })) << "Alt+F4 closes the question";
    EXPECT_TRUE(program.Running()) << "Alt+F4 on the question ended the program";
    ASSERT_TRUE(OpenTab(program, kDpiTab)) << "the window takes a click once the question is answered";
    EXPECT_FALSE(Shown(program, kWaitDialog)) << "the question was answered as OK";
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Stored(program, "report_rate"), k250HertzStored) << "the store was reset";
    EXPECT_EQ(MouseSettings(program), mouseBefore) << "the mouse was reset";

    ASSERT_TRUE(program.WaitForWindow());
    m_desktop->PressKey("F4", { "Alt_L" });
    EXPECT_EQ(program.WaitForExit(), 0) << "Alt+F4 on the window does what the close button does";
}

// The window manager holds the keyboard while it runs its Alt+F4, so Alt is let go of where the program does not hear
// it: an edit box typed into afterwards still takes the typing, as no key is held any more.
TEST_F(WindowEndToEndTest, AfterAltF4ClosedAQuestionAnEditBoxTakesWhatIsTyped)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_FALSE(StillWindow(program, kMessageBox).Empty()) << "the reset asks first";
    // At a person's pace, letting go of Alt first: the window manager holds the keyboard from F4's press to its
    // release.
    constexpr unsigned long kKeyGapMs = 80;
    m_desktop->KeyTransition("Alt_L", true);
    m_desktop->KeyTransition("F4", true, kKeyGapMs);
    m_desktop->KeyTransition("Alt_L", false, kKeyGapMs);
    m_desktop->KeyTransition("F4", false, kKeyGapMs);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); })) << "Alt+F4 closes the question";

    ASSERT_TRUE(OpenTab(program, kMacroTab));
    ASSERT_TRUE(TypeNumber(program, kPlayCountEdit, "7"));
    m_desktop->PressKey("Return");
    const std::vector<e2e::DatabaseRow> typed { { "7" } };
    EXPECT_TRUE(WaitUntil([&] {
        return Rows(program, "SELECT play_times FROM t_macro_data WHERE name = 'Custom 1'") == typed;
    })) << "the play count typed is stored";
    EXPECT_EQ(program.Text(kPlayCountEdit), "7");
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

namespace window_end_to_end {

// The key list and the callouts name each key's function in the language shown: after a switch from English to
// Chinese, and at the next start in Chinese, with a function stored while the program spoke English.
TEST_F(WindowEndToEndTest, KeyTextsSpeakTheLanguageSwitchedToAndTheNextStartsToo)
{
    constexpr int kChineseRow = 0;
    const std::string kDpiCycle = "DPI 循环";
    const std::string kEnglishDpiCycle = "DPI cycle";
    const auto texts = [](ProgramRun& program) {
        std::vector<std::string> shown;
        for (int key = 0; key <= kDpiButtonKey; ++key) {
            shown.push_back(program.ItemText(kKeyList, key).value_or(""));
            shown.push_back(program.ItemText(kCallouts, key).value_or(""));
        }
        return shown;
    };
    const auto speaksChinese = [&](ProgramRun& program) {
        const std::vector<std::string> shown = texts(program);
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        for (size_t text = 0; text < shown.size(); ++text) {
            const bool dpiCycle = text / 2 == kRightButtonKey || text / 2 == kDpiButtonKey;
            if (shown[text].empty() || (dpiCycle && shown[text] != kDpiCycle)
                || std::all_of(shown[text].begin(), shown[text].end(), [](unsigned char c) { return c < 0x80; }))
                result = ::testing::AssertionFailure() << "key " << text / 2 << " shows \"" << shown[text] << "\"";
        }
        return result;
    };

    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    const std::string before = KeyEntry(program, kRightButtonKey);
    ASSERT_TRUE(ChooseRowAndWait(program, PathIn(kKeyPage, KeyPageId::DpiFunctionCombo), 0,
        [&] { return KeyEntry(program, kRightButtonKey) != before; }));
    EXPECT_EQ(program.ItemText(kKeyList, kRightButtonKey), kEnglishDpiCycle);
    EXPECT_EQ(Rows(program, "SELECT macro_desc FROM t_key_macro_data WHERE key_code = 1"),
        (std::vector<e2e::DatabaseRow> { { kEnglishDpiCycle } }))
        << "the row is stored with the English words";

    ASSERT_TRUE(OpenSettings(program) && ChooseRow(program, kLanguageCombo, kChineseRow)
        && WaitUntil([&] { return program.Setting(L"LCID") == L"2052"; }) && program.Click(kReturnButton)
        && program.WaitUntilVisible(kSoftwareSettings, false));
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(CalloutsDrawn(program));
    EXPECT_TRUE(speaksChinese(program)) << "switched";

    ASSERT_EQ(program.Stop(), 0);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow());
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(program.WaitUntilVisible(kKeyPage));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(Settled(program));
    EXPECT_TRUE(speaksChinese(program)) << "started again";
    EXPECT_FALSE(program.Screenshot("e2e_key_texts_chinese").empty());
}

// A change the mouse refuses is told while the mouse is there. Once the mouse is gone the box goes too, so that
// nothing lies over the panel that says no mouse is found: the change is kept and sent when the mouse comes back, as
// the box said.
TEST_F(WindowEndToEndTest, ARefusalIsNotLeftOverThePanelOfAMouseThatWent)
{
    constexpr int kVolumeDownRow = 1;
    const std::string volumeDown = "80ea00";
    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_NE(KeyEntry(program, kRightButtonKey), volumeDown);

    ASSERT_TRUE(Control(program, { "refuse", "wired", "09" }));
    ASSERT_TRUE(ChooseRow(program, kMultimediaCombo, kVolumeDownRow));
    ASSERT_FALSE(StillWindow(program, kNoticeBox).Empty()) << "the refusal is told";
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kNoticeBox); })) << "the box stays over the panel";
    program.StillPicture();
    EXPECT_FALSE(e2e::SavePng(m_desktop->CaptureScreen(), "e2e_no_mouse_after_a_refusal").empty());
    EXPECT_EQ(Rows(program, "SELECT task FROM t_mouse_pending"), (std::vector<e2e::DatabaseRow> { { "6" } }))
        << "the change waits for the mouse";

    ASSERT_TRUE(Control(program, { "refuse", "wired", "none" }));
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(OpenMouse(program));
    EXPECT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), volumeDown) << "the mouse took the change when it came back";
    EXPECT_FALSE(Shown(program, kNoticeBox));
}

}
