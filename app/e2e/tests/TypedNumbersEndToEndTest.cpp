// Every box of the pages, panels and dialogs that takes a number, typed into as a person types: a number in the box's
// range, one past it, digits with Tab between them and nothing at all, each box opened by a click or a double click and
// left by Enter, Tab, a click elsewhere and another page. After each the page shows, the database holds and the
// simulated mouse plays one number, a number the box changed is told with the box's range, in the pages' words, and an
// emptied box shows the number it held and writes nothing to the mouse. A held key's burst of digits into each box is
// taken as it comes, the window answering meanwhile, and writes the mouse no more than the changes it made.
#include "app/e2e/tests/DesktopTest.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::typed_numbers {

using e2e::ProgramRun;
using e2e::WaitUntil;

enum class Leave { Enter, Tab, Click, Page };
const char* NameOf(Leave leave)
{
    switch (leave) {
    case Leave::Enter:
        return "Enter";
    case Leave::Tab:
        return "Tab";
    case Leave::Click:
        return "a click elsewhere";
    case Leave::Page:
        return "another page";
    }
    return "";
}

// What is typed into the box, its groups of digits with Tab between them, and the number it holds once left; a
// number the box changed is told as the notice says it. A number kept as typed grows by its step from one way of
// leaving to the next, so that each leaves the box with a number of its own. A box left empty holds the number it held.
struct Typing {
    const char* what;
    std::vector<std::string> groups;
    int kept;
    std::string told;
    int step = 0;
    bool keepsHeld = false;

    Typing ForLeave(size_t leave) const
    {
        Typing typed = *this;
        const int added = step * static_cast<int>(leave);
        if (added != 0) {
            typed.groups.front() = std::to_string(std::stoi(groups.front()) + added);
            typed.kept += added;
        }
        return typed;
    }
};

class TypedNumbersEndToEndTest;
using Step = std::function<bool(TypedNumbersEndToEndTest&, ProgramRun&)>;
using Number = std::function<std::optional<int>(TypedNumbersEndToEndTest&, ProgramRun&)>;

struct Box {
    std::string name;
    // Once per run: what makes the box take a number (a macro for the right button, the steady light).
    Step prepare;
    // Before each typing: shows the box and opens it; true once it has the keyboard.
    Step open;
    // The page of the box, and the one a leave to another page goes to and comes back from; none for a dialog.
    std::optional<int> page;
    int otherPage = kKeyTab;
    // A click elsewhere: beside the page's controls, on the dialog's preview.
    Step clickElsewhere;
    // What stores the box's number once it is left: its dialog's OK.
    Step keep;
    Number shown;
    Number stored;
    // Nothing where the mouse holds no such number.
    Number onMouse;
    std::vector<Typing> typings;
    std::vector<Leave> leaves { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page };
    // Opens the box as open does, by a double click; none where the box opens by the keyboard alone.
    Step openByDoubleClick {};
    // Typed into by a burst of digits; the changes the burst makes to what the box holds.
    bool burst = true;
    int burstChanges = 1;
};

// The box left empty, typed into after one that changed it.
const Typing kEmptied { "emptied", { "" }, 0, "", 0, true };

