// The macro page keeps each macro's events where they belong, as a person meets it: a right-clicked macro is the one
// shown and edited, delays that the mouse could not wait are refused, a recording ends with its page, and a save
// the database refused leaves the page on what it holds. Checked on the page, in the database and in the simulated
// mouse after each step.
#include "app/e2e/StoredState.h"
#include "app/e2e/tests/DesktopTest.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::macro_page {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The keyboard usage of W, as the mouse's dump shows it.
const std::string kUsageOfW = "1a";
// The macro list's menu: Import, Export, Import all, Export all.
constexpr int kImportAllItem = 3;
// The event editor's button that moves the chosen event up.
const std::string kMoveUpButton = PathIn(kMacroPage, MacroPageId::MoveUpButton);
// The delay choice: its caption, the fixed delay's radio and its box.
const std::string kDelayCaption = PathIn(kMacroPage, MacroPageId::DelayCaption);
const std::string kFixedDelayRadio = PathIn(kMacroPage, MacroPageId::FixedDelayRadio);
const std::string kFixedDelayEdit = PathIn(kMacroPage, MacroPageId::FixedDelayEdit);
const std::string kRecordingsDelays = "Delays when recording";

// One event of a macro file: its kind and value.
struct FileEvent {
    int type;
    int value;
};

// The event's text as the page writes it: "↓  A", "50 ms", "↑  LB".
std::string Description(const FileEvent& event)
{
    const std::string down = "\xE2\x86\x93  ";
    const std::string up = "\xE2\x86\x91  ";
    switch (event.type) {
    case 1:
        return std::to_string(event.value) + " ms";
    case 2:
    case 3:
        return (event.type == 2 ? down : up) + std::string(1, static_cast<char>(event.value));
    default:
        return (event.type == 4 ? down : up) + "LB";
    }
}

std::string Items(const std::vector<FileEvent>& events)
{
    std::string items;
    for (size_t i = 0; i < events.size(); ++i)
        items += "<item desc=\"" + Description(events[i]) + "\" index=\"" + std::to_string(i) + "\" type=\""
            + std::to_string(events[i].type) + "\" value=\"" + std::to_string(events[i].value) + "\" timestamp=\""
            + std::to_string(i + 1) + "\"/>\r\n";
    return items;
}

std::string Settings(const std::string& name, int playTimes)
{
    return "macro_name=\"" + name + "\" macro_type=\"0\" play_times=\"" + std::to_string(playTimes)
        + "\" delay_type=\"1\" delay_time=\"0\"";
}

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string OneMacroFile(const std::string& name, int playTimes, const std::vector<FileEvent>& events)
{
    return kDeclaration + "<macro>\r\n<macroinfo " + Settings(name, playTimes) + "/>\r\n<macroitems>\r\n"
        + Items(events) + "</macroitems>\r\n</macro>\r\n";
}

// A down, the delays, A up.
std::vector<FileEvent> KeyAWithDelays(const std::vector<int>& delays)
{
    std::vector<FileEvent> events { { 2, 'A' } };
    for (int delay : delays)
        events.push_back({ 1, delay });
    events.push_back({ 3, 'A' });
    return events;
}

// A store that refuses the writes of one table while it lives, as a database another program changed would: the
// program is told so by the database itself.
class RefusingTable {
public:
    RefusingTable(const std::filesystem::path& database, const std::string& table)
        : m_other(database)
        , m_refusing(m_other.Execute("CREATE TRIGGER refuse_for_the_test BEFORE INSERT ON " + table
              + " BEGIN SELECT RAISE(ABORT, 'refused for the test'); END"))
    {
    }
    ~RefusingTable()
    {
        if (m_refusing)
            m_other.Execute("DROP TRIGGER refuse_for_the_test");
    }
    RefusingTable(const RefusingTable&) = delete;
    RefusingTable& operator=(const RefusingTable&) = delete;

    bool Refusing() const { return m_refusing; }

private:
    e2e::OtherDatabaseUser m_other;
    bool m_refusing;
};

