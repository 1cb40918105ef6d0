// Every read a page, a dialog or an export makes while another program holds the database longer than a read waits:
// the window answers meanwhile, what could not be read is never shown as empty, nothing is written afterwards from it,
// and the person is told why.
#include "app/dialogs/CUIMessageBox.h"
#include "app/storage/database/tests/QueryDump.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/FrameControlIds.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MacroPageIds.h"
#include "app/window/tests/AnswerProbe.h"
#include "app/window/tests/HeldDatabase.h"
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/NoticeWatcher.h"
#include "platform/shell/tests/FakePortal.h"
#include "platform/text/CodePage.h"
#include "platform/window/HandOver.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace windowtest {
namespace {

    using namespace MacroPageId;

    // Long enough for the window's answers to show, short enough for a table of holds.
    constexpr int kReadWaitMs = 600;
    // Far below the 600 ms a read waits, so a window blocked for the whole of a held read cannot
    // pass as answering.
    constexpr auto kAnswerWithin = std::chrono::milliseconds(100);
    // The light mode whose row GiveSlotColours fills and makes active.
    constexpr int kSlotsMode = 2;
    // A preset other than the colour every light row starts with.
    constexpr UINT kMagentaPreset = 207;
    constexpr int kLeftClickItem = 105;
    // The text that must appear in what is told whenever a hold outlasts a read or a store.
    constexpr int kInUseReasonId = 1010;
    constexpr int kNotWrittenTextId = 434;
    constexpr int kMacroTab = 3;

    // Starts each test with a wired mouse read and the start-up tasks done. The helpers then serve
    // three kinds of check: Store compares the database before and after, Told gathers what the
    // person was told, and ClickAt with RowMark works on the window as it is drawn.
    class HeldReadsTest : public MainFrameTest {
    protected:
        void SetUp() override
        {
            MainFrameTest::SetUp();
            PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            // Start-up work has to be over before a test takes its first dump or holds the
            // database, or its writes would show up as changes made by the case.
            ASSERT_TRUE(RunTasks());
            m_folder = testing::TempDir() + "held-reads";
            std::filesystem::create_directories(m_folder);
        }
        void TearDown() override
        {
            std::filesystem::remove_all(m_folder);
            MainFrameTest::TearDown();
        }

        // What the program keeps, row by row.
        std::string Store()
        {
            // Each table is ordered by a column, so equal contents give equal text and two dumps
            // can be compared as strings. It reads the database itself, so the tests call it only
            // before a hold is taken or after it has ended.
            return QueryDump(m_database.m_path,
                { "SELECT * FROM t_configdata ORDER BY config_id", "SELECT * FROM t_key_macro_data ORDER BY key_id",
                    "SELECT * FROM t_light_data ORDER BY light_id", "SELECT * FROM t_macro_data ORDER BY macro_id",
                    "SELECT * FROM t_macrorecord ORDER BY record_id", "SELECT * FROM t_profile_data ORDER BY profile",
                    "SELECT * FROM t_mouse_pending ORDER BY task" });
        }

        static std::string Read(const std::string& path)
        {
            // Binary, so the bytes are compared as written. A file that is missing reads as an
            // empty string, which differs from the earlier contents the export cases expect.
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }

        int AddMacro(const wchar_t* name)
        {
            // The values are ones the tests find again on the page: three events, a play count of
            // 3 and a fixed delay of 40.
            MacroWithEvents macro;
            macro.macro.name = name;
            macro.macro.play_times = 3;
            macro.macro.delay_type = 2;
            macro.macro.delay_time = 40;
            for (const auto& [type, value] :
                { std::pair { 2, int('A') }, std::pair { 1, 30 }, std::pair { 3, int('A') } }) {
                MacroEventRow event;
                event.type = type;
                event.value = value;
                // The size before the push is the event's position, so the three events get 0, 1
                // and 2.
                event.record_index = static_cast<int>(macro.events.size());
                macro.events.push_back(event);
            }
            const std::vector<int> ids = m_database.AddMacrosWithEvents({ macro });
            // An EXPECT, since a method that returns a value cannot use ASSERT; on failure the
            // caller gets 0 for the id.
            EXPECT_EQ(ids.size(), 1u);
            return ids.empty() ? 0 : ids.front();
        }