std::optional<int> NumberOf(const std::optional<std::string>& text)
{
    if (!text || text->empty() || text->find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(*text);
}

std::optional<int> HexNumber(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return std::nullopt;
    return static_cast<int>(std::stol(text, nullptr, 16));
}

std::string StoredNotice(const char* label, const std::string& range, const char* typed, int kept)
{
    return std::string(label) + " is " + range + ": " + typed + " was stored as " + std::to_string(kept) + ".";
}

// The simulated mouse's sensor: 100 to 24000 DPI, by 100 up to 12000 and by 1000 above; the DPI of the code the
// mouse holds.
constexpr int kDpiStage = 1;
const std::string kDpiRange = "100 to 24000 in the steps the mouse takes";
int DpiOfCode(int code) { return code <= 120 ? code * 100 : code * 1000 - 108000; }
// A stage card's value is typed on the line 51 to 71 pixels below its top; its colour band is its top 40 pixels, and a
// press below the value, beside it, chooses the stage.
constexpr int kValueLine = 61;
constexpr int kBandMiddle = 20;
constexpr int kBesideValue = 4;
constexpr int kOtherDpiStage = 0;
// The program's double-click time: a second press within it makes a double click.
constexpr std::chrono::milliseconds kDoubleClickTime { 500 };

const std::string kResponseEdit = PathIn(kDevicePage, 136);
const std::string kFireKeyButton = PathIn(kKeyPage, KeyPageId::FireKeyButton);
const std::string kFireCount = PathIn(kKeyPage, KeyPageId::FireCountEdit);
const std::string kFireInterval = PathIn(kKeyPage, KeyPageId::FireIntervalEdit);
const std::string kFireSave = PathIn(kKeyPage, KeyPageId::FireSaveButton);
// A fire key's entry in the mouse's key table: its kind, its interval and its count.
const std::string kFireEntryKind = "30";
const std::string kFixedDelayRadio = PathIn(kMacroPage, MacroPageId::FixedDelayRadio);
const std::string kFixedDelayEdit = PathIn(kMacroPage, MacroPageId::FixedDelayEdit);
// The right button's entry while it plays its macro a number of times: the key's number with the count flag, then
// the count.
const std::string kPlayedBy = "9022";
// The recorded macro: A down, the pause of the recording, A up; the pause is its second event.
constexpr int kDelayEvent = 1;
const std::string kLightModeCombo = PathIn(kLightPage, 194);
constexpr int kSteadyLightRow = 2;
const std::string kLightEdits[] = { PathIn(kLightPage, 228), PathIn(kLightPage, 229), PathIn(kLightPage, 230) };
const std::string kActiveLightColour = "SELECT color_value1 FROM t_light_data WHERE profile = 1 AND status = 1";
const std::string kColourDialog = "PaletteDlg";
const std::string kColourEdits[] = { kColourDialog + "/37", kColourDialog + "/38", kColourDialog + "/39" };
const std::string kColourPreview = kColourDialog + "/33";
const std::string kColourOk = kColourDialog + "/48";
constexpr int kColouredStage = 0;
// A point of the main window between the tab strip and the pages, beside every control.
constexpr e2e::Point kBesideThePages { 215, 700 };
const char* const kChannelNames[] = { "R", "G", "B" };

class TypedNumbersEndToEndTest : public DesktopTest, public ::testing::WithParamInterface<int> {
public:
    static std::vector<Box> Boxes();

    std::optional<int> Channel(const std::string& colour, int channel)
    {
        const std::optional<int> value = HexNumber(colour);
        return value ? std::optional<int>((*value >> (8 * (2 - channel))) & 0xFF) : std::nullopt;
    }

    std::optional<int> MouseNumber(ProgramRun& program, const std::string& name)
    {
        return NumberOf(MouseState(program)["wired.setting." + name]);
    }

    // A stored number of the model's profile, or of the query's only row.
    std::optional<int> StoredNumber(ProgramRun& program, const std::string& key)
    {
        return NumberOf(Stored(program, key));
    }
    std::optional<int> QueriedNumber(ProgramRun& program, const std::string& sql)
    {
        const std::vector<e2e::DatabaseRow> rows = Rows(program, sql);
        return rows.size() == 1 && rows.front().size() == 1 ? NumberOf(rows.front().front()) : std::nullopt;
    }

    // The right button's key table entry as a fire key: (interval, count).
    std::optional<std::pair<int, int>> FireEntry(ProgramRun& program)
    {
        const std::string entry = KeyEntry(program, kRightButtonKey);
        if (entry.substr(0, 2) != kFireEntryKind)
            return std::nullopt;
        const std::optional<int> interval = HexNumber(entry.substr(2, 2));
        const std::optional<int> count = HexNumber(entry.substr(4, 2));
        if (!interval || !count)
            return std::nullopt;
        return std::pair { *interval, *count };
    }

    std::optional<int> StoredFire(ProgramRun& program, const char* column)
    {
        return QueriedNumber(program,
            std::string("SELECT ") + column
                + " FROM t_key_macro_data WHERE profile = 1 AND macro_type = 7 AND key_code = "
                + std::to_string(kRightButtonKey));
    }

    // The wait the mouse holds after the macro's first entry: its delay, little-endian.
    std::optional<int> MacroDelayOnMouse(ProgramRun& program)
    {
        const std::string entries = RightButtonMacro(program);
        if (entries.size() < kMacroEntryDigits)
            return std::nullopt;
        const std::optional<int> low = HexNumber(entries.substr(2, 2));
        const std::optional<int> high = HexNumber(entries.substr(4, 2));
        return low && high ? std::optional<int>(*low + (*high << 8)) : std::nullopt;
    }

    // The colour a stage's band shows on the page, one channel of it.
    std::optional<int> BandChannel(ProgramRun& program, int stage, int channel)
    {
        const auto card = program.Item(kStages, stage);
        if (!card || !card->visible)
            return std::nullopt;
        const e2e::Image picture = program.Capture();
        const e2e::Point band { card->rect.Centre().x, card->rect.top + kBandMiddle };
        if (picture.Empty() || band.x >= picture.width || band.y >= picture.height)
            return std::nullopt;
        return static_cast<int>((picture.At(band.x, band.y) >> (8 * (2 - channel))) & 0xFF);
    }

    std::optional<e2e::Point> OnStage(ProgramRun& program, int stage, int fromTop)
    {
        const auto card = program.Item(kStages, stage);
        if (!card || !card->visible)
            return std::nullopt;
        return program.ToScreen({ card->rect.Centre().x, card->rect.top + fromTop });
    }

    // An editor of a box has the keyboard: the library's edit, the number field's, the stage value's, in the window
    // the window manager gives the keys to (the main window, or the dialog named).
    bool BoxTakesKeys(ProgramRun& program, const std::string& window = {})
    {
        const std::optional<std::string> focus = program.FocusClass();
        const std::optional<e2e::WindowState> holder = program.Window(window);
        return (focus == kEditorClass || focus == "CNumberEditWnd" || focus == "ValueEditWnd2") && holder
            && m_desktop->KeyboardFocus() == holder->xwindow;
    }

    // Opens the box's editor with the click and waits until it has the keyboard: the window manager holds a click on
    // a window until it has focused that window, so keys typed at once could reach the program before the click.
    bool ClickForBox(ProgramRun& program, const std::function<bool()>& click, const std::string& window = {})
    {
        return click() && WaitUntil([&] { return BoxTakesKeys(program, window); });
    }

    // Clicks the point of the main window and waits until the editor it opens has the keyboard.
    bool ClickForEditorAt(ProgramRun& program, const std::optional<e2e::Point>& point)
    {
        return point && ClickForBox(program, [&] {
            m_desktop->Click(*point);
            return true;
        });
    }

    // Chooses the stage with a press beside its value, and waits until it is the one stored as chosen.
    bool ChooseStage(ProgramRun& program, int stage)
    {
        const auto card = program.Item(kStages, stage);
        if (!card || !card->visible)
            return false;
        const std::optional<e2e::Point> beside
            = program.ToScreen({ card->rect.left + kBesideValue, card->rect.bottom - kBesideValue });
        if (!beside)
            return false;
        m_desktop->Click(*beside);
        return WaitUntil([&] { return Stored(program, "dpi_index") == std::to_string(stage); });
    }

    // A person's double click on the point: the first click opens the editor under the pointer, and the second press,
    // within the double-click time, finds it there. A loaded machine may hold the test between the two presses for
    // longer than that: the second press is then a click of its own in the value, so the editor is closed unchanged
    // and the double click given again.
    bool DoubleClickForEditorAt(ProgramRun& program, const std::optional<e2e::Point>& point)
    {
        constexpr int kAttempts = 5;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const auto first = std::chrono::steady_clock::now();
            if (!ClickForEditorAt(program, point))
                return false;
            m_desktop->MoveTo(*point);
            m_desktop->Press();
            const auto second = std::chrono::steady_clock::now();
            m_desktop->Release();
            if (second - first < kDoubleClickTime)
                return true;
            m_desktop->PressKey("Escape");
            if (!WaitUntil([&] { return !BoxTakesKeys(program); }))
                return false;
        }
        ADD_FAILURE() << "the second press came too late for a double click in each of " << kAttempts << " attempts";
        return false;
    }

    bool OpenBox(ProgramRun& program, int tab, const std::string& box)
    {
        return Settled(program) && OpenTab(program, tab) && program.WaitUntilVisible(box)
            && ClickForBox(program, [&] { return program.Click(box); });
    }

    // A person's double click into the main window's box, left of its centred number: a press of its own there would
    // put the caret before the number.
    bool DoubleClickForBox(ProgramRun& program, const std::string& box)
    {
        const std::optional<e2e::Placement> place = program.Control(box);
        if (!place || !place->visible)
            return false;
        const e2e::Point beforeTheNumber { place->rect.left + place->rect.Width() / 3, place->rect.Centre().y };
        return DoubleClickForEditorAt(program, program.ToScreen(beforeTheNumber));
    }

    bool DoubleClickBox(ProgramRun& program, int tab, const std::string& box)
    {
        return Settled(program) && OpenTab(program, tab) && program.WaitUntilVisible(box)
            && DoubleClickForBox(program, box);
    }

    // The writes the simulated mouse took: settings, key tables and macro chunks.
    std::optional<int> MouseWrites(ProgramRun& program)
    {
        std::map<std::string, std::string> state = MouseState(program);
        const std::optional<int> settings = NumberOf(state["wired.setting_writes"]);
        const std::optional<int> keys = NumberOf(state["wired.key_writes"]);
        return settings && keys ? std::optional(*settings + *keys) : std::nullopt;
    }

    bool OpenColourDialog(ProgramRun& program)
    {
        if (!Settled(program) || !OpenTab(program, kDpiTab))
            return false;
        const std::optional<e2e::Point> band = OnStage(program, kColouredStage, kBandMiddle);
        if (!band)
            return false;
        m_desktop->Click(*band);
        return !StillWindow(program, kColourDialog).Empty();
    }

    // The right button made a fire key by the panel's Save, the panel left open.
    bool GiveRightButtonTheFireKey(ProgramRun& program)
    {
        return OpenTab(program, kKeyTab) && CalloutsDrawn(program) && ChooseRightButton(program)
            && program.Click(kFireKeyButton) && program.WaitUntilVisible(kFireCount) && program.Click(kFireSave)
            && WaitUntil([&] { return StoredFire(program, "macro_value2").has_value() && AllSent(program); });
    }

    // Types into the open box and leaves it; what the box then told, when it told something.
    std::optional<std::string> TypeAndLeave(ProgramRun& program, const Box& box, const Typing& typing, Leave leave)
    {
        constexpr int kErased = 8;
        for (int i = 0; i < kErased; ++i)
            m_desktop->PressKey("BackSpace");
        for (size_t group = 0; group < typing.groups.size(); ++group) {
            if (group > 0)
                m_desktop->PressKey("Tab");
            m_desktop->Type(typing.groups[group]);
        }
        switch (leave) {
        case Leave::Enter:
            m_desktop->PressKey("Return");
            break;
        case Leave::Tab:
            m_desktop->PressKey("Tab");
            break;
        case Leave::Click:
            EXPECT_TRUE(box.clickElsewhere(*this, program));
            break;
        case Leave::Page:
            // A notice over the window takes the click that told it: the page is chosen again once it is answered.
            EXPECT_TRUE(program.ClickItem(kTabStrip, box.otherPage));
            if (!typing.told.empty()) {
                const std::optional<std::string> told = AnswerBox(program, kNoticeBox);
                EXPECT_TRUE(OpenTab(program, box.otherPage) && OpenTab(program, *box.page));
                return told;
            }
            EXPECT_TRUE(program.WaitUntilVisible(PageOf(box.otherPage)) && OpenTab(program, *box.page));
            break;
        }
        // The keys reach the program in their order: once a page's box has let go of the keyboard, it has taken what
        // was typed into it. A dialog's Tab goes on to its next box.
        if (box.page) {
            EXPECT_TRUE(WaitUntil([&] { return !BoxTakesKeys(program); })) << "the box is left";
        }
        EXPECT_TRUE(box.keep(*this, program));
        return typing.told.empty() ? std::nullopt : AnswerBox(program, kNoticeBox);
    }
};

