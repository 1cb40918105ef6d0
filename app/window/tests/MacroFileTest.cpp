// Export and import of macros through the desktop portal's file chooser, faked on a private bus.
#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/storage/profiles/MacroFileCheck.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/ExchangeFileMessages.h"
#include "app/window/MacroFileMessages.h"
#include "app/window/MacroPageIds.h"
#include "app/window/tests/MainWindowFixture.h"
#include "app/window/tests/TextExtent.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/shell/tests/FakePortal.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MRichEdit.h"
#include "ui/core/MPanel.h"
#include "ui/core/MWindow.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/LayeredTestSupport.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MacroList.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace windowtest {
namespace {

    using testing_support::FakePortal;

    // Closes each message box the window's thread shows, keeping its text (and, when named, a picture of the
    // first box). It looks on that thread, through a message that comes round again until a box is there, so it
    // also runs inside the box's own loop.
    class MessageBoxCloser : public DUI::MWindow {
    public:
        // Taken from the WM_APP range, which is left to applications, so it does not clash with
        // system messages.
        static constexpr UINT WM_LOOKFORBOX = WM_APP + 11;

        // Makes a tiny window that is not shown and posts the first look to it. Messages go to the
        // thread that created the window, so a closer has to be made on the thread that shows the
        // boxes, and before the call that shows one.
        MessageBoxCloser()
        {
            Create(nullptr, L"box closer", WS_POPUP, 0, CRect(0, 0, 1, 1));
            ::PostMessageW(GetSafeHwnd(), WM_LOOKFORBOX, 0, 0);
        }
        ~MessageBoxCloser() override { DestroyWindow(); }

