/*
 * Checks the XML files that macros are exported to and imported from, and the rule for the names
 * they may bring in. Macros and events are put straight into the fixture's database and exported,
 * or a file's text is built by the helpers here and imported under small device rules defined
 * below. Stored turns the whole macro content of the database into text lines, and most import
 * tests compare those lines before and after. Refused files, a refused insert, a locked database
 * and an unwritable folder each have to leave earlier data as it was and name the right cause.
 */
#include "app/storage/profiles/MacroExchangeFile.h"
#include "app/storage/profiles/NameRule.h"
#include "app/storage/profiles/ProfileNames.h"

#include "app/storage/profiles/tests/ProfileStoreFixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The device rules as these tests see them: event types 1 to 5 with values of 0 or more, and at most
// MacroTestEntryLimit key and button events.
constexpr int MacroTestEntryLimit = 4;

// Walks the events in order and stops at the first unplayable one, giving its position. That
// verdict goes before the count, which is judged only once all events have passed. One tap is a
// press and a release, so two taps make 4 entries and are playable, while three make 6 and are too
// many.
MacroEventsJudgement JudgeLikeTheMouse(std::span<MacroEventRow* const> events)
{
    int entries = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i]->type < 1 || events[i]->type > 5 || events[i]->value < 0)
            return { MacroEventsVerdict::UnplayableEvent, i };
        // Adds 1 for each event that is not a delay, so delays do not use up the entry limit.
        entries += events[i]->type != 1;
    }
    return { entries > MacroTestEntryLimit ? MacroEventsVerdict::TooManyEntries : MacroEventsVerdict::Playable, {} };
}

bool IsDelay(const MacroEventRow& event) { return event.type == 1; }

// The delays (type 1) before the first key or button left out.
MacroMends MendLikeTheMouse(std::vector<MacroEventRow>& events)
{
    // Counts the delays at the front. With nothing but delays it reaches the size of the list, and
    // the erase below leaves the list empty.
    size_t lead = 0;
    while (lead < events.size() && events[lead].type == 1)
        ++lead;
    // Does nothing when lead is 0. The events that stay keep their record_index, so a macro can
    // start at an index above 0.
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(lead));
    return { .leadingDelays = lead > 0 };
}

// The line ends are CR LF, the same bytes the export tests expect.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// An item line of a macro file.
std::string Item(const std::string& desc, int index, int type, int value, int stamp)
{
    // The text goes in unescaped, so a caller must pass a desc that is already valid inside an XML
    // attribute.
    return "<item desc=\"" + desc + "\" index=\"" + std::to_string(index) + "\" type=\"" + std::to_string(type)
        + "\" value=\"" + std::to_string(value) + "\" timestamp=\"" + std::to_string(stamp) + "\"/>\r\n";
}

// The layout for one macro: settings in macroinfo, events in macroitems beside it. Without items
// the macroitems element is still written as an open and a close tag, where the export writes a
// single empty one.
std::string OneMacroFile(const std::string& settings, const std::string& items)
{
    return Declaration + "<macro>\r\n<macroinfo " + settings + "/>\r\n<macroitems>\r\n" + items
        + "</macroitems>\r\n</macro>\r\n";
}

// Has the same root element as a file of one macro. The two layouts differ only in what lies under
// the root, which is why each import has to recognise the other's file.
std::string AllMacrosFile(const std::string& macroItems)
{
    return Declaration + "<macro>\r\n" + macroItems + "</macro>\r\n";
}

// One macro in the layout for all macros: here the settings are attributes of the element that
// also encloses the events.
std::string MacroItem(const std::string& settings, const std::string& items)
{
    return "<macro_item " + settings + ">\r\n<record_item>\r\n" + items + "</record_item>\r\n</macro_item>\r\n";
}

// Stored as "macro m 0 1 1 0": name, play type, play count, delay type, delay time. The delay time
// of 0 is left alone because delay type 1 is not the fixed delay.
const std::string GoodSettings = "macro_name=\"m\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"";
// A press (type 2) and a release (type 3) of value 65. Joining several taps repeats the indexes 0
// and 1, which the imports accept.
const std::string KeyTap = Item("d", 0, 2, 65, 7) + Item("u", 1, 3, 65, 7);

class MacroExchangeFileTest : public ProfileStoreFixture {
protected:
    // Returns the id that events and exports use to refer to the new macro.
    int AddMacro(const wchar_t* name, int playType, int playTimes, int delayType, int delayTime)
    {
        MacroRow macro;
        macro.name = name;
        macro.play_type = playType;
        macro.play_times = playTimes;
        macro.delay_type = delayType;
        macro.delay_time = delayTime;
        return m_database.AddMacro(macro);
    }