std::vector<Box> TypedNumbersEndToEndTest::Boxes()
{
    using Test = TypedNumbersEndToEndTest;
    const auto nothing = [](Test&, ProgramRun&) { return true; };
    const auto besideEverything = [](Test& test, ProgramRun& program) {
        const std::optional<e2e::Point> beside = program.ToScreen(kBesideThePages);
        if (beside)
            test.m_desktop->Click(*beside);
        return beside.has_value();
    };
    std::vector<Box> boxes;

    boxes.push_back({ "DpiStageValue", nothing,
        [](Test& test, ProgramRun& program) {
            return Settled(program) && OpenTab(program, kDpiTab)
                && test.ClickForEditorAt(program, test.OnStage(program, kDpiStage, kValueLine));
        },
        kDpiTab, kKeyTab, besideEverything, nothing,
        [](Test&, ProgramRun& program) { return NumberOf(program.ItemText(kStages, kDpiStage)); },
        [](Test& test, ProgramRun& program) {
            return test.StoredNumber(program, "dpi_group" + std::to_string(kDpiStage) + "_value");
        },
        [](Test& test, ProgramRun& program) {
            const auto code = test.MouseNumber(program, "dpi.stage" + std::to_string(kDpiStage) + ".x");
            return code ? std::optional<int>(DpiOfCode(*code)) : std::nullopt;
        },
        {
            { "in range", { "3200" }, 3200, "", 100 },
            { "past the range", { "30000" }, 24000, StoredNotice("DPI 2", kDpiRange, "30000", 24000) },
            { "between the mouse's steps", { "16002" }, 16000, StoredNotice("DPI 2", kDpiRange, "16002", 16000) },
            { "digits with Tab between", { "800", "0" }, 800, "", 100 },
            kEmptied,
        } });

    // The stage value opened by a double click, on a stage not chosen and on the chosen one, opens as a click opens it.
    // The double click chooses its stage at the first release, which the window may take after it has answered that
    // its worker is idle: the test waits for the choice stored before it counts the mouse's writes.
    const Box clickedStageValue = boxes.back();
    for (const bool chosen : { false, true }) {
        boxes.push_back({ chosen ? "DpiChosenStageValueDoubleClicked" : "DpiStageValueDoubleClicked", nothing,
            [chosen](Test& test, ProgramRun& program) {
                return Settled(program) && OpenTab(program, kDpiTab)
                    && test.ChooseStage(program, chosen ? kDpiStage : kOtherDpiStage)
                    && test.DoubleClickForEditorAt(program, test.OnStage(program, kDpiStage, kValueLine))
                    && WaitUntil([&] { return Stored(program, "dpi_index") == std::to_string(kDpiStage); });
            },
            kDpiTab, kKeyTab, besideEverything, nothing, clickedStageValue.shown, clickedStageValue.stored,
            clickedStageValue.onMouse,
            {
                { "in range", { "3200" }, 3200, "", 100 },
                { "between the mouse's steps", { "16002" }, 16000, StoredNotice("DPI 2", kDpiRange, "16002", 16000) },
                kEmptied,
            },
            { Leave::Enter, Leave::Click }, nullptr, false });
    }

    boxes.push_back({ "ResponseTime", nothing,
        [](Test& test, ProgramRun& program) { return test.OpenBox(program, kDeviceTab, kResponseEdit); }, kDeviceTab,
        kKeyTab, besideEverything, nothing,
        [](Test&, ProgramRun& program) { return NumberOf(program.Text(kResponseEdit)); },
        [](Test& test, ProgramRun& program) { return test.StoredNumber(program, "button_respondtime"); },
        [](Test& test, ProgramRun& program) { return test.MouseNumber(program, "sleep.response_time"); },
        {
            { "in range", { "12" }, 12, "", 1 },
            { "past the range", { "35" }, 20, StoredNotice("Button response time", "0 to 20 ms", "35", 20) },
            { "digits with Tab between", { "1", "7" }, 1, "", 1 },
            kEmptied,
        },
        { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page },
        [](Test& test, ProgramRun& program) { return test.DoubleClickBox(program, kDeviceTab, kResponseEdit); } });

    const auto openFire = [](const std::string& edit) {
        return [edit](Test& test, ProgramRun& program) {
            return Settled(program) && OpenTab(program, kKeyTab) && program.WaitUntilVisible(edit)
                && test.ClickForBox(program, [&] { return program.Click(edit); });
        };
    };
    const auto doubleClickFire = [](const std::string& edit) {
        return [edit](Test& test, ProgramRun& program) { return test.DoubleClickBox(program, kKeyTab, edit); };
    };
    boxes.push_back(
        { "FireCount", [](Test& test, ProgramRun& program) { return test.GiveRightButtonTheFireKey(program); },
            openFire(kFireCount), kKeyTab, kDpiTab, besideEverything, nothing,
            [](Test&, ProgramRun& program) { return NumberOf(program.Text(kFireCount)); },
            [](Test& test, ProgramRun& program) { return test.StoredFire(program, "macro_value2"); },
            [](Test& test, ProgramRun& program) {
                const auto entry = test.FireEntry(program);
                return entry ? std::optional<int>(entry->second) : std::nullopt;
            },
            {
                { "in range", { "13" }, 13, "", 1 },
                { "past the range", { "1340" }, 255, StoredNotice("Repeat count", "0 to 255", "1340", 255) },
                { "digits with Tab between", { "13", "40" }, 13, "", 1 },
                kEmptied,
            },
            { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page }, doubleClickFire(kFireCount) });
    boxes.push_back(
        { "FireInterval", [](Test& test, ProgramRun& program) { return test.GiveRightButtonTheFireKey(program); },
            openFire(kFireInterval), kKeyTab, kDpiTab, besideEverything, nothing,
            [](Test&, ProgramRun& program) { return NumberOf(program.Text(kFireInterval)); },
            [](Test& test, ProgramRun& program) { return test.StoredFire(program, "macro_value"); },
            [](Test& test, ProgramRun& program) {
                const auto entry = test.FireEntry(program);
                return entry ? std::optional<int>(entry->first) : std::nullopt;
            },
            {
                { "in range", { "20" }, 20, "", 1 },
                { "past the range", { "300" }, 255, StoredNotice("Interval (ms)", "5 to 255", "300", 255) },
                { "below the range", { "2" }, 5, StoredNotice("Interval (ms)", "5 to 255", "2", 5) },
                { "digits with Tab between", { "30", "5" }, 30, "", 1 },
                kEmptied,
            },
            { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page }, doubleClickFire(kFireInterval) });

    const auto macroOnRightButton = [](Test& test, ProgramRun& program) { return test.MacroOnRightButton(program); };
    boxes.push_back({ "PlayCount", macroOnRightButton,
        [](Test& test, ProgramRun& program) { return test.OpenBox(program, kMacroTab, kPlayCountEdit); }, kMacroTab,
        kKeyTab, besideEverything, nothing,
        [](Test&, ProgramRun& program) { return NumberOf(program.Text(kPlayCountEdit)); },
        [](Test& test, ProgramRun& program) {
            return test.QueriedNumber(program, "SELECT play_times FROM t_macro_data");
        },
        [](Test& test, ProgramRun& program) {
            const std::string entry = test.KeyEntry(program, kRightButtonKey);
            return entry.substr(0, kPlayedBy.size()) == kPlayedBy ? HexNumber(entry.substr(kPlayedBy.size()))
                                                                  : std::nullopt;
        },
        {
            { "in range", { "7" }, 7, "", 1 },
            { "past the range", { "1340" }, 255, StoredNotice("Play count", "1 to 255", "1340", 255) },
            { "digits with Tab between", { "13", "40" }, 13, "", 1 },
            kEmptied,
        },
        { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page },
        [](Test& test, ProgramRun& program) { return test.DoubleClickBox(program, kMacroTab, kPlayCountEdit); } });

    boxes.push_back({ "FixedDelay",
        [](Test&, ProgramRun& program) {
            return AddMacro(program) && program.Click(kFixedDelayRadio) && WaitUntil([&] {
                return program.Query(kModel, "SELECT delay_type FROM t_macro_data")
                    == std::optional(std::vector<e2e::DatabaseRow> { { "2" } });
            });
        },
        [](Test& test, ProgramRun& program) { return test.OpenBox(program, kMacroTab, kFixedDelayEdit); }, kMacroTab,
        kKeyTab, besideEverything, nothing,
        [](Test&, ProgramRun& program) { return NumberOf(program.Text(kFixedDelayEdit)); },
        [](Test& test, ProgramRun& program) {
            return test.QueriedNumber(program, "SELECT delay_time FROM t_macro_data");
        },
        nullptr,
        {
            { "in range", { "5030" }, 5030, "", 1 },
            { "past the range", { "70000" }, 65535, StoredNotice("Fixed delay", "1 to 65535 ms", "70000", 65535) },
            { "digits with Tab between", { "50", "30" }, 50, "", 1 },
            kEmptied,
        },
        { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page },
        [](Test& test, ProgramRun& program) { return test.DoubleClickBox(program, kMacroTab, kFixedDelayEdit); } });

    boxes.push_back({ "EventDelay", macroOnRightButton,
        [](Test& test, ProgramRun& program) {
            return Settled(program) && OpenTab(program, kMacroTab) && ChooseEvent(program, kDelayEvent)
                && test.ClickForBox(program, [&] { return program.Click(kEventValueEdit); });
        },
        kMacroTab, kKeyTab, besideEverything, nothing,
        [](Test&, ProgramRun& program) -> std::optional<int> {
            const std::optional<std::string> text = program.ItemText(kEventList, kDelayEvent);
            const size_t unit = text ? text->find(" ms") : std::string::npos;
            return unit == std::string::npos ? std::nullopt : NumberOf(text->substr(0, unit));
        },
        [](Test& test, ProgramRun& program) {
            return test.QueriedNumber(program,
                "SELECT value FROM t_macrorecord WHERE type = 1 AND record_index = " + std::to_string(kDelayEvent));
        },
        [](Test& test, ProgramRun& program) { return test.MacroDelayOnMouse(program); },
        {
            { "in range", { "200" }, 200, "", 1 },
            { "past the range", { "70000" }, 65535,
                StoredNotice("The delay of event 2", "1 to 65535 ms", "70000", 65535) },
            { "digits with Tab between", { "12", "34" }, 12, "", 1 },
            kEmptied,
        },
        { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page },
        [](Test& test, ProgramRun& program) {
            return Settled(program) && OpenTab(program, kMacroTab) && ChooseEvent(program, kDelayEvent)
                && test.DoubleClickForBox(program, kEventValueEdit);
        } });

    for (int channel = 0; channel < 3; ++channel) {
        static const char* const names[] = { "LightRed", "LightGreen", "LightBlue" };
        boxes.push_back({ names[channel],
            [](Test& test, ProgramRun& program) {
                return Settled(program) && OpenTab(program, kLightTab)
                    && test.ChooseRowAndWait(program, kLightModeCombo, kSteadyLightRow,
                        [&] { return program.WaitUntilVisible(kLightEdits[0]); });
            },
            [channel](
                Test& test, ProgramRun& program) { return test.OpenBox(program, kLightTab, kLightEdits[channel]); },
            kLightTab, kKeyTab, besideEverything, nothing,
            [channel](Test&, ProgramRun& program) { return NumberOf(program.Text(kLightEdits[channel])); },
            [channel](Test& test, ProgramRun& program) -> std::optional<int> {
                const std::optional<int> colour = test.QueriedNumber(program, kActiveLightColour);
                return colour ? std::optional<int>((*colour >> (8 * channel)) & 0xFF) : std::nullopt;
            },
            [channel](Test& test, ProgramRun& program) {
                return test.Channel(test.MouseState(program)["wired.setting.light.color1"], channel);
            },
            {
                { "in range", { "200" }, 200, "", 1 },
                { "past the range", { "300" }, 255, StoredNotice(kChannelNames[channel], "0 to 255", "300", 255) },
                { "digits with Tab between", { "12", "34" }, 12, "", 1 },
                kEmptied,
            },
            { Leave::Enter, Leave::Tab, Leave::Click, Leave::Page },
            [channel](Test& test, ProgramRun& program) {
                return test.DoubleClickBox(program, kLightTab, kLightEdits[channel]);
            },
            true,
            // The colour follows each change of the box's text: 7, 77, then 255 for every digit after.
            3 });
    }

    for (int channel = 0; channel < 3; ++channel) {
        static const char* const names[] = { "ColourDialogRed", "ColourDialogGreen", "ColourDialogBlue" };
        Box box { names[channel], nothing,
            // The dialog opens with its first box taking the keyboard; the others are clicked.
            [channel](Test& test, ProgramRun& program) {
                if (!test.OpenColourDialog(program))
                    return false;
                if (channel == 0)
                    return WaitUntil([&] { return test.BoxTakesKeys(program, kColourDialog); });
                return test.ClickForBox(
                    program, [&] { return program.Click(kColourEdits[channel]); }, kColourDialog);
            },
            std::nullopt, kKeyTab, [](Test&, ProgramRun& program) { return program.Click(kColourPreview); },
            [](Test& test, ProgramRun& program) {
                return program.Click(kColourOk) && WaitUntil([&] { return !test.Shown(program, kColourDialog); });
            },
            [channel](Test& test, ProgramRun& program) { return test.BandChannel(program, kColouredStage, channel); },
            [channel](Test& test, ProgramRun& program) -> std::optional<int> {
                const std::optional<int> colour
                    = test.StoredNumber(program, "dpi_group" + std::to_string(kColouredStage) + "_rgb");
                return colour ? std::optional<int>((*colour >> (8 * channel)) & 0xFF) : std::nullopt;
            },
            [channel](Test& test, ProgramRun& program) {
                return test.Channel(
                    test.MouseState(program)["wired.setting.dpi.stage" + std::to_string(kColouredStage) + ".color"],
                    channel);
            },
            {
                { "in range", { "200" }, 200, "", 1 },
                { "past the range", { "300" }, 255,
                    StoredNotice(("DPI 1, Indicator colour, " + std::string(kChannelNames[channel])).c_str(),
                        "0 to 255", "300", 255) },
                { "digits with Tab between", { "12", "34" }, 12, "", 1 },
                kEmptied,
            },
            { Leave::Enter, Leave::Tab, Leave::Click } };
        boxes.push_back(std::move(box));
    }

    // Each box that a click opens, opened by a double click: it opens as the click opens it.
    const size_t opened = boxes.size();
    for (size_t i = 0; i < opened; ++i) {
        if (!boxes[i].openByDoubleClick)
            continue;
        Box doubleClicked = boxes[i];
        doubleClicked.name += "DoubleClicked";
        doubleClicked.open = boxes[i].openByDoubleClick;
        doubleClicked.openByDoubleClick = nullptr;
        doubleClicked.leaves = { Leave::Enter, Leave::Click };
        doubleClicked.typings = { boxes[i].typings.front(), kEmptied };
        doubleClicked.burst = false;
        boxes.push_back(std::move(doubleClicked));
    }
    return boxes;
}