class MacroPageEndToEndTest : public DesktopTest {
protected:
    // Writes the file and chooses it for the macro list's menu item, opened on the row.
    bool ImportFile(ProgramRun& program, const FakeFileChooser& chooser, int item, const std::string& name,
        const std::string& contents)
    {
        const std::filesystem::path file = program.HomeFolder() / name;
        std::ofstream(file) << contents;
        chooser.Answer(file);
        return MacroMenuItem(program, 0, item);
    }

    // A macro's stored events, type and value in their order; its play count.
    static std::vector<e2e::DatabaseRow> EventsOf(ProgramRun& program, const std::string& name)
    {
        return Rows(program,
            "SELECT type, value FROM t_macrorecord WHERE macro_id = (SELECT macro_id FROM t_macro_data WHERE name = '"
                + name + "') ORDER BY record_index");
    }
    static std::vector<e2e::DatabaseRow> PlayCountOf(ProgramRun& program, const std::string& name)
    {
        return Rows(program, "SELECT play_times FROM t_macro_data WHERE name = '" + name + "'");
    }

    // Chooses a row of the macro list; true once the page shows its play count.
    bool ShowMacroOfRow(ProgramRun& program, int row, const std::string& playCount)
    {
        return program.ClickItem(kMacroList, row)
            && WaitUntil([&] { return program.Text(kPlayCountEdit) == playCount; });
    }

    // The picture of the event list once it holds still.
    std::vector<std::uint32_t> StillEvents(ProgramRun& program)
    {
        program.StillPicture();
        return PictureOf(program, kEventList);
    }
};