    // Returns void because ASSERT_GT needs it. A failure ends this helper alone; the calling test
    // goes on. The index sets the event's place in the macro, whatever the order of the calls.
    void AddEvent(int macro, int type, int index, int value, int stamp, const wchar_t* desc)
    {
        MacroEventRow event;
        event.macro_id = macro;
        event.type = type;
        event.record_index = index;
        event.value = value;
        event.delay_time = stamp;
        event.desc = desc;
        ASSERT_GT(m_database.AddMacroEvent(event), 0);
    }

    // Each stored macro with its events, one line each, without the ids.
    std::vector<std::wstring> Stored()
    {
        // A macro line holds name, play type, play count, delay type and delay time; an event line
        // holds type, index, value, timestamp and text. A tap reads "  2 0 65 7 d" and "  3 1 65 7
        // u". An event without text leaves a blank at the end of its line, which expected values
        // must include.
        std::vector<std::wstring> lines;
        std::vector<MacroRow*> macros;
        EXPECT_TRUE(m_database.ListMacros(macros).Found());
        std::vector<MacroEventRow*> events;
        for (const MacroRow* macro : macros) {
            lines.push_back(std::wstring(L"macro ") + macro->name.GetString() + L" " + std::to_wstring(macro->play_type)
                + L" " + std::to_wstring(macro->play_times) + L" " + std::to_wstring(macro->delay_type) + L" "
                + std::to_wstring(macro->delay_time));
            EXPECT_TRUE(m_database.ListMacroEvents(macro->macro_id, events).Found());
            for (const MacroEventRow* event : events)
                lines.push_back(L"  " + std::to_wstring(event->type) + L" " + std::to_wstring(event->record_index)
                    + L" " + std::to_wstring(event->value) + L" " + std::to_wstring(event->delay_time) + L" "
                    + event->desc.GetString());
        }
        FreeRows(events);
        FreeRows(macros);
        return lines;
    }

    // Both import helpers hand over the same rules, so a file is judged alike whichever layout it
    // uses: the highest play count, the judgement, the test for a delay and the mending of leading
    // delays.
    MacroImportResult ImportOne(const CString& path)
    {
        return MacroExchangeFile::ImportOne(
            m_database, path, { MostMacroPlayTimes, JudgeLikeTheMouse, IsDelay, MendLikeTheMouse, {} });
    }
    MacroImportResult ImportAll(const CString& path)
    {
        return MacroExchangeFile::ImportAll(
            m_database, path, { MostMacroPlayTimes, JudgeLikeTheMouse, IsDelay, MendLikeTheMouse, {} });
    }
};