        // Handles one look and then posts the next, so the watch goes on in whichever loop is
        // dispatching messages, including the modal loop of a box. Other messages go to the base
        // class. For a new box it records the text first and asks it to close afterwards, since
        // the controls are gone once the box is destroyed.
        LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message != WM_LOOKFORBOX)
                return MWindow::OnWindowMessage(message, wParam, lParam);
            HWND box = FindWindowW(nullptr, CUIMessageBox::kWindowName);
            // A box can still be found by name between the posted WM_CLOSE and its end. Without
            // the comparison the same box would be recorded again on the next look.
            if (box && box != m_closed) {
                // The window's user data is read as its MWindow pointer; the dynamic cast then
                // gives null when that window is not a CUIMessageBox.
                auto* dialog = dynamic_cast<CUIMessageBox*>(
                    reinterpret_cast<DUI::MWindow*>(::GetWindowLongPtrW(box, GWLP_USERDATA)));
                auto* text
                    = dialog ? static_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kTextId)) : nullptr;
                // The text control is an MRichEdit when the box scrolls; the same id is looked up
                // for both kinds.
                auto* scrolling
                    = dialog ? dynamic_cast<DUI::MRichEdit*>(dialog->GetControl(CUIMessageBox::kTextId)) : nullptr;
                // A box without the text control still adds an entry, so the number of texts stays
                // the number of boxes and a comparison shows what went wrong.
                CString shown = text ? text->GetTitle() : CString(L"<no text>");
                // Line ends are made alike so that the tests can write their expected texts with a
                // plain \n.
                shown.Replace(L"\r\n", L"\n");
                texts.push_back(shown);
                scrolls.push_back(scrolling != nullptr);
                // Measures the title, wrapped at the control's width, against the control's
                // height. Scrolling boxes add no entry here, so an index into fits need not match
                // the same index into texts.
                if (text && !scrolling)
                    fits.push_back(Measure(*text, text->GetTitle(), static_cast<float>(text->GetRect().Width())).Height
                        <= static_cast<float>(text->GetRect().Height()));
                if (!pngName.empty() && texts.size() == 1) {
                    ::UpdateWindow(box);
                    // The box was painted just before, so the picture shows its finished content.
                    SaveWindowPng(static_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay()), box, pngName);
                }
                // Remembered before the close is posted, as the next look may run while the box
                // still exists.
                m_closed = box;
                ::PostMessageW(box, WM_CLOSE, 1, 0);
            }
            ::PostMessageW(GetSafeHwnd(), WM_LOOKFORBOX, 0, 0);
            return 0;
        }

        // One entry for each box, in the order they appeared; comparing it with a vector of one
        // text also proves that exactly one box came up.
        std::vector<CString> texts;
        // Whether each box's text, wrapped as the box wraps it, fits the box's place for it, or else scrolls there.
        std::vector<bool> fits;
        // Parallel to texts: true where the box's text control scrolls.
        std::vector<bool> scrolls;
        // Left empty when no picture is wanted; otherwise set it before the first box appears.
        std::string pngName;

    private:
        HWND m_closed = nullptr;
    };

    // Looks the text up at the moment of the call, in the language CurrentLcid then selects. A
    // text fetched before a language change keeps the old language, so tests that switch languages
    // call this inside their loops.
    CString Text(int id) { return GetLanguageString(L"LAN", id); }

    // Builds one event line. Type 1 is a delay with its milliseconds as the value, type 2 a press
    // and type 3 a release with the key's code as the value. Item(1, 1, 300) is thus a wait of 300
    // ms in second place, as the index counts from 0.
    std::string Item(int index, int type, int value)
    {
        return "<item desc=\"e\" index=\"" + std::to_string(index) + "\" type=\"" + std::to_string(type) + "\" value=\""
            + std::to_string(value) + "\" timestamp=\"1\"/>\r\n";
    }

    // Builds the form that ImportMacro takes. The name goes in unescaped, which lets tests pass
    // character references and broken bytes; a name with a quote or an ampersand of its own must
    // be escaped by the caller.
    std::string OneMacroFile(const std::string& name, const std::string& items)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"" + name
            + "\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n<macroitems>\r\n" + items
            + "</macroitems>\r\n</macro>\r\n";
    }

    // An all-macros file of the named macros with their items, each set to a fixed delay of 300 ms.
    std::string AllMacrosFile(const std::vector<std::pair<std::string, std::string>>& macros)
    {
        // Uses other element names than the one-macro form, macro_item and record_item in place of
        // macroinfo and macroitems. Each import refuses the other form.
        std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n";
        for (const auto& [name, items] : macros)
            file += "<macro_item macro_name=\"" + name
                + "\" macro_type=\"0\" play_times=\"1\" delay_type=\"2\" delay_time=\"300\">\r\n<record_item>\r\n"
                + items + "</record_item>\r\n</macro_item>\r\n";
        return file + "</macro>\r\n";
    }

    // Gives each test an open main window whose first read is over, one macro list and one macro
    // combo box on a bare panel, and an empty folder for files. Tests fill the database and both
    // lists through AddListedMacro, let a FakePortal choose the file, and compare the outcome
    // through Macros.
    class MacroFileTest : public MainWindowTest {
    protected:
        void SetUp() override
        {
            // The message boxes draw with it and the program's face, as its start sets them, for their picture.
            m_face = DUI::Manager::GetFontName();
            DUI::Manager::SetFontName(L"Open Sans Semibold");
            Gdiplus::GdiplusStartupInput input;
            Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
            MainWindowTest::SetUp();
            // The model's database opens once its mouse is found.
            PlugWired();
            Open();
            // Rows are added straight to the database later, so the window's own first read has to
            // be finished before a test starts.
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
            // The macro page and the key page build these two; here a bare panel holds them.
            m_page = static_cast<DUI::MPanel*>(
                m_dialog->CreateControl(L"MTabLayout", 52, CRect(0, 0, 1400, 788), L"", 1, 1));
            ASSERT_NE(m_page, nullptr);
            m_dialog->m_macro_list = static_cast<DUI::MacroList*>(
                m_page->CreateControl(L"MacroList", 153, CRect(10, 10, 300, 400), L"", 1, 1));
            m_dialog->m_macro_combo = static_cast<DUI::MComboBox*>(
                m_page->CreateControl(L"MComboBox", 74, CRect(400, 10, 600, 40), L"", 1, 1));
            ASSERT_NE(m_dialog->m_macro_list, nullptr);
            ASSERT_NE(m_dialog->m_macro_combo, nullptr);
            m_folder = m_home.Path() + "/macros";
            std::filesystem::create_directories(m_folder);
        }

        // Stores a macro and enters it in both lists with its new id as the item data. The stored
        // and the shown name can differ, which lets a test tell which of them an export used.
        int AddListedMacro(const wchar_t* storedName, const wchar_t* shownName, int events)
        {
            MacroRow macro;
            macro.name = storedName;
            macro.play_type = 0;
            macro.play_times = 2;
            macro.delay_type = 2;
            macro.delay_time = 40;
            const int id = m_database.AddMacro(macro);
            EXPECT_GT(id, 0);
            // Presses and releases alternate, and a pair shares its key and delay. Four events
            // give types 2, 3, 2, 3, values 0x41, 0x41, 0x42, 0x42 and delays 500, 500, 501, 501.
            for (int i = 0; i < events; ++i) {
                MacroEventRow event;
                event.macro_id = id;
                event.type = i % 2 ? 3 : 2;
                event.record_index = i;
                event.value = 0x41 + i / 2;
                event.delay_time = 500 + i / 2;
                // The ampersand and quotes have to be escaped in a file, and the wording differs
                // from the program's own, so an import that copied it would be noticed.
                event.desc = i % 2 ? L"↑  A & \"B\"" : L"↓  A & \"B\"";
                EXPECT_GT(m_database.AddMacroEvent(event), 0);
            }
            m_dialog->m_macro_list->AddString(shownName, id, -1);
            m_dialog->m_macro_combo->AddItem(shownName, id, nullptr, Gdiplus::Color(0));
            return id;
        }

        // Every stored macro and event, without ids, and what the two lists show.
        std::vector<std::wstring> Macros()
        {
            std::vector<std::wstring> lines;
            std::vector<MacroRow*> macros;
            EXPECT_TRUE(m_database.ListMacros(macros).Found());
            std::vector<MacroEventRow*> events;
            for (const MacroRow* macro : macros) {
                // The numbers are play type, play times, delay type and delay time, so the first
                // macro of the round-trip test reads "macro Custom 1 0 2 2 40".
                lines.push_back(std::wstring(L"macro ") + macro->name.GetString() + L" "
                    + std::to_wstring(macro->play_type) + L" " + std::to_wstring(macro->play_times) + L" "
                    + std::to_wstring(macro->delay_type) + L" " + std::to_wstring(macro->delay_time));
                EXPECT_TRUE(m_database.ListMacroEvents(macro->macro_id, events).Found());
                for (const MacroEventRow* event : events)
                    lines.push_back(L"  " + std::to_wstring(event->type) + L" " + std::to_wstring(event->value) + L" "
                        + std::to_wstring(event->delay_time) + L" " + event->desc.GetString());
            }
            // The lines hold copies of the texts, so the rows can be freed before the two lists
            // are read.
            FreeRows(events);
            FreeRows(macros);
            auto* list = m_dialog->m_macro_list;
            for (int row = 0; row < list->GetItemCount(); ++row)
                lines.push_back(L"list " + std::wstring(list->GetItemText(row).GetString()));
            auto* combo = m_dialog->m_macro_combo;
            for (int item = 0; item < combo->GetItemCount(); ++item)
                lines.push_back(L"combo " + std::wstring(combo->GetItemText(item).GetString()));
            return lines;
        }

        // A file that is not there gives an empty string, so searches in it fail. Binary mode
        // keeps the \r\n line ends as they were written.
        std::string ReadFile(const std::string& name)
        {
            std::ifstream file(m_folder + "/" + name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }

        // Returns the file's URI, the form in which the portal answers. The stream is a temporary
        // that closes at the end of its statement, so the bytes are in the file before an import
        // can open it. An existing file of that name is replaced.
        std::string WriteFile(const std::string& name, const std::string& bytes)
        {
            std::ofstream(m_folder + "/" + name, std::ios::binary) << bytes;
            return "file://" + m_folder + "/" + name;
        }

        // Undoes SetUp in reverse: the window goes first, as it may still draw with GDI+, then
        // GDI+, then the face that was set before.
        void TearDown() override
        {
            MainWindowTest::TearDown();
            Gdiplus::GdiplusShutdown(m_gdiplus);
            DUI::Manager::SetFontName(m_face);
        }

        DUI::MPanel* m_page = nullptr;
        std::string m_folder;
        // The token from GdiplusStartup, needed to shut it down again.
        ULONG_PTR m_gdiplus = 0;
        // The face in use before the test, put back by TearDown so that other tests measure text
        // as before.
        CString m_face;
    };

    // Exports one macro and then all of them, imports both files, and checks that the database and
    // the two lists gained the copies at their ends while the old entries stayed as they were.
    TEST_F(MacroFileTest, ExportedMacrosComeBackAsNewOnesInBothLists)
    {
        const int tap = AddListedMacro(L"Custom 1", L"Tap & \"go\"", 4);
        AddListedMacro(L"Empty", L"Empty", 0);
        // ExportMacro works on the selected row; without a selection no file dialog opens.
        m_dialog->m_macro_list->SetCurSel(0);
        {
            // The portal lasts for this block; the imports below get a fresh one whose list of
            // calls starts empty.
            FakePortal portal;
            ASSERT_TRUE(portal.Exported());
            // Chosen without an ending, yet read back below as tap.xml, so the export has to add
            // it. The second choice already ends in .xml and keeps its name.
            portal.Answer(0, "file://" + m_folder + "/tap");
            ASSERT_TRUE(m_dialog->ExportMacro());
            portal.Answer(0, "file://" + m_folder + "/all.xml");
            ASSERT_TRUE(m_dialog->ExportAllMacros());
            const std::vector<FakePortal::Call> calls = portal.Calls();
            ASSERT_EQ(calls.size(), 2u);
            for (const FakePortal::Call& call : calls) {
                EXPECT_EQ(call.method, "SaveFile");
                EXPECT_NE(call.options.find("'Macro (*.xml)'"), std::string::npos) << call.options;
                EXPECT_NE(call.options.find("'*.xml'"), std::string::npos) << call.options;
            }
        }
        const std::string single = ReadFile("tap.xml");
        // The event's delay_time goes out as the timestamp attribute, here 500, and 0x41 as 65.
        EXPECT_NE(single.find("<macroinfo macro_name=\"Tap &amp; &quot;go&quot;\" macro_type=\"0\" play_times=\"2\" "
                              "delay_type=\"2\" delay_time=\"40\"/>\r\n<macroitems>\r\n<item desc=\"↓  A &amp; "
                              "&quot;B&quot;\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"500\"/>"),
            std::string::npos)
            << "the one macro goes out under the name the list shows:\n"
            << single;
        EXPECT_NE(ReadFile("all.xml").find("<macro_item macro_name=\"Custom 1\""), std::string::npos)
            << "all macros go out under their stored names";

        // Taken before the imports. The first six lines are the stored part: the macro Custom 1 at
        // 0, its four events at 1 to 4, and the macro Empty at 5. The list and combo lines follow.
        std::vector<std::wstring> expected = Macros();
        {
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/tap.xml");
            ASSERT_TRUE(m_dialog->ImportMacro());
            portal.Answer(0, "file://" + m_folder + "/all.xml");
            ASSERT_TRUE(m_dialog->ImportAllMacros());
            ASSERT_EQ(portal.Calls().size(), 2u);
            EXPECT_EQ(portal.Calls()[0].method, "OpenFile");
            EXPECT_NE(portal.Calls()[1].options.find("'Macro (*.xml)'"), std::string::npos);
        }
        const std::vector<std::wstring> imported = Macros();
        // Imported, the events show and are stored in the program's words for their codes, whatever the file said.
        const std::vector<std::wstring> tapRows { L"  2 65 500 \u2193  A", L"  3 65 500 \u2191  A",
            L"  2 66 501 \u2193  B", L"  3 66 501 \u2191  B" };
        std::vector<std::wstring> stored(expected.begin(), expected.begin() + 6);
        // The file of one macro carried the shown name, so its copy is stored under that name and
        // not as Custom 1.
        stored.push_back(L"macro Tap & \"go\" 0 2 2 40");
        stored.insert(stored.end(), tapRows.begin(), tapRows.end());
        // Next come the two macros of the second file, with their stored names and settings.
        stored.push_back(expected.at(0));
        stored.insert(stored.end(), tapRows.begin(), tapRows.end());
        stored.push_back(expected.at(5));
        // In both lists the old two rows lead, then the single import, then the two from the file
        // of all macros.
        const std::vector<std::wstring> lists
            = { L"list Tap & \"go\"", L"list Empty", L"list Tap & \"go\"", L"list Custom 1", L"list Empty",
                  L"combo Tap & \"go\"", L"combo Empty", L"combo Tap & \"go\"", L"combo Custom 1", L"combo Empty" };
        stored.insert(stored.end(), lists.begin(), lists.end());
        EXPECT_EQ(imported, stored);

        auto* list = m_dialog->m_macro_list;
        auto* combo = m_dialog->m_macro_combo;
        ASSERT_EQ(list->GetItemCount(), 5);
        // Ids go up by one: the first macro has tap and the empty one tap + 1, so the three
        // imports in rows 2 to 4 get tap + 2 to tap + 4.
        EXPECT_EQ(list->GetItemData(2), tap + 2) << "the new rows carry the new macros' ids";
        EXPECT_EQ(list->GetItemData(4), tap + 4);
        EXPECT_EQ(combo->GetItemData(3), tap + 3);
        EXPECT_EQ(list->GetCurSel(), 0) << "the selection stays";
    }

    // Runs each import against files it must turn down and checks three things per file: one box
    // appears, its text is exactly the expected one, and neither the database nor the lists
    // changed.
    TEST_F(MacroFileTest, ARefusedFileChangesNothingAndSaysWhy)
    {
        AddListedMacro(L"Kept", L"Kept", 2);
        m_dialog->m_macro_list->SetCurSel(0);
        {
            // Real exports of both kinds, which the first two cases then give to the wrong import.
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/one.xml");
            ASSERT_TRUE(m_dialog->ExportMacro());
            portal.Answer(0, "file://" + m_folder + "/all.xml");
            ASSERT_TRUE(m_dialog->ExportAllMacros());
        }
        std::string deep = OneMacroFile("deep", "");
        // Four item elements nested in one another, where a macro's items normally stand side by
        // side.
        deep.insert(deep.find("</macroitems>"), "<item><item><item><item/></item></item></item>\r\n");
        std::string tooMany;
        // One tap more than fits. With a limit of 101 the division gives 50, so taps 0 to 50 make
        // 51 taps or 102 events, and event 102, a release, is the one blamed.
        for (int tap = 0; tap <= kMaxMacroEntries / 2; ++tap)
            tooMany += Item(2 * tap, 2, 0x41) + Item(2 * tap + 1, 3, 0x41);
        // Seven delays of ten seconds between two keys: a wait of 70 s where the mouse waits at most 65.535 s.
        std::string longWait = Item(0, 2, 0x41);
        // Six delays add up to 60000 ms and still fit; the seventh makes 70000. It has index 7, so
        // the box blames event 8.
        for (int delay = 1; delay <= 7; ++delay)
            longWait += Item(delay, 1, 10000);
        longWait += Item(8, 3, 0x41);
        // Delays only, which the mouse never plays: in one macro of all, the whole file is refused.
        const std::string onlyDelays
            = AllMacrosFile({ { "fine", Item(0, 2, 0x4D) + Item(1, 1, 300) + Item(2, 3, 0x4D) },
                { "pause", Item(0, 1, 300) + Item(1, 1, 20) } });

        struct Case {
            // Serves as the file's name on disk, as the last line of the expected box and as the
            // label of a failure.
            const char* name;
            // Chooses ImportAllMacros instead of ImportMacro.
            bool all;
            std::string bytes;
            CString reason;
            // The name as the box shows it, which can differ from the one in the file; empty when
            // no line names a macro.
            CString macro;
            // The event to blame, by its place and as the page shows it.
            CString event {};
        };
        CString entryLimit;
        entryLimit.Format(L"%s %d", Text(431).GetString(), kMaxMacroEntries);
        // Written out in English, so this test depends on the language being 1033, which the tests
        // that switch it set again at their ends.
        const CString delayRange = L"A delay is outside what the mouse waits after an event, which is 1 to 65535 ms.";
        // Events are numbered from 1 in the box, while the file's index starts at 0: the event
        // with index 2 is shown as 3.
        const auto event
            = [](const wchar_t* number, const wchar_t* shown) { return FillPlaces(Text(758), number, shown); };
        const std::string keyTap = Item(0, 2, 0x41) + Item(1, 3, 0x41);
        // Puts a sound key tap under the given name, so that the name is left as the one reason to
        // refuse the file.
        const auto named = [&](const std::string& name) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"" + name
                + "\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n<macroitems>\r\n"
                + keyTap + "</macroitems>\r\n</macro>\r\n";
        };
        // The delays tried lie on both sides of the range: 100000 is above 65535 and -1 below 1.
        // An unknown type is shown as type and value, "9 / 1". In names, line breaks, a tab and
        // the control character U+0085 show as spaces, and the invalid bytes FF and C3 as one
        // U+FFFD each. Long names are expected in the shortened form that NameInMessage gives.
        const Case cases[] = {
            { "all.xml", false, ReadFile("all.xml"), Text(426), L"" },
            { "one.xml", true, ReadFile("one.xml"), Text(427), L"" },
            { "huge.xml", false, OneMacroFile("h", std::string(5 * 1024 * 1024, ' ')), Text(423), L"" },
            { "deep.xml", false, deep, Text(425), L"" },
            { "key.xml", false, OneMacroFile("key", keyTap + Item(2, 2, 173) + Item(3, 3, 173)), Text(756), L"key",
                event(L"3", L"\u2193  #173") },
            { "delay.xml", false, OneMacroFile("delay", Item(0, 2, 65) + Item(1, 1, 100000) + Item(2, 3, 65)),
                delayRange, L"delay", event(L"2", L"100000 ms") },
            { "negative.xml", false, OneMacroFile("negative", Item(0, 2, 65) + Item(1, 1, -1) + Item(2, 3, 65)),
                delayRange, L"negative", event(L"2", L"-1 ms") },
            { "kind.xml", false, OneMacroFile("kind", Item(0, 9, 1)), Text(430), L"kind", event(L"1", L"9 / 1") },
            { "many.xml", false, OneMacroFile("many", tooMany), entryLimit, L"many", event(L"102", L"\u2191  A") },
            { "wait.xml", false, OneMacroFile("wait", longWait), Text(646), L"wait", event(L"8", L"10000 ms") },
            { "pause.xml", false, OneMacroFile("pause", Item(0, 1, 300)), Text(650), L"pause" },
            { "pauses.xml", true, onlyDelays, Text(650), L"pause" },
            { "damaged.xml", true, "<macro><macro_item>", Text(424), L"" },
            // Names a rename would not give.
            { "no-name.xml", false, named(""), Text(757), L"" },
            { "blanks.xml", false, named("   "), Text(757), L"   " },
            { "300.xml", false, named(std::string(300, 'n')), Text(757),
                NameInMessage(CString(std::wstring(300, L'n').c_str())) },
            { "10000.xml", true, AllMacrosFile({ { "fine", keyTap }, { std::string(10000, 'w'), keyTap } }), Text(757),
                NameInMessage(CString(std::wstring(10000, L'w').c_str())) },
            { "lines.xml", false, named("a&#10;b&#13;c"), Text(757), L"a b c" },
            { "control.xml", false, named("a&#9;b\xC2\x85"), Text(757), L"a b " },
            { "bytes.xml", false, named("a\xFF\xC3"), Text(757), L"a\uFFFD\uFFFD" },
        };
        // Taken once: as no case may change anything, each one is compared with this same state.
        const std::vector<std::wstring> before = Macros();
        for (const Case& c : cases) {
            // A new closer for each case, so that texts holds the boxes of that case alone. It has
            // to exist before the import, which does not return while its box is open.
            MessageBoxCloser closer;
            if (c.macro == CString(L"many"))
                closer.pngName = "macro-import-refused";
            FakePortal portal;
            portal.Answer(0, WriteFile(c.name, c.bytes));
            // A refused file also gives true, so the result does not tell whether something was
            // imported; the box and the stored macros do.
            EXPECT_TRUE(c.all ? m_dialog->ImportAllMacros() : m_dialog->ImportMacro()) << c.name;
            // The lines come in a fixed order: that the import failed, the reason, the macro, the
            // event, the file's name. The macro and event lines are left out when the case has
            // none.
            CString expected = Text(419) + L"\n" + c.reason + L"\n";
            if (!c.macro.IsEmpty())
                expected += Text(125) + L": \"" + c.macro + L"\"\n";
            if (!c.event.IsEmpty())
                expected += c.event + L"\n";
            expected += CString(platform::FromUtf8(c.name).c_str());
            EXPECT_EQ(closer.texts, std::vector<CString> { expected }) << c.name;
            EXPECT_EQ(Macros(), before) << c.name;
        }
    }

    // Files exported from fixed-delay recordings begin with a delay, which the mouse never played: they import
    // without it, and one box names each macro that lost its own, in either language, scrolling when they are more
    // than the screen has lines for.
    TEST_F(MacroFileTest, MacrosBeginningWithDelaysImportWithoutThemAndTheBoxNamesThem)
    {
        // SetUp does not make the list of a macro's events; ShowMacro needs it here so that the
        // shown events can be compared with the stored ones.
        auto* records = static_cast<DUI::CRecordList*>(
            m_page->CreateControl(L"CRecordList", MacroPageId::RecordListId, CRect(400, 60, 800, 400), nullptr, 1, 1));
        ASSERT_NE(records, nullptr);
        m_dialog->m_macro_page = m_page;
        // Two delays stand before the first press and one inside the tap. The leading two are
        // dropped on import, while the inner 300 ms has to survive.
        const std::string late
            = Item(0, 1, 300) + Item(1, 1, 20) + Item(2, 2, 0x4D) + Item(3, 1, 300) + Item(4, 3, 0x4D);
        const std::string fine = Item(0, 2, 0x4E) + Item(1, 1, 300) + Item(2, 3, 0x4E);
        // Written as "type value": 0x4D is 77 and 0x4E is 78.
        const std::vector<std::string> lateEvents = { "2 77", "1 300", "3 77" };
        const std::vector<std::string> fineEvents = { "2 78", "1 300", "3 78" };
        std::vector<std::pair<std::string, std::string>> many;
        for (int macro = 1; macro <= 5; ++macro)
            many.push_back({ "Custom " + std::to_string(macro), late });
        // More than the screen has lines for: the box scrolls.
        std::vector<std::pair<std::string, std::string>> screenful;
        std::vector<std::pair<CString, std::vector<std::string>>> screenfulAdded;
        std::vector<CString> screenfulNamed;
        for (int macro = 1; macro <= 60; ++macro) {
            const std::string name = "Late " + std::to_string(macro);
            screenful.push_back({ name, late });
            screenfulAdded.push_back({ CString(platform::FromUtf8(name).c_str()), lateEvents });
            screenfulNamed.push_back(CString(platform::FromUtf8(name).c_str()));
        }
        // Names wider than a line of the box are cut there.
        const std::wstring wide[] = { std::wstring(30, L'W'), std::wstring(30, L'宽'), std::wstring(30, L'M') };
        std::vector<std::pair<CString, std::vector<std::string>>> wideAdded;
        std::vector<std::pair<std::string, std::string>> wideFile;
        std::vector<CString> wideNamed;
        // The file and the lists keep all 30 letters; the box is expected to show the first 15 and
        // an ellipsis.
        for (const std::wstring& name : wide) {
            wideFile.push_back({ platform::ToUtf8(name), late });
            wideAdded.push_back({ name.c_str(), lateEvents });
            wideNamed.push_back((name.substr(0, 15) + L"\u2026").c_str());
        }

        struct Case {
            const char* name;
            bool all;
            std::string bytes;
            // Each macro the import adds and its events as "type value".
            std::vector<std::pair<CString, std::vector<std::string>>> added;
            // The names as the box shows them. A macro that lost nothing, such as "fine", is
            // missing here although it is added.
            std::vector<CString> named;
            bool scrolls;
        };
        const Case cases[] = {
            { "late.xml", false, OneMacroFile("late", late), { { L"late", lateEvents } }, { L"late" }, false },
            { "mixed.xml", true, AllMacrosFile({ { "first", late }, { "fine", fine }, { "second", late } }),
                { { L"first", lateEvents }, { L"fine", fineEvents }, { L"second", lateEvents } },
                { L"first", L"second" }, false },
            { "many.xml", true, AllMacrosFile(many),
                { { L"Custom 1", lateEvents }, { L"Custom 2", lateEvents }, { L"Custom 3", lateEvents },
                    { L"Custom 4", lateEvents }, { L"Custom 5", lateEvents } },
                { L"Custom 1", L"Custom 2", L"Custom 3", L"Custom 4", L"Custom 5" }, false },
            { "wide.xml", true, AllMacrosFile(wideFile), wideAdded, wideNamed, false },
            { "screenful.xml", true, AllMacrosFile(screenful), screenfulAdded, screenfulNamed, true },
        };
        // 1033 gives English texts and 2052 Chinese ones. Their lengths differ, so whether the
        // text fits has to be checked in both.
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(language) + " " + c.name);
                // Macros of earlier cases stay in the lists, so the new rows are found by counting
                // from here.
                const int listed = m_dialog->m_macro_list->GetItemCount();
                MessageBoxCloser closer;
                {
                    FakePortal portal;
                    portal.Answer(0, WriteFile(c.name, c.bytes));
                    ASSERT_TRUE(c.all ? m_dialog->ImportAllMacros() : m_dialog->ImportMacro());
                }
                // One heading, then a line for each mended macro that joins its name with what was
                // done. FillPlaces puts the two into the pattern of text 876.
                CString told = Text(759);
                for (const CString& name : c.named)
                    told += L"\n" + FillPlaces(Text(876), Text(125) + L": \"" + name + L"\"", Text(873));
                EXPECT_EQ(closer.texts, std::vector<CString> { told }) << "every macro named";
                EXPECT_EQ(closer.scrolls, std::vector<bool> { c.scrolls });
                // A scrolling box adds nothing to fits, so there is nothing to compare for it.
                if (!c.scrolls) {
                    EXPECT_EQ(closer.fits, std::vector<bool> { true }) << "the whole text shows in the box";
                }

                // Stops the test when the count is off, because the loop below reads rows by
                // number.
                ASSERT_EQ(m_dialog->m_macro_list->GetItemCount(), listed + static_cast<int>(c.added.size()));
                for (size_t i = 0; i < c.added.size(); ++i) {
                    const int row = listed + static_cast<int>(i);
                    const auto& [name, events] = c.added[i];
                    EXPECT_EQ(m_dialog->m_macro_list->GetItemText(row), name);
                    EXPECT_EQ(m_dialog->m_macro_combo->GetItemText(row), name);
                    // The row's item data is the macro's id, which leads to the events stored for
                    // exactly this row.
                    const int id = static_cast<int>(m_dialog->m_macro_list->GetItemData(row));
                    std::vector<MacroEventRow*> stored;
                    EXPECT_TRUE(m_database.ListMacroEvents(id, stored).Found());
                    std::vector<std::string> storedEvents;
                    for (const MacroEventRow* event : stored)
                        storedEvents.push_back(std::to_string(event->type) + " " + std::to_string(event->value));
                    FreeRows(stored);
                    EXPECT_EQ(storedEvents, events) << "stored";
                    // The row is selected before its macro is shown, so the list's selection and
                    // the shown macro agree.
                    m_dialog->m_macro_list->SetCurSel(row);
                    m_dialog->ShowMacro(id);
                    std::vector<std::string> shown;
                    for (const DUI::RecordItem& record : records->GetRecordItems())
                        shown.push_back(std::to_string(record.type) + " " + std::to_string(record.value));
                    EXPECT_EQ(shown, events) << "shown";
                }
            }
        }
        // The language is shared by the whole test program; left at 2052, later tests that expect
        // English texts would fail.
        CurrentLcid = 1033;
    }

    // A delay's range is said alike wherever it is told, in either language: by the macro page's boxes, by the refusal
    // of a macro file's delay and by the README, whose numbers are the page's.
    TEST_F(MacroFileTest, TheDelayRangeIsSaidAlikeByThePageTheImportAndTheReadme)
    {
        const std::pair<int, const wchar_t*> ranges[]
            = { { 1033, L"1 to 65535 ms" }, { 2052, L"1 \u81f3 65535 \u6beb\u79d2" } };
        for (const auto& [language, range] : ranges) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            // The page's message for a typed 70000 that is brought down to 65535, the upper end of
            // the range.
            const CString page = TypedNumberKeptText(Text(363), MacroDelayRange, L"70000", 65535, KeptBy::Leaving);
            // Find gives -1 when the text is not there.
            EXPECT_NE(page.Find(range), -1) << "the page: " << platform::ToUtf8(page.GetString());
            MessageBoxCloser closer;
            {
                FakePortal portal;
                // A delay of -1 is below the range, so the refusal has to state it.
                portal.Answer(0, WriteFile("range.xml", OneMacroFile("range", Item(0, 2, 65) + Item(1, 1, -1))));
                ASSERT_TRUE(m_dialog->ImportMacro());
            }
            ASSERT_EQ(closer.texts.size(), 1u);
            EXPECT_NE(closer.texts[0].Find(range), -1)
                << "the import: " << platform::ToUtf8(closer.texts[0].GetString());
        }
        CurrentLcid = 1033;
        std::ifstream file(VEXTOR_SOURCE_DIR "/README.md");
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        const std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The matches point into readme, which therefore has to live as long as they are used.
        std::smatch said;
        ASSERT_TRUE(std::regex_search(readme, said, std::regex("a delay is ([0-9,]+) to ([0-9,]+) ms")));
        // The README may write the numbers with thousands separators. They are taken out first, as
        // stoi stops at a comma and would read "65,535" as 65.
        const auto number = [](std::string digits) {
            std::erase(digits, ',');
            return std::stoi(digits);
        };
        EXPECT_EQ(number(said[1]), ShortestMacroDelay) << said[0];
        EXPECT_EQ(number(said[2]), LongestMacroDelay) << said[0];
    }

    // Each macro an import mends is told with what was done to it, and only that; a release with no press before it
    // is left out, so that neither the list nor the mouse gets a release first.
    TEST_F(MacroFileTest, TheBoxTellsWhatWasDoneToEachMacro)
    {
        // The key used in most of the cases: 0x44 is the 68 of the stored events, and it reaches
        // the mouse as code 0x07.
        constexpr int kD = 0x44;
        struct Case {
            // Names both the macro and its file.
            const char* name;
            std::string items;
            // What was done, in the box's order, by text; none for a macro stored as the file gives it.
            std::vector<int> done;
            // The events in the database after the import, as "type value".
            std::vector<std::string> stored;
            // Four bytes per entry: kind, low and high byte of the delay, code.
            std::vector<std::uint8_t> sent;
        };
        // A delay is not an entry of its own in what is sent: it becomes the wait of the entry
        // before it, so a press followed by 5 ms is 0x30, 5, 0, 0x07. An entry without a delay
        // after it waits 1. A key left pressed gets a release at the end, and in "all-of-it" the
        // later key is released first: 65 before 68. The text numbers follow the box's order, not
        // the order of the events in the file.
        const Case cases[] = {
            { "release-first", Item(0, 3, kD) + Item(1, 2, kD) + Item(2, 1, 5) + Item(3, 3, kD), { 874 },
                { "2 68", "1 5", "3 68" }, { 0x30, 5, 0, 0x07, 0xB0, 1, 0, 0x07 } },
            { "no-release", Item(0, 2, kD) + Item(1, 1, 5), { 875 }, { "2 68", "1 5", "3 68" },
                { 0x30, 5, 0, 0x07, 0xB0, 1, 0, 0x07 } },
            { "delay-first", Item(0, 1, 300) + Item(1, 2, kD) + Item(2, 3, kD), { 873 }, { "2 68", "3 68" },
                { 0x30, 1, 0, 0x07, 0xB0, 1, 0, 0x07 } },
            { "all-of-it", Item(0, 3, kD) + Item(1, 1, 300) + Item(2, 2, kD) + Item(3, 2, 0x41), { 874, 873, 875 },
                { "2 68", "2 65", "3 65", "3 68" },
                { 0x30, 1, 0, 0x07, 0x30, 1, 0, 0x04, 0xB0, 1, 0, 0x04, 0xB0, 1, 0, 0x07 } },
            { "played", Item(0, 2, kD) + Item(1, 3, kD), {}, { "2 68", "3 68" },
                { 0x30, 1, 0, 0x07, 0xB0, 1, 0, 0x07 } },
            // A delay of 0 ms is the 1 ms the mouse waits for it.
            { "zero-delay", Item(0, 2, kD) + Item(1, 1, 0) + Item(2, 3, kD), { 1223 }, { "2 68", "1 1", "3 68" },
                { 0x30, 1, 0, 0x07, 0xB0, 1, 0, 0x07 } },
            { "zero-delay-first", Item(0, 1, 0) + Item(1, 2, kD) + Item(2, 3, kD), { 1223, 873 }, { "2 68", "3 68" },
                { 0x30, 1, 0, 0x07, 0xB0, 1, 0, 0x07 } },
        };
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(language) + " " + c.name);
                const int listed = m_dialog->m_macro_list->GetItemCount();
                MessageBoxCloser closer;
                {
                    FakePortal portal;
                    portal.Answer(0, WriteFile(std::string(c.name) + ".xml", OneMacroFile(c.name, c.items)));
                    ASSERT_TRUE(m_dialog->ImportMacro());
                }
                // A macro that needed no mending is imported without a box.
                if (c.done.empty()) {
                    EXPECT_TRUE(closer.texts.empty());
                } else {
                    // Joins from the left: three notes become the pair of the first two, then that
                    // result with the third, each time through text 877.
                    CString done = Text(c.done[0]);
                    for (size_t i = 1; i < c.done.size(); ++i)
                        done = FillPlaces(Text(877), done, Text(c.done[i]));
                    const CString macro = Text(125) + L": \"" + CString(platform::FromUtf8(c.name).c_str()) + L"\"";
                    EXPECT_EQ(
                        closer.texts, std::vector<CString> { Text(759) + L"\n" + FillPlaces(Text(876), macro, done) });
                }
                ASSERT_EQ(m_dialog->m_macro_list->GetItemCount(), listed + 1);
                const int id = static_cast<int>(m_dialog->m_macro_list->GetItemData(listed));
                std::vector<MacroEventRow*> stored;
                EXPECT_TRUE(m_database.ListMacroEvents(id, stored).Found());
                std::vector<std::string> storedEvents;
                for (const MacroEventRow* event : stored)
                    storedEvents.push_back(std::to_string(event->type) + " " + std::to_string(event->value));
                // Reads the stored rows, so it has to run before they are freed.
                const MacroEncoding encoding = EncodeMacroForDevice(stored);
                FreeRows(stored);
                EXPECT_EQ(storedEvents, c.stored);
                std::vector<std::uint8_t> sent;
                // The delay is split with its low byte first: 5 becomes 5, 0, and the longest,
                // 65535, would be 255, 255.
                for (const MacroDeviceEntry& entry : encoding.entries)
                    sent.insert(sent.end(),
                        { entry.kind, static_cast<std::uint8_t>(entry.delay & 0xFF),
                            static_cast<std::uint8_t>(entry.delay >> 8), entry.code });
                EXPECT_EQ(sent, c.sent);
            }
        }
        CurrentLcid = 1033;
    }

    // The import runs on the window's thread: a FIFO chosen as the file is refused at once, with the reason an
    // unreadable file gets, instead of freezing the window while it waits for a writer.
    TEST_F(MacroFileTest, AFifoChosenForImportIsRefusedWithoutWaiting)
    {
        AddListedMacro(L"Kept", L"Kept", 2);
        const std::vector<std::wstring> before = Macros();
        const std::string fifo = m_folder + "/pipe.xml";
        // Made without a writer, so a plain open for reading would wait.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Both imports are tried, as each has to refuse the FIFO by itself.
        for (const bool all : { false, true }) {
            MessageBoxCloser closer;
            FakePortal portal;
            portal.Answer(0, "file://" + fifo);
            // Starts before the import, since a thread stuck in an open could not start it. Done
            // ends the watch as soon as the import is back, before Fired is asked.
            testing_support::FifoWatchdog watchdog(fifo);
            EXPECT_TRUE(all ? m_dialog->ImportAllMacros() : m_dialog->ImportMacro());
            watchdog.Done();
            EXPECT_FALSE(watchdog.Fired()) << "the window's thread waited on the FIFO";
            // No macro line here: nothing was read, so there is no name to show.
            EXPECT_EQ(closer.texts, std::vector<CString> { Text(419) + L"\n" + Text(1030) + L"\npipe.xml" });
            EXPECT_EQ(Macros(), before);
        }
    }

    // The export runs on the window's thread too: a FIFO chosen as the file to write is refused at once, with the
    // message of a file that could not be written, and stays a FIFO.
    TEST_F(MacroFileTest, AFifoChosenForExportIsRefusedWithoutWaiting)
    {
        AddListedMacro(L"Kept", L"Kept", 2);
        // Needed even for the export of all macros, which opens no dialog without a selection.
        m_dialog->m_macro_list->SetCurSel(0);
        const std::string fifo = m_folder + "/pipe.xml";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        for (const bool all : { false, true }) {
            MessageBoxCloser closer;
            FakePortal portal;
            portal.Answer(0, "file://" + fifo);
            // Here the window's thread would be the writer waiting for a reader, so the watchdog
            // is told to watch for that side.
            testing_support::FifoWatchdog watchdog(fifo, testing_support::FifoWatchdog::Waiting::Writer);
            EXPECT_TRUE(all ? m_dialog->ExportAllMacros() : m_dialog->ExportMacro());
            watchdog.Done();
            EXPECT_FALSE(watchdog.Fired()) << "the window's thread waited on the FIFO";
            // The first line is the export's own, text 434 instead of 419; the reason is the same
            // as for an import.
            EXPECT_EQ(closer.texts, std::vector<CString> { Text(434) + L"\n" + Text(1030) + L"\npipe.xml" });
            // The export must not put a regular file in the FIFO's place.
            EXPECT_TRUE(std::filesystem::is_fifo(fifo));
        }
    }

    // The mouse's own rules decide: its modifiers are taken, and so is a macro as long as one of whole presses and
    // releases can be within its entry limit (an even count, one short of it).
    TEST_F(MacroFileTest, AMacroAtTheMousesEntryLimitWithModifiersIsImported)
    {
        constexpr int kLeftControl = 162;
        constexpr int kLeftWindows = 91;
        // Ctrl and Windows held around taps of A: each press released.
        std::string items = Item(0, 2, kLeftControl) + Item(1, 2, kLeftWindows) + Item(2, 1, 30);
        // Three items are written above, so the next index is 3.
        int index = 3;
        // With a limit of 101, entry runs from 2 to 97, which makes 96 events or 48 taps. With the
        // two held keys' presses and releases that is 100 entries, one short of the limit. The 30
        // ms delay takes no entry of its own.
        for (int entry = 2; entry < kMaxMacroEntries - 3; ++entry)
            items += Item(index++, entry % 2 ? 3 : 2, 0x41);
        // The keys are released in the reverse of the order they were pressed.
        for (const int value : { kLeftWindows, kLeftControl })
            items += Item(index++, 3, value);
        MessageBoxCloser closer;
        {
            FakePortal portal;
            portal.Answer(0, WriteFile("limit.xml", OneMacroFile("limit", items)));
            ASSERT_TRUE(m_dialog->ImportMacro());
        }
        // No box at all: the file was neither refused nor mended.
        EXPECT_TRUE(closer.texts.empty());
        ASSERT_EQ(m_dialog->m_macro_list->GetItemCount(), 1);
        EXPECT_EQ(m_dialog->m_macro_list->GetItemText(0), CString(L"limit"));
        EXPECT_EQ(m_dialog->m_macro_combo->GetItemText(0), CString(L"limit"));
        std::vector<MacroEventRow*> events;
        EXPECT_TRUE(
            m_database.ListMacroEvents(static_cast<int>(m_dialog->m_macro_list->GetItemData(0)), events).Found());
        // The index went up once per item, so it is now their number, 101 with a limit of 101; the
        // delay is stored as an event too.
        EXPECT_EQ(static_cast<int>(events.size()), index);
        FreeRows(events);
    }

    // A macro name of thousands of characters, in a file of a long name: the box cuts both to what fits a line, so
    // that what was refused, why and in which file still shows, in either language.
    TEST_F(MacroFileTest, LongNamesAreCutSoThatTheReasonAndTheFileShow)
    {
        // The ending differs from the long run of f, which shows below that the name is cut in its
        // middle and not at its end.
        const std::string file = std::string(200, 'f') + "-last.xml";
        std::wstring words;
        while (words.size() < 5000)
            words += L"a long macro name ";
        // Wide letters, Chinese characters and words with spaces wrap differently, so each tests
        // the cutting in its own way.
        const std::pair<const char*, std::wstring> names[] = { { "wide letters", std::wstring(5000, L'W') },
            { "Chinese", std::wstring(5000, L'宽') }, { "words", words } };
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            for (const auto& [what, name] : names) {
                SCOPED_TRACE(std::to_string(language) + " " + what);
                MessageBoxCloser closer;
                {
                    FakePortal portal;
                    // The event's type 9 would be refused as well, but the box is expected to give
                    // the name as the reason, so the name is judged first.
                    portal.Answer(0, WriteFile(file, OneMacroFile(platform::ToUtf8(name), Item(0, 9, 1))));
                    EXPECT_TRUE(m_dialog->ImportMacro());
                }
                ASSERT_EQ(closer.texts.size(), 1u);
                const std::wstring told = closer.texts[0].GetString();
                const std::wstring start = (Text(419) + L"\n" + Text(757) + L"\n" + Text(125) + L": \"").GetString();
                EXPECT_EQ(told.substr(0, start.size()), start) << "the reason comes first";
                // The file's name stands after the last line break. If there were none, npos + 1
                // is 0 and the whole text would be compared.
                const std::wstring lastLine = told.substr(told.rfind(L'\n') + 1);
                EXPECT_TRUE(lastLine.starts_with(L"ffff") && lastLine.ends_with(L"-last.xml")) << "the file's name";
                // Uncut, the macro's name alone would be at least 5000 characters.
                EXPECT_LT(told.size(), 200u) << "the names are cut";
                EXPECT_NE(told.find(L"\u2026"), std::wstring::npos) << "with an ellipsis";
                // This also requires that the box does not scroll, as a scrolling one adds no
                // entry to fits.
                ASSERT_EQ(closer.fits.size(), 1u);
                EXPECT_TRUE(closer.fits[0]) << "the whole text shows in the box";
            }
        }
        CurrentLcid = 1033;
        EXPECT_EQ(Macros(), std::vector<std::wstring> {}) << "nothing was imported";
    }

    // Goes through the ways a transfer ends without a result and which of them return true: no
    // selection and a cancelled dialog give false, a missing file gives false with a box, and a
    // failed write gives true with a box.
    TEST_F(MacroFileTest, CancelNoSelectionAMissingFileAndAFailedWrite)
    {
        AddListedMacro(L"Kept", L"Kept", 0);
        const std::vector<std::wstring> before = Macros();
        {
            // AddListedMacro selects nothing, so both exports have to stop before they ask for a
            // file.
            FakePortal portal;
            EXPECT_FALSE(m_dialog->ExportMacro()) << "no macro selected";
            EXPECT_FALSE(m_dialog->ExportAllMacros()) << "no macro selected";
            EXPECT_TRUE(portal.Calls().empty()) << "no dialog without a selection";

            m_dialog->m_macro_list->SetCurSel(0);
            // Response 1 is the portal's answer for a cancelled dialog. It serves the three calls
            // that follow, until another answer is set.
            portal.Answer(1, "");
            EXPECT_FALSE(m_dialog->ExportMacro());
            EXPECT_FALSE(m_dialog->ImportMacro());
            EXPECT_FALSE(m_dialog->ImportAllMacros());
            EXPECT_EQ(portal.Calls().size(), 3u);
        }
        MessageBoxCloser closer;
        {
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/gone.xml");
            EXPECT_FALSE(m_dialog->ImportMacro()) << "the chosen file does not exist";
            // The folders do not exist, so the write fails although a file was chosen.
            portal.Answer(0, "file://" + m_folder + "/no/such/folder/m.xml");
            EXPECT_TRUE(m_dialog->ExportMacro());
        }
        // The parentheses around the vector are needed because the macro would otherwise split its
        // arguments at the comma between the two texts.
        EXPECT_EQ(closer.texts,
            (std::vector<CString> { Text(419) + L"\n" + Text(420) + L"\ngone.xml",
                FillPlaces(Text(710), Text(1002), CString()) + L"\nm.xml" }));
        EXPECT_EQ(Macros(), before);
        // The failed import must not have created the file it was looking for.
        EXPECT_FALSE(std::filesystem::exists(m_folder + "/gone.xml"));
    }

}
}