// Custom 2 is shown, Custom 1 (which the right button plays) is right-clicked and its menu closed with Escape: the
// page shows Custom 1, and the edits that follow change Custom 1 and what the right button plays, never Custom 2.
TEST_F(MacroPageEndToEndTest, ARightClickedMacroIsShownAndTakesTheEditsThatFollow)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    std::vector<FileEvent> clicks;
    for (int click = 0; click < 4; ++click)
        clicks.insert(clicks.end(), { { 4, 1 }, { 1, 30 }, { 5, 1 } });
    const std::string macros = kDeclaration + "<macro>\r\n<macro_item " + Settings("Keys", 3) + ">\r\n<record_item>\r\n"
        + Items(KeyAWithDelays({ 50 })) + "</record_item>\r\n</macro_item>\r\n<macro_item " + Settings("Clicks", 5)
        + ">\r\n<record_item>\r\n" + Items(clicks) + "</record_item>\r\n</macro_item>\r\n</macro>\r\n";
    ASSERT_TRUE(ImportFile(program, chooser, kImportAllItem, "two.xml", macros));
    ASSERT_TRUE(WaitUntil([&] { return EventsOf(program, "Clicks").size() == clicks.size(); })) << program.Log();
    const std::vector<e2e::DatabaseRow> keyEvents = EventsOf(program, "Keys");
    const std::vector<e2e::DatabaseRow> clickEvents = EventsOf(program, "Clicks");
    ASSERT_EQ(keyEvents.size(), 3u);

    // The list's rows: Custom 1, Keys, Clicks; the key page's macro choice has them in the same order.
    const std::string playsKeys = "303200" + kUsageOfA + "b00100" + kUsageOfA;
    ASSERT_TRUE(GiveRightButton(program, 1, [&] { return RightButtonMacro(program) == playsKeys; }))
        << RightButtonMacro(program);
    const std::string playedThrice = KeyEntry(program, kRightButtonKey);
    ASSERT_EQ(playedThrice.substr(4), "03");

    ASSERT_TRUE(OpenTab(program, kMacroTab));
    ASSERT_TRUE(ShowMacroOfRow(program, 1, "3"));
    const std::vector<std::uint32_t> keysShown = StillEvents(program);
    ASSERT_TRUE(ShowMacroOfRow(program, 2, "5"));
    ASSERT_NE(StillEvents(program), keysShown);

    ASSERT_TRUE(program.ClickItem(kMacroList, 1, kRightButton));
    ASSERT_FALSE(StillWindow(program, kMenu).Empty()) << "the macro's menu";
    m_desktop->PressKey("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kMenu); }));
    EXPECT_EQ(program.Text(kPlayCountEdit), "3") << "the right-clicked macro's play count shows";
    EXPECT_TRUE(WaitUntil([&] { return StillEvents(program) == keysShown; })) << "and its events";
    EXPECT_EQ(EventsOf(program, "Keys"), keyEvents);
    EXPECT_EQ(EventsOf(program, "Clicks"), clickEvents);
    EXPECT_EQ(RightButtonMacro(program), playsKeys);

    {
        SCOPED_TRACE("the delay deleted");
        ASSERT_TRUE(ChooseEvent(program, 1));
        ASSERT_TRUE(program.Click(kDeleteEventButton));
        const std::string playsWithoutWait = "300100" + kUsageOfA + "b00100" + kUsageOfA;
        EXPECT_TRUE(WaitUntil([&] { return RightButtonMacro(program) == playsWithoutWait; }))
            << RightButtonMacro(program);
        EXPECT_EQ(EventsOf(program, "Keys"), (std::vector<e2e::DatabaseRow> { keyEvents[0], keyEvents[2] }));
        EXPECT_EQ(EventsOf(program, "Clicks"), clickEvents) << "the macro shown before keeps its events";
    }
    {
        SCOPED_TRACE("a play count typed");
        ASSERT_TRUE(TypeNumber(program, kPlayCountEdit, "7"));
        m_desktop->PressKey("Return");
        EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey).substr(4) == "07"; }))
            << KeyEntry(program, kRightButtonKey);
        EXPECT_EQ(PlayCountOf(program, "Keys"), (std::vector<e2e::DatabaseRow> { { "7" } }));
        EXPECT_EQ(PlayCountOf(program, "Clicks"), (std::vector<e2e::DatabaseRow> { { "5" } }));
    }
    EXPECT_FALSE(program.Screenshot("e2e_macro_right_clicked").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// The mouse waits at most 65,535 ms after an event. A file whose delays between two events add up to more is
// refused with the reason; one that fills the wait exactly is imported and played as it shows; a delay inserted
// into that wait is refused with a word, and the page, the database and the mouse keep the macro as it was.
TEST_F(MacroPageEndToEndTest, DelaysPastWhatTheMouseWaitsAreRefusedOnImportAndOnThePage)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));

    const std::vector<int> seventySeconds(7, 10000);
    ASSERT_TRUE(ImportFile(
        program, chooser, kImportMacroItem, "long.xml", OneMacroFile("long", 2, KeyAWithDelays(seventySeconds))));
    const std::optional<std::string> refused = AnswerBox(program);
    ASSERT_TRUE(refused) << "the import is refused in a box";
    EXPECT_NE(refused->find("65535 ms"), std::string::npos) << *refused;
    EXPECT_NE(refused->find("long.xml"), std::string::npos) << *refused;
    EXPECT_TRUE(Rows(program, "SELECT 1 FROM t_macro_data WHERE name = 'long'").empty()) << "nothing imported";

    const std::vector<int> longestWait { 10000, 10000, 10000, 10000, 10000, 10000, 5535 };
    ASSERT_TRUE(ImportFile(
        program, chooser, kImportMacroItem, "full.xml", OneMacroFile("full", 2, KeyAWithDelays(longestWait))));
    ASSERT_TRUE(WaitUntil([&] { return EventsOf(program, "full").size() == 9u; })) << program.Log();
    const std::vector<e2e::DatabaseRow> stored = EventsOf(program, "full");
    const std::string playsFull = "30ffff" + kUsageOfA + "b00100" + kUsageOfA;
    ASSERT_TRUE(GiveRightButton(program, 1, [&] { return RightButtonMacro(program) == playsFull; }))
        << "the mouse waits the 65,535 ms the page shows: " << RightButtonMacro(program);

    ASSERT_TRUE(OpenTab(program, kMacroTab));
    ASSERT_TRUE(ShowMacroOfRow(program, 1, "2"));
    const std::vector<std::uint32_t> shown = StillEvents(program);
    ASSERT_TRUE(ChooseEvent(program, 1));
    ASSERT_TRUE(InsertDelay(program));
    const std::optional<std::string> told = AnswerBox(program);
    ASSERT_TRUE(told) << "the longer wait is refused in a box";
    EXPECT_NE(told->find("65535 ms"), std::string::npos) << *told;
    // The pointer back where it was for the picture.
    ASSERT_TRUE(program.MoveToItem(kMacroList, 1));
    EXPECT_TRUE(WaitUntil([&] { return StillEvents(program) == shown; })) << "the page shows the stored macro";
    EXPECT_EQ(EventsOf(program, "full"), stored);
    EXPECT_EQ(RightButtonMacro(program), playsFull);
    EXPECT_FALSE(program.Screenshot("e2e_macro_wait_refused").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A recording runs while the settings page is opened and W typed there: the settings gear stops it as its button
// does, and W is no event of the macro. A recording whose save the database refuses is told, and the page shows
// the stored events, which the mouse plays.
TEST_F(MacroPageEndToEndTest, ARecordingEndsWithItsPageAndARefusedSaveLeavesThePageOnTheStore)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    const std::vector<e2e::DatabaseRow> recorded
        = Rows(program, "SELECT type, value FROM t_macrorecord ORDER BY record_index");
    ASSERT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));
    ASSERT_TRUE(GiveRightButton(program, 0, std::vector<std::string> { kUsageOfA, kUsageOfA }))
        << RightButtonMacro(program);
    const std::string played = RightButtonMacro(program);
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    const std::optional<std::string> startText = program.Text(kRecordButton);
    const std::vector<std::uint32_t> storedShown = StillEvents(program);

    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    ASSERT_NE(program.Text(kRecordButton), startText);
    ASSERT_TRUE(OpenSettings(program));
    m_desktop->PressKey("w");
    ASSERT_TRUE(program.Click(kReturnButton));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(OpenTab(program, kMacroTab)) << "the tabs are free again";
    EXPECT_EQ(program.Text(kRecordButton), startText) << "the recording stopped";
    EXPECT_EQ(Rows(program, "SELECT type, value FROM t_macrorecord ORDER BY record_index"), recorded)
        << "W is no event of the macro";
    EXPECT_EQ(RightButtonMacro(program), played);
    EXPECT_TRUE(WaitUntil([&] { return StillEvents(program) == storedShown; }));

    {
        const RefusingTable refusing(program.DatabaseFile(kModel), "t_macrorecord");
        ASSERT_TRUE(refusing.Refusing());
        ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
        m_desktop->KeyTransition("w", true);
        m_desktop->KeyTransition("w", false, 50);
        ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != storedShown; })) << "W is recorded";
        ASSERT_TRUE(program.Click(kRecordButton));
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNoticeBox); })) << "the refusal is told";
        StillWindow(program, kNoticeBox);
        const std::optional<std::string> told = program.Text(kNoticeText);
        ASSERT_TRUE(told);
        EXPECT_NE(told->find("refused for the test"), std::string::npos) << *told;
        ASSERT_TRUE(ClickIn(program, kNoticeBox, kOkButton));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kNoticeBox); }));
    }
    // The pointer back where it was for the picture.
    ASSERT_TRUE(program.MoveToItem(kTabStrip, kMacroTab));
    EXPECT_EQ(program.Text(kRecordButton), startText);
    EXPECT_TRUE(WaitUntil([&] { return StillEvents(program) == storedShown; })) << "the page shows the stored events";
    EXPECT_EQ(Rows(program, "SELECT type, value FROM t_macrorecord ORDER BY record_index"), recorded);
    EXPECT_EQ(RightButtonMacro(program), played);
    EXPECT_FALSE(program.Screenshot("e2e_macro_refused_save").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// Another program holds the whole database as a recording stops: the window answers all the while the recording's
// store waits, and the page keeps what was recorded, saying that it waits, and tells nothing as lost. Once the other
// program has let go, the recording is stored and reaches the mouse.
TEST_F(MacroPageEndToEndTest, ARecordingStoppedWhileAnotherProgramHoldsTheDatabaseWaitsOnItsPageAndIsStored)
{
    constexpr auto kAnswerWithin = std::chrono::milliseconds(1000);
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(MacroOnRightButton(program)) << RightButtonMacro(program);
    const std::vector<e2e::DatabaseRow> recorded = RecordedKeys(program);
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    const std::vector<std::uint32_t> storedShown = StillEvents(program);

    e2e::OtherDatabaseUser other(program.DatabaseFile(kModel));
    ASSERT_TRUE(other.HoldWholeDatabase());
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    m_desktop->KeyTransition("w", true);
    m_desktop->KeyTransition("w", false, 50);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != storedShown; }));
    ASSERT_TRUE(program.Click(kRecordButton)) << "the recording stopped";
    bool answered = true;
    ASSERT_TRUE(WaitUntil([&] {
        answered = answered && program.Answers(kAnswerWithin);
        return !answered || program.Text(kRecordButton) == std::optional<std::string>("Waiting to store");
    })) << program.Text(kRecordButton).value_or("no record button");
    EXPECT_TRUE(answered) << "the window did not answer while the store waited";
    const std::vector<std::uint32_t> waiting = StillEvents(program);
    EXPECT_NE(waiting, storedShown) << "the page keeps what was recorded";
    EXPECT_FALSE(Shown(program, kNoticeBox)) << "nothing is told as lost";

    other.LetGo();
    std::vector<e2e::DatabaseRow> withW = recorded;
    withW.insert(withW.end(), { { "2", "87" }, { "3", "87" } });
    EXPECT_TRUE(WaitUntil([&] { return RecordedKeys(program) == withW; }));
    EXPECT_TRUE(WaitUntil([&] {
        return MacroUsages(RightButtonMacro(program))
            == std::vector<std::string> { kUsageOfA, kUsageOfA, kUsageOfW, kUsageOfW };
    })) << RightButtonMacro(program);
    EXPECT_TRUE(
        WaitUntil([&] { return program.Text(kRecordButton) == std::optional<std::string>("Start recording"); }));
    EXPECT_EQ(StillEvents(program), waiting) << "the page shows what was stored";
    EXPECT_FALSE(Shown(program, kNoticeBox));
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// Shift held, b typed and the recording stopped with Shift still down: Shift gets its release at the stop, and the
// mouse plays Shift down, b, Shift up and holds nothing after. b's release moved above its press is refused with a
// word, and the store and the mouse keep it after the press.
TEST_F(MacroPageEndToEndTest, ARecordingStoppedWithShiftHeldReleasesItAndNoMovePutsAReleaseFirst)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    const std::vector<std::uint32_t> empty = StillEvents(program);
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    m_desktop->KeyTransition("Shift_L", true);
    m_desktop->KeyTransition("b", true, 50);
    m_desktop->KeyTransition("b", false, 50);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != empty; })) << "the keys are recorded";
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording stops, Shift held";
    m_desktop->KeyTransition("Shift_L", false);
    const std::vector<e2e::DatabaseRow> recorded { { "2", "160" }, { "2", "66" }, { "3", "66" }, { "3", "160" } };
    ASSERT_TRUE(WaitUntil([&] { return RecordedKeys(program) == recorded; })) << "Shift released at the stop";
    const std::string shiftBit = "02";
    const std::string usageOfB = "05";
    ASSERT_TRUE(GiveRightButton(program, 0, std::vector<std::string> { shiftBit, usageOfB, usageOfB, shiftBit }))
        << RightButtonMacro(program);
    const std::string played = RightButtonMacro(program);
    EXPECT_EQ(played.substr(played.size() - 8, 2), "a0") << "the last entry lets Shift go: " << played;

    EXPECT_TRUE(WaitUntil([&] { return AllSent(program); }));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    ASSERT_TRUE(Settled(program));

    // b's release moved up, past the delay before it, then above b's press: the second move is refused in a box.
    const auto events = [&] { return Rows(program, "SELECT type, value FROM t_macrorecord ORDER BY record_index"); };
    const std::vector<e2e::DatabaseRow> stored = events();
    const auto placeOf = [&](const std::vector<e2e::DatabaseRow>& rows, const e2e::DatabaseRow& row) {
        return static_cast<int>(std::find(rows.begin(), rows.end(), row) - rows.begin());
    };
    const e2e::DatabaseRow pressOfB { "2", "66" };
    const e2e::DatabaseRow releaseOfB { "3", "66" };
    ASSERT_EQ(placeOf(stored, releaseOfB), placeOf(stored, pressOfB) + 2) << "a delay between b's press and release";
    ASSERT_TRUE(ChooseEvent(program, placeOf(stored, releaseOfB)));
    ASSERT_TRUE(program.Click(kMoveUpButton));
    ASSERT_TRUE(WaitUntil([&] { return placeOf(events(), releaseOfB) == placeOf(stored, pressOfB) + 1; }))
        << ::testing::PrintToString(events());
    const std::vector<e2e::DatabaseRow> moved = events();
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    const std::string playedMoved = RightButtonMacro(program);
    ASSERT_TRUE(ChooseEvent(program, placeOf(moved, releaseOfB)));
    ASSERT_TRUE(program.Click(kMoveUpButton));
    const std::optional<std::string> told = AnswerBox(program);
    ASSERT_TRUE(told) << "the move above b's press is refused in a box";
    EXPECT_EQ(events(), moved) << "no release stored above its press";
    EXPECT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(RightButtonMacro(program), playedMoved) << "nor sent";
    EXPECT_EQ(playedMoved.substr(playedMoved.size() - 8, 2), "a0");
    EXPECT_FALSE(program.Screenshot("e2e_macro_shift_released").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// a, b and c typed into a recording of the recorded delays, then the fixed delay of 250 ms chosen: the page says the
// choice is the recording's, the store keeps it with the macro, and the mouse waits the delays the recording took,
// which the event list shows, never the 250 ms.
TEST_F(MacroPageEndToEndTest, AFixedDelayChosenAfterARecordingLeavesTheMouseWaitingTheRecordedDelays)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    EXPECT_EQ(program.Text(kDelayCaption), kRecordingsDelays);
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    for (const std::string key : { "a", "b", "c" }) {
        m_desktop->KeyTransition(key, true, 150);
        m_desktop->KeyTransition(key, false, 150);
    }
    constexpr int kLastRecord = 10;
    ASSERT_TRUE(WaitUntil([&] { return program.Item(kEventList, kLastRecord).has_value(); }))
        << "three keys and the delays between them are recorded";
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording stops";
    ASSERT_TRUE(WaitUntil([&] { return RecordedKeys(program).size() == 6u; }));
    const std::vector<e2e::DatabaseRow> delays
        = Rows(program, "SELECT value FROM t_macrorecord WHERE type = 1 ORDER BY record_index");
    ASSERT_EQ(delays.size(), 5u);

    ASSERT_TRUE(program.Click(kFixedDelayRadio));
    ASSERT_TRUE(TypeNumber(program, kFixedDelayEdit, "250"));
    m_desktop->PressKey("Return");
    ASSERT_TRUE(WaitUntil([&] {
        return Rows(program, "SELECT delay_type, delay_time FROM t_macro_data")
            == std::vector<e2e::DatabaseRow> { { "2", "250" } };
    })) << "the choice is stored with the macro";
    EXPECT_EQ(program.Text(kDelayCaption), kRecordingsDelays) << "over the choice, whose it is";
    EXPECT_FALSE(program.Screenshot("e2e_macro_fixed_delay_chosen").empty());

    const std::string usageOfB = "05";
    const std::string usageOfC = "06";
    ASSERT_TRUE(GiveRightButton(
        program, 0, std::vector<std::string> { kUsageOfA, kUsageOfA, usageOfB, usageOfB, usageOfC, usageOfC }))
        << RightButtonMacro(program);
    // Each entry waits after its event: a 16-bit little-endian number after the entry's kind.
    const std::string played = RightButtonMacro(program);
    std::vector<e2e::DatabaseRow> waited;
    for (size_t entry = 0; entry + kMacroEntryDigits <= played.size(); entry += kMacroEntryDigits) {
        const int low = std::stoi(played.substr(entry + 2, 2), nullptr, 16);
        const int high = std::stoi(played.substr(entry + 4, 2), nullptr, 16);
        waited.push_back({ std::to_string(low + 256 * high) });
    }
    ASSERT_EQ(waited.size(), 6u) << played;
    EXPECT_EQ(std::vector(waited.begin(), waited.end() - 1), delays) << played;
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}