        // The profile's slot colours of the mode with slots, each its own.
        void GiveSlotColours(int profile, int first)
        {
            LightRow row;
            // The row must exist already, so SeedLightRows has to have run for this profile.
            // Starting from the stored row leaves its other fields as they were.
            ASSERT_TRUE(m_database.GetLight(profile, kSlotsMode, row).Found());
            int* colours[] = { &row.color_value1, &row.color_value2, &row.color_value3, &row.color_value4,
                &row.color_value5, &row.color_value6, &row.color_value7 };
            // Counts up from first: 0x000101 gives the seven slots 0x000101 to 0x000107, and
            // 0x000201 gives 0x000201 to 0x000207, so no colour of one profile occurs in the
            // other.
            for (int* colour : colours)
                *colour = first++;
            ASSERT_TRUE(m_database.UpdateLight(kSlotsMode, row));
            // Made the active mode, so the light page shows the slots, and slots left over from
            // another profile could be seen.
            ASSERT_TRUE(m_database.SetActiveLight(profile, kSlotsMode));
        }

        // What was told since standard error was captured: each line written there, and each notice box.
        static std::vector<std::string> Told(NoticeWatcher& boxes)
        {
            std::vector<std::string> told;
            // This ends the capture, so each call needs a CaptureStderr of its own before it. The
            // boxes' texts are converted to UTF-8 to be searched in the same way as the captured
            // lines.
            std::istringstream written(::testing::internal::GetCapturedStderr());
            for (std::string line; std::getline(written, line);)
                told.push_back(line);
            for (const CString& text : boxes.Texts())
                told.push_back(platform::ToUtf8(text.GetString()));
            return told;
        }

        DUI::CRecordList& Records()
        {
            return *dynamic_cast<DUI::CRecordList*>(m_frame->m_macro_page->GetControl(RecordListId));
        }

        // A press and a release of the left button at the point, as a person gives them.
        void ClickAt(CPoint point)
        {
            HWND window = m_frame->GetSafeHwnd();
            const LPARAM at = MAKELPARAM(point.x, point.y);
            // The move comes first, so the window has the pointer on the spot before the press.
            // SendMessageW returns after the window has handled the message, so whatever the click
            // reads directly is done when this method returns.
            SendMessageW(window, WM_MOUSEMOVE, 0, at);
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(window, WM_LBUTTONUP, 0, at);
        }

        CPoint OnControl(UINT id) { return m_frame->m_macro_page->GetControl(id)->GetRect().CenterPoint(); }

        // Left of the row's menu button, which a click on the row must miss.
        CPoint OnMacroRow(int row)
        {
            const CRect shown = m_frame->m_macro_list->GetShownRowRect(row);
            return CPoint(shown.left + shown.Width() / 4, shown.CenterPoint().y);
        }

        // The pointer left in the list below its rows, where it lights none, and the window painted.
        void LeavePointerBelowRows()
        {
            const CRect list = m_frame->m_macro_list->GetRect();
            // A row lit by the pointer could be drawn in other colours than an unlit one, which
            // would spoil the comparison of RowMark values.
            SendMessageW(m_frame->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(list.left + 20, list.bottom - 5));
            Paint();
        }

        // A point of the row's frame that the window draws otherwise for a chosen row.
        DWORD RowMark(int row)
        {
            const CRect shown = m_frame->m_macro_list->GetShownRowRect(row);
            // Two pixels in from the row's left edge, at half its height. The value is compared
            // with others taken the same way, so the window must have been painted since the last
            // change, as LeavePointerBelowRows does.
            return Pixel(shown.left + 2, shown.CenterPoint().y);
        }