TEST_P(TypedNumbersEndToEndTest, TheNumberLeftInTheBoxIsShownStoredAndPlayedAndAChangeIsTold)
{
    const Box box = Boxes().at(static_cast<size_t>(GetParam()));
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(box.prepare(*this, program));
    for (const Typing& typed : box.typings) {
        for (size_t way = 0; way < box.leaves.size(); ++way) {
            const Leave leave = box.leaves[way];
            Typing typing = typed.ForLeave(way);
            SCOPED_TRACE(std::string(typing.what) + ", left by " + NameOf(leave));
            ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
            if (typing.keepsHeld)
                typing.kept = box.stored(*this, program).value_or(-1);
            ASSERT_TRUE(box.open(*this, program)) << "the box opens for typing";
            ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
            const std::optional<int> writes = MouseWrites(program);
            const std::optional<std::string> told = TypeAndLeave(program, box, typing, leave);
            if (!typing.told.empty()) {
                EXPECT_EQ(told.value_or("no notice"), typing.told);
            }
            EXPECT_TRUE(WaitUntil([&] {
                return AllSent(program) && box.shown(*this, program) == typing.kept
                    && box.stored(*this, program) == typing.kept
                    && (!box.onMouse || box.onMouse(*this, program) == typing.kept);
            })) << "shown "
                << box.shown(*this, program).value_or(-1) << ", stored " << box.stored(*this, program).value_or(-1)
                << ", on the mouse " << (box.onMouse ? box.onMouse(*this, program).value_or(-1) : -2);
            if (typing.told.empty()) {
                EXPECT_FALSE(Shown(program, kNoticeBox)) << program.Text(kNoticeText).value_or("");
            }
            if (typing.keepsHeld) {
                EXPECT_EQ(MouseWrites(program), writes) << "an emptied box writes nothing to the mouse";
            }
        }
    }
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A held key types 5000 digits into the box: the window takes them as they come and answers all the while, the box
// keeps the number it ends at and tells it, and the mouse gets no more writes than the changes the burst made, each
// as many as one number typed makes.
class BurstOfDigitsEndToEndTest : public TypedNumbersEndToEndTest {
public:
    // The boxes a burst is typed into: each box once, however many ways it opens.
    static std::vector<int> BurstBoxes()
    {
        std::vector<int> indexes;
        const std::vector<Box> boxes = Boxes();
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].burst)
                indexes.push_back(static_cast<int>(i));
        }
        return indexes;
    }
};