TEST_F(MacroExchangeFileTest, ExportsWriteTheLayoutsByteForByte)
{
    const int tapped = AddMacro(L"Tap & \"go\"", 0, 3, 2, 50);
    // Added in the index order 2, 0, 1 on purpose: the files below must list them as 0, 1, 2, so
    // the export has to sort by index and not by insertion.
    AddEvent(tapped, 3, 2, 65, 1001, L"↑  A");
    AddEvent(tapped, 2, 0, 65, 1001, L"↓  A");
    AddEvent(tapped, 1, 1, 50, 1002, L"50 ms");
    const int empty = AddMacro(L"Empty", 1, 1, 0, 0);

    // The export of one macro writes the name it is given, not the stored one, and escapes it: the
    // file has "Shown &lt;name&gt;" though the macro is stored under another name.
    ASSERT_TRUE(MacroExchangeFile::ExportOne(m_database, PathOf("tap.xml"), tapped, L"Shown <name>").written);
    EXPECT_EQ(Read("tap.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<macro>\r\n"
        "<macroinfo macro_name=\"Shown &lt;name&gt;\" macro_type=\"0\" play_times=\"3\" delay_type=\"2\" "
        "delay_time=\"50\"/>\r\n"
        "<macroitems>\r\n"
        "<item desc=\"↓  A\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"1001\"/>\r\n"
        "<item desc=\"50 ms\" index=\"1\" type=\"1\" value=\"50\" timestamp=\"1002\"/>\r\n"
        "<item desc=\"↑  A\" index=\"2\" type=\"3\" value=\"65\" timestamp=\"1001\"/>\r\n"
        "</macroitems>\r\n"
        "</macro>\r\n");

    // A macro without events still gets its macroitems element, as a single empty tag.
    ASSERT_TRUE(MacroExchangeFile::ExportOne(m_database, PathOf("empty.xml"), empty, L"Empty").written);
    EXPECT_EQ(Read("empty.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<macro>\r\n"
        "<macroinfo macro_name=\"Empty\" macro_type=\"1\" play_times=\"1\" delay_type=\"0\" delay_time=\"0\"/>\r\n"
        "<macroitems/>\r\n"
        "</macro>\r\n");

    // The export of all macros takes the stored names, so the first name appears here with its
    // ampersand and quotes escaped. The macro without events becomes one empty macro_item, with no
    // record_item in it.
    ASSERT_TRUE(MacroExchangeFile::ExportAll(m_database, PathOf("all.xml")).written);
    EXPECT_EQ(Read("all.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<macro>\r\n"
        "<macro_item macro_name=\"Tap &amp; &quot;go&quot;\" macro_type=\"0\" play_times=\"3\" delay_type=\"2\" "
        "delay_time=\"50\">\r\n"
        "<record_item>\r\n"
        "<item desc=\"↓  A\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"1001\"/>\r\n"
        "<item desc=\"50 ms\" index=\"1\" type=\"1\" value=\"50\" timestamp=\"1002\"/>\r\n"
        "<item desc=\"↑  A\" index=\"2\" type=\"3\" value=\"65\" timestamp=\"1001\"/>\r\n"
        "</record_item>\r\n"
        "</macro_item>\r\n"
        "<macro_item macro_name=\"Empty\" macro_type=\"1\" play_times=\"1\" delay_type=\"0\" delay_time=\"0\"/>\r\n"
        "</macro>\r\n");
}

TEST_F(MacroExchangeFileTest, ImportsAddNewMacrosThatRoundTripNamesAndEvents)
{
    // The name holds the five characters XML has predefined entities for, so a missing escape on
    // the way out or a missing decoding on the way in changes it.
    const int tapped = AddMacro(L"Tap & \"go\" <'x'>", 0, 3, 2, 50);
    AddEvent(tapped, 2, 0, 65, 1001, L"↓  A & \"B\"");
    AddEvent(tapped, 1, 1, 50, 1002, L"50 ms");
    AddEvent(tapped, 3, 2, 65, 1001, L"↑  A");
    AddMacro(L"Empty", 2, 1, 0, 0);
    // Five lines: the first macro, its three events and the empty macro.
    const std::vector<std::wstring> before = Stored();
    ASSERT_TRUE(MacroExchangeFile::ExportOne(m_database, PathOf("one.xml"), tapped, L"Tap & \"go\" <'x'>").written);
    ASSERT_TRUE(MacroExchangeFile::ExportAll(m_database, PathOf("all.xml")).written);

    const MacroImportResult one = ImportOne(PathOf("one.xml"));
    ASSERT_TRUE(one.Ok());
    ASSERT_EQ(one.imported.size(), 1u);
    EXPECT_EQ(one.imported[0].name, CString(L"Tap & \"go\" <'x'>"));
    std::vector<std::wstring> expected = before;
    // The first four lines are the exported macro with its events. The import appends them
    // although a macro of the same name exists, since names need not be unique.
    expected.insert(expected.end(), before.begin(), before.begin() + 4);
    EXPECT_EQ(Stored(), expected) << "the macro is added again, the existing one untouched";

    const MacroImportResult all = ImportAll(PathOf("all.xml"));
    ASSERT_TRUE(all.Ok());
    ASSERT_EQ(all.imported.size(), 2u);
    EXPECT_GT(all.imported[0].id, one.imported[0].id);
    // Macros of one file are added in the file's order, so their ids follow one another.
    EXPECT_EQ(all.imported[1].id, all.imported[0].id + 1);
    EXPECT_EQ(all.imported[1].name, CString(L"Empty"));
    // Now 14 lines are expected: the 5 from the start, 4 from the single import and 5 from the
    // import of all.
    expected.insert(expected.end(), before.begin(), before.end());
    EXPECT_EQ(Stored(), expected);
}

// The rule of a rename, which names from files are held to: one rule for macros and profiles, each to the length of
// its rename editor.
TEST(NameRuleTest, MacroAndProfileNamesHaveOneRuleToTheirOwnLength)
{
    // Carries one expectation for each kind of name, as the two differ in length alone: up to 30
    // characters for a macro, up to 120 for a profile.
    struct Case {
        std::wstring name;
        bool macro;
        bool profile;
    };
    // Blanks around other text are allowed, but a name of blanks alone is not, and the wide blank
    // U+3000 and the no-break space U+00A0 count as blanks too. Tabs, line breaks, the controls
    // 0x7F and 0x85 and the line separator U+2028 are refused wherever they stand. U+FFFD is what
    // decoders put in place of bytes that are no text, so a name holding it is refused as well.
    const Case cases[] = {
        { L"Custom 1", true, true },
        { std::wstring(30, L'm'), true, true },
        { std::wstring(31, L'm'), false, true },
        { std::wstring(120, L'p'), false, true },
        { std::wstring(121, L'p'), false, false },
        { L"", false, false },
        { L" ", false, false },
        { L"   ", false, false },
        { L" \u3000\u00A0", false, false },
        { L"\t", false, false },
        { L" x ", true, true },
        { L"a\nb", false, false },
        { L"a\x7F", false, false },
        { L"a\x85", false, false },
        { L"a\u2028", false, false },
        { L"\uFFFD", false, false },
        { L"B\u00E9e \u5B8F", true, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAllowedMacroName(c.name.c_str()), c.macro) << "macro " << testing::PrintToString(c.name);
        EXPECT_EQ(ProfileNames::IsAllowed(c.name.c_str()), c.profile) << "profile " << testing::PrintToString(c.name);
    }
}

TEST_F(MacroExchangeFileTest, ImportedEventsKeepTheFilesIndexesAndMissingTextsReadEmpty)
{
    // Leaves out delay_time, and the first item has neither desc nor timestamp: missing numbers
    // read as 0 and a missing text as empty. The item with index 5 stands before the one with
    // index 2.
    const std::string file = OneMacroFile("macro_name=\"n\" macro_type=\"1\" play_times=\"1\" delay_type=\"0\"",
        "<item index=\"5\" type=\"3\" value=\"66\"/>\r\n" + Item("first", 2, 2, 66, -4));
    const MacroImportResult result = ImportOne(Write("m.xml", file));
    ASSERT_TRUE(result.Ok());
    // Listed by index, 2 before 5, with the gap kept and not renumbered. The negative timestamp
    // goes through unchanged, and the second event line ends in a blank for its empty text.
    EXPECT_EQ(Stored(), (std::vector<std::wstring> { L"macro n 1 1 0 0", L"  2 2 66 -4 first", L"  3 5 66 0 " }));
}

// Every file here is refused before anything is stored, and says why.
TEST_F(MacroExchangeFileTest, RefusedFilesChangeNothing)
{
    // Gives the database content, so that a refused import which cleared or changed existing
    // macros would be noticed.
    const int kept = AddMacro(L"Kept", 0, 1, 1, 0);
    AddEvent(kept, 2, 0, 65, 9, L"↓  A");
    // Real exports, given further down to the import they are not meant for.
    ASSERT_TRUE(MacroExchangeFile::ExportAll(m_database, PathOf("all.xml")).written);
    ASSERT_TRUE(MacroExchangeFile::ExportOne(m_database, PathOf("one.xml"), kept, L"Kept").written);
    const std::vector<std::wstring> before = Stored();

    // Well-formed but for its depth, which the parser does not take.
    std::string deep = "<macro>";
    for (int level = 0; level < 70000; ++level)
        deep += "<n>";
    for (int level = 0; level < 70000; ++level)
        deep += "</n>";
    deep += "</macro>";
    // Opens 51 items inside one another, and the closing loop runs from 0 to 50 to match. The XML
    // is well-formed and loads, so it must be refused for its layout and not as damaged.
    std::string nested = "<item type=\"1\" value=\"5\">";
    for (int level = 0; level < 50; ++level)
        nested += "<item type=\"1\" value=\"5\">";
    for (int level = 0; level <= 50; ++level)
        nested += "</item>";
    // Three taps of two entries each give 6, above the test limit of 4.
    std::string sixEntries;
    for (int tap = 0; tap < 3; ++tap)
        sixEntries += KeyTap;
    // Begins with a key press, so none of the delays after it is a leading one that would be
    // dropped before counting.
    std::string tooManyDelays = Item("d", 0, 2, 65, 0);
    // Runs from 1 to MostMacroDelays + 1 inclusive, which makes exactly one delay too many.
    for (int index = 1; index <= MostMacroDelays + 1; ++index)
        tooManyDelays += Item("delay", index, 1, 10, index);

    enum Import { One, All };
    // The last two members have defaults for files that load but are refused before a macro is
    // named. loadProblem other than None goes with Unloadable.
    struct Case {
        const char* name;
        Import import;
        std::string bytes;
        MacroFileProblem problem;
        XmlFileStatus::Problem loadProblem = XmlFileStatus::Problem::None;
        // A null pointer means that the reported name is not compared; an empty string means that
        // it has to be empty.
        const wchar_t* macroName = L"";
    };
    // Several values lie just past a limit or would pass if cut short. 4294967361 is 2 to the
    // power of 32 plus 65 and would turn into key 65 in 32 bits; 256 would become 0 in a byte;
    // 65536 is one above the longest fixed delay. A play count left out reads as 0 and is refused.
    // The name of broken bytes is written as two literals because a hex escape takes every hex
    // digit that follows, and the "b" would be one.
    const Case cases[] = {
        { "missing", One, "", MacroFileProblem::Unloadable, XmlFileStatus::Problem::Missing },
        { "empty", All, "", MacroFileProblem::Unloadable, XmlFileStatus::Problem::Empty },
        { "damaged", One, OneMacroFile(GoodSettings, KeyTap).substr(0, 150), MacroFileProblem::Unloadable,
            XmlFileStatus::Problem::Malformed },
        { "huge", All, AllMacrosFile(std::string(5 * 1024 * 1024, ' ')), MacroFileProblem::Unloadable,
            XmlFileStatus::Problem::TooLarge },
        { "a profile", One, "<profile><profileinfo name=\"p\"/></profile>", MacroFileProblem::Unloadable,
            XmlFileStatus::Problem::WrongRoot },
        { "nested past the parser's limit", One, deep, MacroFileProblem::Unloadable,
            XmlFileStatus::Problem::Malformed },
        { "nested deeper than the layout", One, OneMacroFile(GoodSettings, nested), MacroFileProblem::NotAMacroFile },
        { "nested deeper in all macros", All, AllMacrosFile(MacroItem(GoodSettings, nested)),
            MacroFileProblem::NotAMacroFile },
        { "all macros to the one-macro import", One, Read("all.xml"), MacroFileProblem::AllMacrosFile },
        { "one macro to the all-macros import", All, Read("one.xml"), MacroFileProblem::OneMacroFile },
        { "a root of other elements", One, "<macro><items/></macro>", MacroFileProblem::NotAMacroFile },
        { "no macros", All, "<macro/>", MacroFileProblem::NoMacros },
        { "a word for a number", One,
            OneMacroFile("macro_name=\"w\" macro_type=\"zero\" play_times=\"1\" delay_type=\"0\"", ""),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"w" },
        { "a number past int", One, OneMacroFile(GoodSettings, "<item type=\"2\" value=\"4294967361\"/>\r\n"),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"m" },
        { "trailing letters", All, AllMacrosFile(MacroItem(GoodSettings, "<item type=\"2\" value=\"65x\"/>\r\n")),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"m" },
        { "play type 3", One,
            OneMacroFile("macro_name=\"p\" macro_type=\"3\" play_times=\"1\" delay_type=\"0\" delay_time=\"0\"", ""),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"p" },
        { "play count 0", One, OneMacroFile("macro_name=\"p\" macro_type=\"0\" delay_type=\"0\"", ""),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"p" },
        { "play count past the key table's byte", One,
            OneMacroFile("macro_name=\"p\" macro_type=\"0\" play_times=\"256\" delay_type=\"0\"", ""),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"p" },
        { "play count of 999", All,
            AllMacrosFile(MacroItem("macro_name=\"p\" macro_type=\"0\" play_times=\"999\" delay_type=\"0\"", KeyTap)),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"p" },
        { "delay type -1", One, OneMacroFile("macro_name=\"p\" play_times=\"1\" delay_type=\"-1\"", ""),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"p" },
        { "fixed delay past what the mouse waits", One,
            OneMacroFile("macro_name=\"p\" play_times=\"1\" delay_type=\"2\" delay_time=\"65536\"", ""),
            MacroFileProblem::BadValue, XmlFileStatus::Problem::None, L"p" },
        { "event type 6", One, OneMacroFile(GoodSettings, Item("x", 0, 6, 1, 1)), MacroFileProblem::UnplayableEvent,
            XmlFileStatus::Problem::None, L"m" },
        { "negative value", One, OneMacroFile(GoodSettings, Item("x", 0, 1, -1, 1)), MacroFileProblem::UnplayableEvent,
            XmlFileStatus::Problem::None, L"m" },
        { "more entries than the mouse takes", One, OneMacroFile(GoodSettings, sixEntries),
            MacroFileProblem::TooManyEntries, XmlFileStatus::Problem::None, L"m" },
        { "more delays than a macro holds", One, OneMacroFile(GoodSettings, tooManyDelays),
            MacroFileProblem::TooManyDelays, XmlFileStatus::Problem::None, L"m" },
        { "delays only", One, OneMacroFile(GoodSettings, Item("w", 0, 1, 300, 0) + Item("w", 1, 1, 5, 0)),
            MacroFileProblem::NothingPlayable, XmlFileStatus::Problem::None, L"m" },
        { "delays only after a good macro", All,
            AllMacrosFile(MacroItem(GoodSettings, KeyTap)
                + MacroItem("macro_name=\"pause\" play_times=\"1\"", Item("w", 0, 1, 300, 0))),
            MacroFileProblem::NothingPlayable, XmlFileStatus::Problem::None, L"pause" },
        // Names a rename would not give.
        { "no name", One, OneMacroFile("play_times=\"1\"", KeyTap), MacroFileProblem::BadName },
        { "a name of 31 characters", One,
            OneMacroFile("macro_name=\"" + std::string(31, 'n') + "\" play_times=\"1\"", KeyTap),
            MacroFileProblem::BadName, XmlFileStatus::Problem::None, L"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn" },
        { "a name of 10000 bytes", All,
            AllMacrosFile(MacroItem(GoodSettings, KeyTap)
                + MacroItem("macro_name=\"" + std::string(10000, 'n') + "\" play_times=\"1\"", KeyTap)),
            MacroFileProblem::BadName, XmlFileStatus::Problem::None, nullptr },
        { "a name of blanks", One, OneMacroFile("macro_name=\"   \" play_times=\"1\"", KeyTap),
            MacroFileProblem::BadName, XmlFileStatus::Problem::None, L"   " },
        { "a name across two lines", One, OneMacroFile("macro_name=\"a&#10;b\" play_times=\"1\"", KeyTap),
            MacroFileProblem::BadName, XmlFileStatus::Problem::None, L"a\nb" },
        { "a name of bytes that are no text", One,
            OneMacroFile("macro_name=\"a\xFF\xC3"
                         "b\" play_times=\"1\"",
                KeyTap),
            MacroFileProblem::BadName, XmlFileStatus::Problem::None, nullptr },
        { "a name with a tab", One, OneMacroFile("macro_name=\"a&#9;b\" play_times=\"1\"", KeyTap),
            MacroFileProblem::BadName, XmlFileStatus::Problem::None, L"a\tb" },
        { "a bad macro after good ones", All,
            AllMacrosFile(MacroItem(GoodSettings, KeyTap)
                + MacroItem("macro_name=\"second\" play_times=\"1\"", Item("x", 0, 0, 1, 1))),
            MacroFileProblem::UnplayableEvent, XmlFileStatus::Problem::None, L"second" },
    };
    for (const Case& c : cases) {
        // The distance from the start of the array is the case's number, which gives each case a
        // file of its own.
        const std::string file = "refused-" + std::to_string(&c - cases) + ".xml";
        // The cases "missing" and "empty" both have no bytes, so the name decides: for the first
        // nothing is written and the path leads to no file, for the second an empty file is made.
        const CString path = std::string(c.name) == "missing" ? PathOf(file) : Write(file, c.bytes);
        const MacroImportResult result = c.import == One ? ImportOne(path) : ImportAll(path);
        EXPECT_EQ(result.problem, c.problem) << c.name;
        // Checked for every case: a file refused for its content must report that loading it went
        // well.
        EXPECT_EQ(result.status.GetProblem(), c.loadProblem) << c.name;
        if (c.macroName) {
            EXPECT_EQ(result.macroName, CString(c.macroName)) << c.name;
        }
        // Holds also where good macros come before the bad one: the file is taken whole or not at
        // all, so neither the result nor the database may show the good ones.
        EXPECT_TRUE(result.imported.empty()) << c.name;
        EXPECT_EQ(Stored(), before) << c.name;
    }
}

// The mouse waits only after a key or button: delays before the first one, in the order of the indexes, are left
// out of what is stored, and the import says which macros lost them; the other events keep their indexes.
TEST_F(MacroExchangeFileTest, TheDelaysAMacroBeginsWithAreLeftOut)
{
    enum Import { One, All };
    // stored lists only the lines the import adds, and leadLeftOut has one flag for each imported
    // macro, in the order of the file.
    struct Case {
        const char* name;
        Import import;
        std::string bytes;
        std::vector<std::wstring> stored;
        std::vector<bool> leadLeftOut;
    };
    // What counts as leading follows the index and not the place in the file. In the second case
    // the delay is written first but has index 1, after the press at 0, so it stays. In the third
    // it is written second but has index 0, so it goes and the press keeps index 1. In the last
    // case a type 4 event ends the leading delays just as a key does, and a macro without any
    // events is imported with its flag false.
    const Case cases[] = {
        { "delays before the first key", One,
            OneMacroFile(GoodSettings,
                Item("w", 0, 1, 300, 0) + Item("w", 1, 1, 5, 0) + Item("d", 2, 2, 65, 1) + Item("p", 3, 1, 300, 0)
                    + Item("u", 4, 3, 65, 1)),
            { L"macro m 0 1 1 0", L"  2 2 65 1 d", L"  1 3 300 0 p", L"  3 4 65 1 u" }, { true } },
        { "a delay written first but played between the keys", One,
            OneMacroFile(GoodSettings, Item("p", 1, 1, 300, 0) + Item("d", 0, 2, 65, 1) + Item("u", 2, 3, 65, 1)),
            { L"macro m 0 1 1 0", L"  2 0 65 1 d", L"  1 1 300 0 p", L"  3 2 65 1 u" }, { false } },
        { "a delay written after the key but played first", One,
            OneMacroFile(GoodSettings, Item("d", 1, 2, 65, 1) + Item("w", 0, 1, 300, 0) + Item("u", 2, 3, 65, 1)),
            { L"macro m 0 1 1 0", L"  2 1 65 1 d", L"  3 2 65 1 u" }, { true } },
        { "all macros, two of them beginning with delays", All,
            AllMacrosFile(
                MacroItem("macro_name=\"a\" play_times=\"1\"", Item("w", 0, 1, 40, 0) + Item("d", 1, 2, 65, 0))
                + MacroItem("macro_name=\"b\" play_times=\"1\"", KeyTap)
                + "<macro_item macro_name=\"c\" play_times=\"1\"/>\r\n"
                + MacroItem("macro_name=\"d\" play_times=\"1\"", Item("w", 0, 1, 20, 0) + Item("b", 1, 4, 1, 0))),
            { L"macro a 0 1 0 0", L"  2 1 65 0 d", L"macro b 0 1 0 0", L"  2 0 65 7 d", L"  3 1 65 7 u",
                L"macro c 0 1 0 0", L"macro d 0 1 0 0", L"  4 1 1 0 b" },
            { true, false, false, true } },
    };
    for (const Case& c : cases) {
        // The macros of earlier cases stay in the database. New ones are listed after them, so the
        // lines past this size are those of the current case.
        const std::vector<std::wstring> before = Stored();
        const std::string file = "lead-" + std::to_string(&c - cases) + ".xml";
        const MacroImportResult result
            = c.import == One ? ImportOne(Write(file, c.bytes)) : ImportAll(Write(file, c.bytes));
        ASSERT_TRUE(result.Ok()) << c.name;
        std::vector<bool> leadLeftOut;
        for (const ImportedMacro& macro : result.imported)
            leadLeftOut.push_back(macro.mends.leadingDelays);
        EXPECT_EQ(leadLeftOut, c.leadLeftOut) << c.name;
        const std::vector<std::wstring> after = Stored();
        // Must stop the test if it fails, because the next check starts reading at before.size()
        // and would begin past the end of a shorter list.
        ASSERT_GE(after.size(), before.size()) << c.name;
        EXPECT_EQ(std::vector<std::wstring>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
            c.stored)
            << c.name;
    }
}

// A delay of 0 ms, between events or as the fixed delay a recording takes, is stored as the shortest the mouse waits,
// and the import says it was; a 0 where no fixed delay is chosen is no delay and stays.
TEST_F(MacroExchangeFileTest, DelaysOfZeroAreTakenAsTheShortestTheMouseWaits)
{
    // taken says whether the import has to report that it raised a delay of 0.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> stored;
        bool taken;
    };
    // In the first case the delay "z" comes in with value 0 and is stored as "  1 1 1 2 z": its
    // value is now 1, its index 1 and timestamp 2 unchanged. In the second, delay type 2 makes the
    // time a fixed delay, so 0 becomes 1. The third has the same 0 with delay type 1, where it
    // stays and is not reported. The last shows that a delay of 1 is not counted as raised.
    const Case cases[] = {
        { "between two keys",
            OneMacroFile(GoodSettings, Item("d", 0, 2, 65, 1) + Item("z", 1, 1, 0, 2) + Item("u", 2, 3, 65, 1)),
            { L"macro m 0 1 1 0", L"  2 0 65 1 d", L"  1 1 1 2 z", L"  3 2 65 1 u" }, true },
        { "the fixed delay",
            OneMacroFile(
                "macro_name=\"m\" macro_type=\"0\" play_times=\"1\" delay_type=\"2\" delay_time=\"0\"", KeyTap),
            { L"macro m 0 1 2 1", L"  2 0 65 7 d", L"  3 1 65 7 u" }, true },
        { "no fixed delay chosen", OneMacroFile(GoodSettings, KeyTap),
            { L"macro m 0 1 1 0", L"  2 0 65 7 d", L"  3 1 65 7 u" }, false },
        { "the shortest itself",
            OneMacroFile(GoodSettings, Item("d", 0, 2, 65, 1) + Item("o", 1, 1, 1, 2) + Item("u", 2, 3, 65, 1)),
            { L"macro m 0 1 1 0", L"  2 0 65 1 d", L"  1 1 1 2 o", L"  3 2 65 1 u" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring> before = Stored();
        const MacroImportResult result = ImportOne(Write("zero-" + std::to_string(&c - cases) + ".xml", c.bytes));
        ASSERT_TRUE(result.Ok());
        // Keeps the next line from reading the first element of an empty list.
        ASSERT_EQ(result.imported.size(), 1u);
        EXPECT_EQ(result.imported[0].mends.zeroDelays, c.taken);
        const std::vector<std::wstring> after = Stored();
        ASSERT_GE(after.size(), before.size());
        EXPECT_EQ(std::vector<std::wstring>(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()),
            c.stored);
    }
}

TEST_F(MacroExchangeFileTest, TheLimitsThemselvesAreAccepted)
{
    // Two taps give exactly the 4 entries that the test rules allow.
    std::string fourEntries = KeyTap + KeyTap;
    // The delays a macro holds, besides as many key and button events as the mouse plays.
    std::string mostEvents = Item("d", 0, 2, 65, 0) + Item("d", 1, 2, 66, 0);
    // The two presses take the indexes 0 and 1, so the delays run from 2 to MostMacroDelays + 1,
    // which is exactly MostMacroDelays of them. Standing between the presses and the releases,
    // none of them is a leading delay that would be dropped.
    for (int index = 2; index < MostMacroDelays + 2; ++index)
        mostEvents += Item("delay", index, 1, 10, index);
    mostEvents += Item("u", MostMacroDelays + 2, 3, 65, 0) + Item("u", MostMacroDelays + 3, 3, 66, 0);
    // The play count of 255 and the fixed delay of 65535 are the highest accepted; the refused
    // files above use 256 and 65536.
    const std::string file = AllMacrosFile(
        MacroItem(
            "macro_name=\"a\" macro_type=\"2\" play_times=\"255\" delay_type=\"2\" delay_time=\"65535\"", fourEntries)
        + MacroItem(
            "macro_name=\"b\" macro_type=\"0\" play_times=\"1\" delay_type=\"0\" delay_time=\"0\"", mostEvents));
    const MacroImportResult result = ImportAll(Write("limits.xml", file));
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.imported.size(), 2u);
    // Two macro lines, four events of the first macro, and for the second the full number of
    // delays with its four key events. The sum would fall short if any event had been dropped.
    EXPECT_EQ(Stored().size(), 2u + 4u + MostMacroDelays + 4u);
}

TEST_F(MacroExchangeFileTest, ADatabaseThatRefusesTheInsertKeepsWhatItHad)
{
    AddMacro(L"Kept", 0, 1, 1, 0);
    const std::vector<std::wstring> before = Stored();
    // Refuses an event with value 66, which only the second macro of the file has. By then the
    // first macro is in with both its events, and the second macro's own row has been added, so
    // the earlier content returns only if the whole import is one transaction.
    ASSERT_EQ(m_database.m_db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON t_macrorecord WHEN NEW.value = 66 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr),
        0);
    const std::string file = AllMacrosFile(
        MacroItem(GoodSettings, KeyTap) + MacroItem(GoodSettings, Item("d", 0, 2, 66, 1) + Item("u", 1, 3, 66, 1)));
    const MacroImportResult result = ImportAll(Write("refused.xml", file));
    // The file itself is good, so the problem has to name the storing and not the content.
    EXPECT_EQ(result.problem, MacroFileProblem::NotStored);
    // The first macro had been added when the refusal came, but it was undone and must not be
    // reported as imported.
    EXPECT_TRUE(result.imported.empty());
    EXPECT_EQ(Stored(), before);
}

// An export that cannot read what it is to write writes nothing: the earlier file stays as it was, and the database's
// reason is given.
TEST_F(MacroExchangeFileTest, AnExportThatCannotReadLeavesTheEarlierFile)
{
    const int macro = AddMacro(L"m", 0, 1, 1, 0);
    const std::string earlier = "an earlier backup";
    SQLiteDB other;
    ASSERT_TRUE(other.Open(m_database.m_path.c_str(), {}, ProfileDatabase::OpenExistingFlags));
    // A second connection takes the exclusive lock, which keeps the reads of m_database out until
    // the rollback below.
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE", nullptr, nullptr), 0);
    // The lock is not released while the exports run, so waiting longer would only slow the test:
    // each read gives up after about 20 ms.
    m_database.m_db.SetBusyTimeout(20);
    const std::pair<const char*, std::function<ExportResult(const CString&)>> exports[] = {
        { "one.xml", [&](const CString& path) { return MacroExchangeFile::ExportOne(m_database, path, macro, L"m"); } },
        { "all.xml", [&](const CString& path) { return MacroExchangeFile::ExportAll(m_database, path); } },
    };
    // The name ends in an underscore because export is a keyword in C++.
    for (const auto& [file, export_] : exports) {
        // Write puts the earlier content at the path first and hands the path on, so the export
        // meets an existing file.
        const ExportResult result = export_(Write(file, earlier));
        EXPECT_FALSE(result.written) << file;
        // Has to stop the test when empty, as the next line looks inside the optional value.
        ASSERT_TRUE(result.unread) << file;
        EXPECT_EQ(result.unread->ReasonCause(), DatabaseProblem::Cause::InUse) << file;
        EXPECT_EQ(Read(file), earlier) << file;
    }
    other.Execute("ROLLBACK", nullptr, nullptr);
    // Undone together with the lock, so that later use of this connection waits for the usual time
    // again.
    m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
}

TEST_F(MacroExchangeFileTest, ExportToAnUnwritablePlaceFails)
{
    const int macro = AddMacro(L"m", 0, 1, 1, 0);
    // Both exports run while the list is built, before the first result is checked.
    for (const ExportResult& result :
        { MacroExchangeFile::ExportOne(m_database, PathOf("no/such/folder/m.xml"), macro, L"m"),
            MacroExchangeFile::ExportAll(m_database, PathOf("no/such/folder/all.xml")) }) {
        EXPECT_FALSE(result.written);
        // Reading the macros went well here, so unread must be empty: it is set for a database
        // that cannot be read, and a caller can tell the two failures apart by it.
        EXPECT_FALSE(result.unread) << "the file's own failure";
    }
}

}