        std::string m_folder;
    };

    // Runs a table of reads against one window. For each case the store is dumped, the database
    // held and the click given under a probe, and the page is checked while the hold lasts. Then
    // the hold ends, the follow-up clicks are given, and the store must equal the dump and the
    // telling must name both the thing and the reason.
    TEST_F(HeldReadsTest, AReadAHoldOutlastsIsShownAsNotReadToldAndNeverWrittenBack)
    {
        RecordingMainDlg& w = *m_frame;
        const int one = AddMacro(L"One");
        AddMacro(L"Two");
        w.RefreshMacroPage();
        ASSERT_TRUE(RunTasks());
        // SeedLightRows works for the profile in m_profile, so the profile is switched to 2 for
        // the second set and back to 1 before the page is filled.
        w.SeedLightRows();
        w.m_profile = 2;
        w.SeedLightRows();
        w.m_profile = 1;
        GiveSlotColours(1, 0x000101);
        GiveSlotColours(2, 0x000201);
        // The page now shows profile 1 with its slots, which gives the later refill for profile 2
        // something to leave behind if it failed to clear the page.
        w.RefreshLightPage();
        const std::string earlier = "an earlier backup";
        // Puts known contents in the target file, has the portal answer with that path, runs the
        // export and returns what the file holds afterwards. An export that emptied or replaced
        // its target before its reads succeeded would show here.
        const auto exported = [&](const char* file, const std::function<void()>& export_) {
            const std::string path = m_folder + "/" + file;
            // The temporary stream is closed at the end of this statement, so the text is in the
            // file before the export starts.
            std::ofstream(path, std::ios::binary) << earlier;
            testing_support::FakePortal portal;
            portal.Answer(0, "file://" + path);
            export_();
            return Read(path);
        };
        // Filled by a case's held step and compared in its shown step, which is why both capture
        // it by reference.
        std::string file;

        struct Case {
            const char* name;
            // The click whose read the hold outlasts.
            std::function<void()> held;
            // Called while the database is still held, so a later read that succeeds cannot have
            // tidied up the page first.
            std::function<testing::AssertionResult()> shown;
            // The next clicks, the hold let go: none of them writes from what was not read.
            std::function<void()> afterwards;
            // What the telling names beside the reason.
            CString named;
        };
        const Case cases[] = {
            { "a macro chosen",
                [&] {
                    // Selects the row and hands over the list's notification directly, without the
                    // mouse. The clicked row is tried with real mouse messages in the last test.
                    w.m_macro_list->SetCurSel(1);
                    w.OnMessage(MacroListId, DUI::MacroList::NotifyRowReleased, 0, 0);
                },
                [&]() -> testing::AssertionResult {
                    // Both halves matter: a chosen row with no events would pass an unread macro
                    // off as an empty one.
                    if (w.m_macro_list->GetCurSel() != -1 || Records().GetItemCount() != 0)
                        return testing::AssertionFailure() << "the macro shows as chosen, or with events";
                    return testing::AssertionSuccess();
                },
                [&] {
                    // Either click would change a stored macro if the page still took one as
                    // chosen. The store comparison at the end of the case shows that neither did.
                    w.OnMessage(PlayType1Radio, DUI::NotifyActionDone, 0, 0);
                    w.OnRecordInsertMenu(kLeftClickItem);
                },
                L"\"Two\"" },
            { "all macros exported",
                [&] {
                    w.m_macro_list->SetCurSel(0);
                    file = exported("all.xml", [&] { w.ExportAllMacros(); });
                },
                [&]() -> testing::AssertionResult {
                    if (file != earlier)
                        return testing::AssertionFailure() << "the earlier backup became: " << file;
                    return testing::AssertionSuccess();
                },
                nullptr, L"all.xml" },
            { "one macro exported",
                [&] {
                    // Each export case selects its own row, since the first case leaves none
                    // chosen.
                    w.m_macro_list->SetCurSel(0);
                    file = exported("one.xml", [&] { w.ExportMacro(); });
                },
                [&]() -> testing::AssertionResult {
                    if (file != earlier)
                        return testing::AssertionFailure() << "the earlier export became: " << file;
                    return testing::AssertionSuccess();
                },
                nullptr, L"one.xml" },
            { "a profile exported", [&] { file = exported("profile.xml", [&] { w.ExportProfile(1); }); },
                [&]() -> testing::AssertionResult {
                    if (file != earlier)
                        return testing::AssertionFailure() << "the earlier export became: " << file;
                    return testing::AssertionSuccess();
                },
                // Its name is read first, to offer it as the file's.
                nullptr, Text(kNotWrittenTextId) },
            { "the light page refilled for another profile",
                [&] {
                    // Profile 1 is on the page when the profile changes, so its mode and slots are
                    // what must not stay on show for profile 2.
                    w.m_profile = 2;
                    w.RefreshLightPage();
                },
                [&]() -> testing::AssertionResult {
                    // The first slot stands for the group, and an empty mode list means no mode is
                    // claimed for the profile.
                    if (w.m_light_mode_combo->GetItemCount() != 0 || w.m_slot_colors[0]->IsVisible())
                        return testing::AssertionFailure() << "a mode or the slots of the profile shown before";
                    return testing::AssertionSuccess();
                },
                [&] { w.OnPresetColorClicked(kMagentaPreset); },
                CString(platform::FromUtf8(m_database.m_path).c_str()) },
            { "the DPI page refilled", [&] { w.RefreshDpiPage(); },
                [&]() -> testing::AssertionResult {
                    // An unread rate must be neither shown nor open to change: the control is
                    // disabled and has no selection, and no stage is listed.
                    if (w.m_dpi_control->GetItemCount() != 0 || w.m_report_rate->IsEnabled()
                        || w.m_report_rate->GetSelectItem() != -1)
                        return testing::AssertionFailure() << "a stage or a report rate it did not read";
                    return testing::AssertionSuccess();
                },
                nullptr, CString(platform::FromUtf8(m_database.m_path).c_str()) },
            { "a key chosen",
                [&] {
                    w.m_key_list->SetSelectItem(1);
                    w.OnMessage(65, DUI::NotifyActionDone, 0, 0);
                },
                [&]() -> testing::AssertionResult {
                    // All five boxes are looked at, because a tick in just one of them would state
                    // a function for the key that was never read.
                    for (DUI::MComboBox2* box : { w.m_mouse_function_combo, w.m_multimedia_combo, w.m_shortcut_combo,
                             w.m_dpi_function_combo, w.m_special_combo }) {
                        if (box->GetCheck())
                            return testing::AssertionFailure() << "a function shows as the key's";
                    }
                    return testing::AssertionSuccess();
                },
                nullptr, CString(platform::FromUtf8(m_database.m_path).c_str()) },
            { "the profile list opened",
                [&] { EXPECT_EQ(w.OnMessage(FrameControlId::ProfileButton, DUI::NotifyActionDone, 0, 0), 0); },
                [&]() -> testing::AssertionResult {
                    // FindWindowW searches top-level windows by title and gives null when there is
                    // none, so any result means the list opened although its profiles were not
                    // read.
                    if (FindWindowW(nullptr, L"ProfileDlg"))
                        return testing::AssertionFailure() << "the list opened";
                    return testing::AssertionSuccess();
                },
                nullptr, CString(platform::FromUtf8(m_database.m_path).c_str()) },
        };
        // Shortened for the table, so that a blocked read gives up after 600 ms. The default is
        // put back after the loop, before the closing reads.
        m_database.m_db.SetBusyTimeout(kReadWaitMs);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            NoticeWatcher notices;
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            // Taken before the hold, as an exclusive transaction would keep this read out too.
            const std::string stored = Store();
            // Each notice is written to standard error, also one told before in this run.
            ::testing::internal::CaptureStderr();
            {
                HeldDatabase held(m_database.m_path);
                // Without the hold the reads would succeed, and the case would test nothing.
                ASSERT_TRUE(held.Holding());
                const auto start = std::chrono::steady_clock::now();
                AnswerProbe probe(w.GetSafeHwnd());
                c.held();
                // Measured before the probe is stopped, so the span covers the click and not the
                // time the probe takes to end.
                const auto waited = std::chrono::steady_clock::now() - start;
                probe.Stop();
                EXPECT_TRUE(probe.AnsweredThroughout(waited, kAnswerWithin));
                EXPECT_TRUE(c.shown());
            }
            // The hold has ended with its scope, so a write would get through now. An unchanged
            // store therefore means the page wrote nothing, not that the database refused it.
            if (c.afterwards)
                c.afterwards();
            // Work queued by the clicks may write as well, so it is run before the second dump.
            ASSERT_TRUE(RunTasks());
            const std::vector<std::string> told = Told(boxes);
            EXPECT_EQ(Store(), stored) << "nothing written from what was not read";
            const std::string named = platform::ToUtf8(c.named.GetString());
            const std::string reason = platform::ToUtf8(Text(kInUseReasonId).GetString());
            // Name and reason must stand in the same text; one notice with the name and another
            // with the reason do not count.
            EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& text) {
                return text.find(named) != std::string::npos && text.find(reason) != std::string::npos;
            })) << testing::PrintToString(told);
        }
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);

        // Read again once the hold is let go, the macro shows as stored.
        w.m_macro_list->SetCurSel(0);
        // Row 0 is macro "One", whose three events appear now that the same notification can read
        // them.
        w.OnMessage(MacroListId, DUI::MacroList::NotifyRowReleased, 0, 0);
        EXPECT_EQ(Records().GetItemCount(), 3);
        MacroRow macro;
        ASSERT_TRUE(m_database.GetMacro(one, macro).Found());
        EXPECT_EQ(macro.play_times, 3);
    }

    // The light page refilled for a profile without light rows while another program reads the database: the page's
    // read gets through, and the rows it makes wait for the reader as any store does, the window answering. A reader
    // that lets go has the rows stored and listed with nothing told; one that outlasts the wait has none made, and
    // the reason told each time.
    TEST_F(HeldReadsTest, LightRowsMadeWhileAnotherProgramReadsWaitForItAndARefusalIsTold)
    {
        RecordingMainDlg& w = *m_frame;
        struct Case {
            const char* name;
            // Each case needs a profile of its own that has no rows yet; the count asserted at the
            // start of the loop checks this.
            int profileWithoutLight;
            bool letGo;
        };
        const Case cases[] = {
            { "the reader lets go once the window answers", 2, true },
            { "the reader outlasts the store's wait", 3, false },
            { "the reader outlasts the wait of another profile's rows", 4, false },
        };
        const std::string reason = platform::ToUtf8(Text(kInUseReasonId).GetString());
        m_database.m_db.SetBusyTimeout(kReadWaitMs);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Starts at -1, so the 0 asserted next must come from the query and not from a
            // variable left untouched.
            int stored = -1;
            ASSERT_TRUE(m_database.CountLights(c.profileWithoutLight, stored).Found());
            ASSERT_EQ(stored, 0);
            NoticeWatcher notices;
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            // Looks through both kinds of window, as the reason may be told in either. PumpUntil
            // calls it repeatedly, so a notice that comes up a little later is still found.
            const auto toldInUse = [&] {
                for (NoticeWatcher* shown : { &notices, &boxes }) {
                    for (const CString& text : shown->Texts()) {
                        if (platform::ToUtf8(text.GetString()).find(reason) != std::string::npos)
                            return true;
                    }
                }
                return false;
            };
            // Each notice is written to standard error as it is told, also one told before in this run.
            ::testing::internal::CaptureStderr();
            {
                HeldDatabase reader(m_database.m_path, HeldDatabase::Hold::Reading);
                ASSERT_TRUE(reader.Holding());
                // Started before the refresh. The helper's message is handled only when the
                // window's thread takes messages, so the reader lets go during the store's wait
                // and not before it.
                if (c.letGo)
                    reader.LetGoOnceTheWindowAnswers(w.GetSafeHwnd());
                w.m_profile = c.profileWithoutLight;
                w.RefreshLightPage();
                if (c.letGo) {
                    // Checked straight after the refresh with no messages pumped in between, so
                    // the answer must have come from within the refresh.
                    EXPECT_TRUE(reader.Answered()) << "the rows were made without waiting for the reader";
                }
            }
            ASSERT_TRUE(RunTasks());
            const std::string written = ::testing::internal::GetCapturedStderr();
            if (c.letGo) {
                // A wait that ends well is no news to the person, so the reason must not appear at
                // all.
                EXPECT_EQ(written.find(reason), std::string::npos) << written;
            } else {
                EXPECT_TRUE(PumpUntil(toldInUse)) << "the rows not made were not told: " << written;
            }
            ASSERT_TRUE(m_database.CountLights(c.profileWithoutLight, stored).Found());
            // Rows exist exactly when the reader let go. A refused store must leave the count at
            // 0, not at part of a set.
            EXPECT_EQ(stored > 0, c.letGo);
            // The list agrees with the store both ways: as many modes as rows made, or none where
            // none were made.
            EXPECT_EQ(w.m_light_mode_combo->GetItemCount(), stored);
        }
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
    }

    // A click on a macro's row, given as a person gives it, whose read the hold outlasts: an edit of the page while
    // the read waits lands in no macro, no row is left chosen and the reason is told once; let go, the click shows
    // the macro whole.
    TEST_F(HeldReadsTest, AMacroClickedWhileHeldTakesNoEditMeanwhileAndIsLeftUnchosen)
    {
        RecordingMainDlg& w = *m_frame;
        AddMacro(L"One");
        AddMacro(L"Two");
        w.RefreshMacroPage();
        // The clicks below go to points in the window, so the device's pages must be open and the
        // macro tab selected for them to land on the macro page.
        w.m_device_list->SetSelectDevice(kWiredModel);
        w.OnDeviceSelected();
        ASSERT_TRUE(RunTasks());
        w.m_tab_strip->SetSelectItem(kMacroTab);
        LeavePointerBelowRows();
        ASSERT_EQ(w.m_macro_list->GetCurSel(), 0);
        // With row 0 chosen and row 1 not, these two pixels are the references for all later
        // checks of how a row is drawn. The assertion after them makes sure they can tell the two
        // states apart.
        const DWORD chosen = RowMark(0);
        const DWORD unchosen = RowMark(1);
        ASSERT_NE(chosen, unchosen) << "the rows' frames tell the chosen row";
        HWND window = w.GetSafeHwnd();

        struct Case {
            const char* edit;
            std::function<void()> give;
        };
        const Case cases[] = {
            { "a play type clicked", [&] { ClickAt(OnControl(PlayType1Radio)); } },
            { "no delays clicked", [&] { ClickAt(OnControl(NoDelayRadio)); } },
            { "a play count typed",
                [&] {
                    // 9 differs from the stored play count of 3, so writing it to either macro
                    // would change the dump.
                    MacroPageControl<DUI::MEdit>(w.m_macro_page, PlayCountEdit)->SetTitle(L"9");
                    w.OnMessage(PlayCountEdit, DUI::NotifyEditEnded, 0, 0);
                } },
            { "a click inserted",
                [&] { SendMessageW(window, DeviceMainDlg::WM_RECORDINSERTMENU, 0, kLeftClickItem); } },
        };
        m_database.m_db.SetBusyTimeout(kReadWaitMs);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.edit);
            // The first macro is on the page when the second is clicked, so an edit could wrongly
            // land in the macro shown before as well as in the one clicked.
            ClickAt(OnMacroRow(0));
            ASSERT_EQ(Records().GetItemCount(), 3) << "the first macro shown";
            NoticeWatcher notices;
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            const std::string stored = Store();
            ::testing::internal::CaptureStderr();
            // Set only after the button-up message has returned. An edit that finds it still false
            // was therefore given inside the release's handling, while its read was waiting.
            std::atomic<bool> released { false };
            std::atomic<bool> givenInTheWait { false };
            {
                HeldDatabase held(m_database.m_path);
                ASSERT_TRUE(held.Holding());
                const CPoint second = OnMacroRow(1);
                const LPARAM at = MAKELPARAM(second.x, second.y);
                SendMessageW(window, WM_MOUSEMOVE, 0, at);
                // The press is handled before the helper starts, so the helper's first message can
                // only be answered once the release is under way.
                SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
                // The window answers only in the wait of the release's read.
                testing_support::HelperThread edit("edits the page as the read waits", [&] {
                    SendMessageW(window, WM_NULL, 0, 0);
                    RunOnWindowThread(window, [&] {
                        // Noted before the edit is given, on the window's thread, where released
                        // is set too. Without this check an edit that came too late would pass as
                        // one that was turned away.
                        givenInTheWait = !released;
                        c.give();
                    });
                });
                SendMessageW(window, WM_LBUTTONUP, 0, at);
                released = true;
                // Joined while the hold is still in place, so the edit is finished before the
                // database can be written again.
                edit.Join();
            }
            EXPECT_TRUE(givenInTheWait);
            ASSERT_TRUE(RunTasks());
            // The pointer still rests on the clicked row, so it is moved off before the pixels are
            // compared.
            LeavePointerBelowRows();
            EXPECT_EQ(w.m_macro_list->GetCurSel(), -1);
            // Both rows are compared with the unchosen colour: the row chosen before must have
            // lost its mark, and the clicked one must not have kept it.
            EXPECT_EQ(RowMark(0), unchosen) << "the first row drawn chosen";
            EXPECT_EQ(RowMark(1), unchosen) << "the clicked row drawn chosen";
            EXPECT_EQ(Records().GetItemCount(), 0);
            EXPECT_EQ(Store(), stored) << "nothing written from what was not read";
            const std::vector<std::string> told = Told(boxes);
            const std::string reason = platform::ToUtf8(Text(kInUseReasonId).GetString());
            // Counts the texts holding the reason. Exactly one is allowed, so an edit given during
            // the wait must not add a telling of its own; the check after it makes sure the one
            // told names the clicked macro.
            const auto withReason = std::count_if(told.begin(), told.end(),
                [&](const std::string& text) { return text.find(reason) != std::string::npos; });
            EXPECT_EQ(withReason, 1) << "told once, of the macro clicked: " << testing::PrintToString(told);
            EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& text) {
                return text.find("\"Two\"") != std::string::npos && text.find(reason) != std::string::npos;
            })) << testing::PrintToString(told);
        }
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);

        // The same click without a hold chooses the row and draws it in the chosen colour taken at
        // the start.
        ClickAt(OnMacroRow(1));
        LeavePointerBelowRows();
        EXPECT_EQ(w.m_macro_list->GetCurSel(), 1);
        EXPECT_EQ(RowMark(1), chosen);
        EXPECT_EQ(Records().GetItemCount(), 3);
        // These are the values AddMacro stored: delay type 2 shows as the fixed delay with 40, and
        // the play count is 3 again, not the 9 typed during the wait.
        EXPECT_TRUE(IsRadioChecked(w.m_macro_page, FixedDelayRadio));
        EXPECT_EQ(MacroPageControl<DUI::MEdit>(w.m_macro_page, FixedDelayEdit)->GetEditText(), CString(L"40"));
        EXPECT_EQ(MacroPageControl<DUI::MEdit>(w.m_macro_page, PlayCountEdit)->GetEditText(), CString(L"3"));
    }

}
}