TEST_P(BurstOfDigitsEndToEndTest, ABurstOfDigitsIsTakenAsItComesAndWritesTheMouseOnlyForWhatItChanged)
{
    constexpr size_t kBurstDigits = 5000;
    // The bounds follow the machine's pace, which the program's start shows under the load the burst meets too: a
    // window that takes each key as it comes took the burst in five to eight starts, answering within a tenth of a
    // second, on a quiet machine as on two cores shared with three more test programs and a busy loop. One that
    // stores and sends each key took three times as long, and its writes to the mouse, counted below, show it.
    constexpr int kBurstTakenStarts = 15;
    constexpr std::chrono::milliseconds kBurstTaken { 30000 };
    constexpr std::chrono::milliseconds kAnswerWithin { 2000 };
    const Box box = Boxes().at(static_cast<size_t>(GetParam()));
    ProgramRun program(*m_desktop);
    const auto startBegan = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const auto started
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startBegan);
    const std::chrono::milliseconds burstTaken = std::max(kBurstTaken, kBurstTakenStarts * started);
    const std::chrono::milliseconds answerWithin = std::max(kAnswerWithin, 2 * started);
    ASSERT_TRUE(box.prepare(*this, program));

    // What one change of the box writes to the mouse: a number typed, or one digit into a box that stores each.
    const Typing one = box.burstChanges > 1 ? Typing { "one digit", { "9" }, 9, "" } : box.typings.front();
    ASSERT_TRUE(box.open(*this, program));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    const std::optional<int> beforeOne = MouseWrites(program);
    TypeAndLeave(program, box, one, Leave::Enter);
    // A dialog's number is stored once the dialog has gone: the store is waited for before its send, which a check
    // of the sends first would find done before the store began.
    ASSERT_TRUE(WaitUntil([&] { return box.stored(*this, program) == one.kept && AllSent(program); }));
    const std::optional<int> afterOne = MouseWrites(program);
    ASSERT_TRUE(beforeOne && afterOne);
    const int writesOfOne = *afterOne - *beforeOne;
    ASSERT_GE(writesOfOne, box.onMouse ? 1 : 0) << "one number typed reaches the mouse";

    ASSERT_TRUE(box.open(*this, program));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    const std::optional<int> before = MouseWrites(program);
    const std::string window = box.page ? std::string() : kColourDialog;
    for (int i = 0; i < 8; ++i)
        m_desktop->PressKey("BackSpace");
    m_desktop->Type(std::string(kBurstDigits, '7'));
    m_desktop->PressKey("Return");
    bool answered = true;
    EXPECT_TRUE(WaitUntil(
        [&] {
            answered = program.Answers(answerWithin) && answered;
            return !BoxTakesKeys(program, window);
        },
        burstTaken))
        << "the burst taken within " << burstTaken.count() << " ms, the start having taken " << started.count()
        << " ms";
    EXPECT_TRUE(answered) << "the window answered within " << answerWithin.count() << " ms while the keys came";
    EXPECT_TRUE(box.keep(*this, program));
    EXPECT_TRUE(AnswerBox(program, kNoticeBox).has_value()) << "the number kept as another is told";
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    const std::optional<int> kept = box.stored(*this, program);
    ASSERT_TRUE(kept);
    EXPECT_EQ(box.shown(*this, program), kept);
    if (box.onMouse) {
        EXPECT_EQ(box.onMouse(*this, program), kept);
    }
    const std::optional<int> after = MouseWrites(program);
    ASSERT_TRUE(before && after);
    if (box.onMouse) {
        EXPECT_GE(*after - *before, 1);
    }
    EXPECT_LE(*after - *before, box.burstChanges * writesOfOne) << "the writes of one number: " << writesOfOne;
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

INSTANTIATE_TEST_SUITE_P(EveryBox, TypedNumbersEndToEndTest,
    ::testing::Range(0, static_cast<int>(TypedNumbersEndToEndTest::Boxes().size())),
    [](const ::testing::TestParamInfo<int>& info) {
        return TypedNumbersEndToEndTest::Boxes().at(static_cast<size_t>(info.param)).name;
    });

INSTANTIATE_TEST_SUITE_P(EveryBox, BurstOfDigitsEndToEndTest,
    ::testing::ValuesIn(BurstOfDigitsEndToEndTest::BurstBoxes()), [](const ::testing::TestParamInfo<int>& info) {
        return TypedNumbersEndToEndTest::Boxes().at(static_cast<size_t>(info.param)).name;
    });
}
