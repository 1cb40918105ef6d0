/*
 * These tests drive the main window over the simulated mouse and check what reaches the device,
 * the database and the user. The key-write tests store rows, mark keys as pending and queue a
 * task; the worker then sends macro chunks (command 0x08) and the key table (0x09), which are read
 * back from the mouse. Notices open modal boxes on the window's thread, so a watcher thread
 * reports each box and the window's thread closes it. The capture tests press keys on a headless
 * display and compare the captured key and its name with the two edits.
 */
#include "app/device/hid/CommandReport.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ProfileAction.h"
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/MacroNames.h"
#include "app/window/UserNotices.h"
#include "app/window/tests/MainWindowFixture.h"
#include "ui/core/MWindow.h"

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <thread>

namespace windowtest {
namespace {

    // Closes the program's message boxes of the window name as they come, keeping their texts. Its thread only finds
    // a box; the window's thread reads and closes it, inside the box's own modal loop.
    class MessageBoxWatcher : public DUI::MWindow {
    public:
        // Posted by the watcher thread to this window with the box's handle in wParam; posting
        // lets that thread go on without waiting for the window's thread.
        static constexpr UINT WM_BOXSHOWN = WM_APP + 7;

        // The name pointer is kept, not the text, so it must outlive the watcher. By default the
        // program's ordinary message boxes are watched; the worker's macro notices need
        // UserNotices::kWindowName.
        explicit MessageBoxWatcher(const wchar_t* windowName = CUIMessageBox::kWindowName)
            : m_windowName(windowName)
        {
            // The window belongs to the constructing thread, so a reported box is handled only
            // while that thread serves messages, in PumpUntil or in the box's own loop. It must
            // exist before the thread starts, because Watch posts to its handle.
            Create(nullptr, L"box watcher", WS_POPUP, 0, CRect(0, 0, 1, 1));
            m_thread = std::thread([this] { Watch(); });
        }
        ~MessageBoxWatcher() override
        {
            // The thread is stopped and joined before the window goes, since Watch reads the
            // window's handle; a std::thread destroyed while joinable would end the program.
            m_stop = true;
            m_thread.join();
            DestroyWindow();
        }

        LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Messages other than the watcher's own go to the base class, creation and destruction
            // included.
            if (message != WM_BOXSHOWN)
                return MWindow::OnWindowMessage(message, wParam, lParam);
            HWND box = reinterpret_cast<HWND>(wParam);
            // The box's user data is taken to be its CUIMessageBox. When it is null, or the text
            // control is not found, no text is recorded, yet the box is still closed so that its
            // modal loop ends.
            auto* dialog = reinterpret_cast<CUIMessageBox*>(GetWindowLongPtrW(box, GWLP_USERDATA));
            if (auto* text
                = dialog ? static_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kTextId)) : nullptr)
                texts.push_back(text->GetTitle());
            // The text is recorded first, so the callback can already count on it. WM_CLOSE is
            // posted only after the callback returns, which keeps the box open for as long as the
            // callback runs.
            if (whileShown)
                whileShown();
            ::PostMessageW(box, WM_CLOSE, 1, 0);
            return 0;
        }

        // Filled and read on the window's thread alone, so it needs no lock.
        std::vector<CString> texts;
        // Runs inside the box's modal loop, before it closes.
        std::function<void()> whileShown;

    private:
        void Watch()
        {
            // The handle posted last is remembered, so a box still open at the next look, 1 ms
            // later, is not reported a second time.
            HWND seen = nullptr;
            while (!m_stop) {
                HWND box = FindWindowW(nullptr, m_windowName);
                if (box && box != seen) {
                    seen = box;
                    ::PostMessageW(GetSafeHwnd(), WM_BOXSHOWN, reinterpret_cast<WPARAM>(box), 0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }

        const wchar_t* m_windowName;
        // Atomic because the destructor sets it on one thread while Watch polls it on another.
        std::atomic<bool> m_stop { false };
        std::thread m_thread;
    };

    // Starts each test with a plugged wired mouse and a finished first read, and offers helpers to
    // store macros, assign them to buttons and look at the commands sent since the last look.
    class KeyWriteTest : public MainWindowTest {
    protected:
        void SetUp() override
        {
            MainWindowTest::SetUp();
            // The mouse is plugged in before the window opens, so that the refresh during the
            // window's initialisation finds it.
            m_mouse = PlugWired();
            Open();
            // The first read sends commands of its own. Waiting for it and then counting what was
            // sent keeps those commands out of the first NewCommands result.
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
            m_sent = SentCommands(*m_mouse).size();
        }

        // The commands sent since the last look.
        std::vector<int> NewCommands() { return CommandsAfter(*m_mouse, m_sent); }

        // Only stores the row, with macro_type 4 marking a macro. Nothing is sent until a task
        // runs, and WriteKeys sends the macro only if the key was also marked with
        // MarkMacroKeyPending.
        void AssignMacro(int button, int macroId, int profile = 1)
        {
            KeyRow key;
            key.profile = profile;
            key.key_code = button;
            key.macro_type = 4;
            key.macro_value = macroId;
            EXPECT_TRUE(m_database.StoreKey(key));
        }

        // A macro of so many key transitions of A, with a delay after the first.
        int AddMacro(int transitions)
        {
            const int id = m_database.AddMacro(CString(L"Custom 1"));
            std::vector<MacroEventRow> events;
            for (int i = 0; i < transitions; ++i) {
                // Even steps press A (type 2) and odd steps release it (type 3). AddMacro(2)
                // stores three rows: A down, a delay of 50, A up. An odd count leaves A pressed at
                // the end.
                MacroEventRow event;
                event.macro_id = id;
                event.type = i % 2 ? 3 : 2;
                event.value = 'A';
                events.push_back(event);
                if (i == 0) {
                    event.type = 1;
                    event.value = 50;
                    events.push_back(event);
                }
            }
            // Numbered after the list is complete, because the delay put in after the first
            // transition shifts the later rows by one.
            for (size_t i = 0; i < events.size(); ++i)
                events[i].record_index = static_cast<int>(i);
            EXPECT_TRUE(m_database.AddMacroEvents(events));
            return id;
        }

        hidsim::MouseKeys Keys() { return m_mouse->GetMouse().Keys(); }

        std::shared_ptr<hidsim::WiredMouse> m_mouse;
        size_t m_sent = 0;
    };

    using Entry = hidsim::MouseKeys::Entry;

    // What the person is told of the macro AddMacro makes when the mouse did not take it.
    CString MacroNotTakenText()
    {
        // Language text 1036 has places to fill; the macro's localized name goes into the first
        // and an empty text into the second.
        return FillPlaces(GetLanguageString(L"LAN", 1036), LocalizeMacroName(L"Custom 1"), CString());
    }

    // A combination is stored beside the macro to show that the same table write carries both: its
    // value 0x16 is the HID usage of S, and 3 joins the modifier bits of Ctrl (1) and Shift (2).
    TEST_F(KeyWriteTest, TheKeyTaskSendsThePendingMacroBeforeTheTable)
    {
        const int macro = AddMacro(2);
        AssignMacro(4, macro);
        KeyRow combination;
        combination.profile = 1;
        combination.key_code = 2;
        combination.macro_type = 2;
        combination.macro_value = 0x16;
        combination.macro_value2 = 3;
        EXPECT_TRUE(m_database.StoreKey(combination));
        // The row is stored before the mark and the mark is set before the task is queued: the
        // worker may take the task at once and looks up the macro of the keys marked by then.
        m_dialog->MarkMacroKeyPending(4);
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());

        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x08, 0x09 }));
        ASSERT_TRUE(Keys().Macro(4));
        // Four bytes for each transition: 0x30 for down or 0xB0 for up, the delay with its low
        // byte first, and the HID usage of A, 0x04. The stored delay of 50 becomes 0x32 0x00 in
        // the first entry; the release, with no delay stored, carries 1.
        EXPECT_EQ(*Keys().Macro(4), (hidsim::Bytes { 0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04 }));
        EXPECT_EQ(Keys().KeyEntry(4), (Entry { 0x90, 0x25, 0x01 })) << "button 4 plays its macro once";
        EXPECT_EQ(Keys().KeyEntry(2), (Entry { 0x70, 0x03, 0x16 })) << "Ctrl+Shift+S";
        EXPECT_EQ(Keys().KeyEntry(0), (Entry { 0x10, 0x01, 0x00 }));
        EXPECT_FALSE(m_dialog->MacroKeysPending());

        // Without a new mark the second write sends the table alone, since the first one cleared
        // the mark.
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x09 })) << "the macro went with the assignment only";
    }

    // Keys given macros one after the other before the key write runs each get their macro with it.
    TEST_F(KeyWriteTest, EveryKeyGivenAMacroBeforeTheWriteGetsItsMacro)
    {
        const int first = AddMacro(2);
        const int second = AddMacro(8);
        AssignMacro(4, first);
        m_dialog->MarkMacroKeyPending(4);
        // The worker may take this task before or after the second key is marked. Either task may
        // therefore carry either macro, so the test checks what the mouse holds in the end and not
        // the order of the commands.
        m_dialog->QueueTask(TaskCode::WriteKeys);
        AssignMacro(1, second);
        m_dialog->MarkMacroKeyPending(1);
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());

        ASSERT_TRUE(Keys().Macro(4)) << "the first key's macro was sent";
        EXPECT_EQ(*Keys().Macro(4), (hidsim::Bytes { 0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04 }));
        ASSERT_TRUE(Keys().Macro(1)) << "the second key's macro was sent";
        // Eight transitions make eight entries of four bytes, 32 in all; the ninth row, the delay,
        // is folded into the entry before it.
        EXPECT_EQ(Keys().Macro(1)->size(), 8u * 4);
        EXPECT_EQ(Keys().KeyEntry(4), (Entry { 0x90, 0x25, 0x01 }));
        EXPECT_EQ(Keys().KeyEntry(1), (Entry { 0x90, 0x22, 0x01 }));
        EXPECT_FALSE(m_dialog->MacroKeysPending());
    }

    // WriteProfile also honours the pending mark: the macro's chunks and the key table go out
    // first, so the table never names a macro the mouse has yet to receive.
    TEST_F(KeyWriteTest, TheProfileTaskWritesTheKeysWithThePendingMacro)
    {
        const int macro = AddMacro(8);
        AssignMacro(1, macro);
        m_dialog->MarkMacroKeyPending(1);
        m_dialog->QueueTask(TaskCode::WriteProfile);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x08, 0x08, 0x09, 0x03, 0x04, 0x02, 0x06, 0x07 }))
            << "eight entries go in two chunks, the keys before the other groups";
        ASSERT_TRUE(Keys().Macro(1));
        EXPECT_EQ(Keys().Macro(1)->size(), 8u * 4);
        EXPECT_EQ(Keys().KeyEntry(1), (Entry { 0x90, 0x22, 0x01 }));
    }

    // The mouse keeps one macro per button whatever the profile: each profile chosen sends the macros its keys
    // play, and a macro the mouse did not take leaves the profile to be sent at the next read.
    TEST_F(KeyWriteTest, AChosenProfileSendsTheMacroOfEveryKeyThatPlaysOne)
    {
        const int first = AddMacro(2);
        const int second = AddMacro(8);
        AssignMacro(4, first, 1);
        AssignMacro(1, second, 1);
        AssignMacro(4, second, 2);
        const hidsim::Bytes firstPlayed { 0x30, 0x32, 0x00, 0x04, 0xB0, 0x01, 0x00, 0x04 };
        // The ASSERT inside this lambda leaves only the lambda, so the test goes on after a failed
        // wait and its later checks report as well.
        const auto choose = [this](int profile) {
            m_dialog->OnProfileAction(SelectProfile, profile);
            ASSERT_TRUE(RunQueuedTasks());
        };
        // Counts the stored changes still waiting for WriteProfile; zero means the mouse has taken
        // the profile.
        const auto stillToSend
            = [this] { return databasetest::PendingChanges(m_database, static_cast<int>(TaskCode::WriteProfile)); };

        // Profile 2 puts the eight-entry macro on button 4. The mouse has one place per button, so
        // this overwrites whatever profile 1 had there and forces a resend on the way back.
        choose(2);
        NewCommands();
        ASSERT_TRUE(Keys().Macro(4));
        EXPECT_EQ(Keys().Macro(4)->size(), 8u * 4) << "the second profile's macro";
        // Two rounds show that the macros are sent at each switch and not just at the first one.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            choose(1);
            const std::vector<int> sent = NewCommands();
            // Guards the iterator range below, which would run past the end of a shorter list.
            ASSERT_GE(sent.size(), 4u);
            // Profile 1 needs three macro chunks: one for the two entries of button 4 and two for
            // the eight entries of button 1.
            EXPECT_EQ(std::vector<int>(sent.begin(), sent.begin() + 4), (std::vector<int> { 0x08, 0x08, 0x08, 0x09 }))
                << "each key's macro, then the table";
            ASSERT_TRUE(Keys().Macro(4));
            EXPECT_EQ(*Keys().Macro(4), firstPlayed);
            ASSERT_TRUE(Keys().Macro(1));
            EXPECT_EQ(Keys().Macro(1)->size(), 8u * 4);
            EXPECT_EQ(Keys().KeyEntry(4), (Entry { 0x90, 0x25, 0x01 }));
            EXPECT_EQ(stillToSend(), 0);
            choose(2);
            NewCommands();
            ASSERT_TRUE(Keys().Macro(4));
            EXPECT_EQ(Keys().Macro(4)->size(), 8u * 4);
        }

        // The fourth button's macro, the only one left, is lost on the way.
        KeyRow defaultFunction;
        // This row replaces the macro of button 1 in profile 1. Button 4's single chunk is then
        // the only macro write, and so the one that the injected fault hits.
        defaultFunction.profile = 1;
        defaultFunction.key_code = 1;
        EXPECT_TRUE(m_database.StoreKey(defaultFunction));
        MessageBoxWatcher watcher(UserNotices::kWindowName);
        m_mouse->SetFaults({ .failWrites = 1 });
        choose(1);
        // The button may still hold profile 2's macro or none; what matters is that it does not
        // hold profile 1's.
        EXPECT_NE(Keys().Macro(4), std::optional<hidsim::Bytes>(firstPlayed));
        EXPECT_GT(stillToSend(), 0) << "the profile is still to be sent";
        // The notice is shown by the window's thread and may come after the worker's step has
        // ended, so it has to be waited for.
        ASSERT_TRUE(PumpUntil([&] { return watcher.texts.size() == 1; }));
        EXPECT_EQ(watcher.texts[0], MacroNotTakenText());
        m_dialog->QueueTask(TaskCode::ReadAgain);
        ASSERT_TRUE(RunQueuedTasks());
        ASSERT_TRUE(Keys().Macro(4));
        EXPECT_EQ(*Keys().Macro(4), firstPlayed) << "the next read sends it";
        EXPECT_EQ(stillToSend(), 0);
    }

    // A mark that survived a failed lookup would make later key writes search for the same macro
    // again. Both cases still write the key table.
    TEST_F(KeyWriteTest, ThePendingMarkIsClearedWhetherOrNotTheMacroIsFound)
    {
        struct Case {
            const char* name;
            int button;
            int macroId;
        };
        // A macroId of 0 stores no row at all. 99 names a macro that does not exist, as this test
        // adds none.
        const Case cases[] = {
            { "no assignment for the key", 7, 0 },
            { "the macro is gone", 3, 99 },
        };
        for (const Case& c : cases) {
            if (c.macroId)
                AssignMacro(c.button, c.macroId);
            m_dialog->MarkMacroKeyPending(c.button);
            m_dialog->QueueTask(TaskCode::WriteKeys);
            ASSERT_TRUE(RunQueuedTasks());
            EXPECT_EQ(NewCommands(), (std::vector<int> { 0x09 })) << c.name;
            EXPECT_FALSE(m_dialog->MacroKeysPending()) << c.name;
        }
        EXPECT_EQ(Keys().KeyEntry(3), (Entry { 0x10, 0x08, 0x00 })) << "a button whose macro is gone keeps its default";
    }

    // Three macros are refused for different reasons: too many entries, an unusable key and too
    // long a wait. Each time the table is still written, without any macro chunk before it.
    TEST_F(KeyWriteTest, AMacroTheMouseCannotTakeIsRefusedWithAMessage)
    {
        MessageBoxWatcher watcher;
        const int tooLong = AddMacro(kMaxMacroEntries + 1);
        AssignMacro(5, tooLong);
        m_dialog->MarkMacroKeyPending(5);
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x09 })) << "nothing of the macro is sent";
        EXPECT_FALSE(Keys().Macro(5));

        const int unusable = m_database.AddMacro(CString(L"Custom 2"));
        MacroEventRow event;
        event.macro_id = unusable;
        event.type = 2;
        // Virtual key codes fit in one byte, so 400 names no key.
        event.value = 400;
        EXPECT_GT(m_database.AddMacroEvent(event), 0);
        AssignMacro(6, unusable);
        m_dialog->MarkMacroKeyPending(6);
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x09 }));

        // Stored before its waits were limited: 80 s after A goes down, where the mouse waits 65.535 s at most.
        const int longWait = m_database.AddMacro(CString(L"Custom 3"));
        const std::pair<int, int> events[] = { { 2, 'A' }, { 1, 40000 }, { 1, 40000 }, { 3, 'A' } };
        for (size_t i = 0; i < std::size(events); ++i) {
            MacroEventRow row;
            row.macro_id = longWait;
            row.record_index = static_cast<int>(i);
            row.type = events[i].first;
            row.value = events[i].second;
            EXPECT_GT(m_database.AddMacroEvent(row), 0);
        }
        AssignMacro(7, longWait);
        m_dialog->MarkMacroKeyPending(7);
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(NewCommands(), (std::vector<int> { 0x09 }));
        EXPECT_FALSE(Keys().Macro(7));

        ASSERT_TRUE(PumpUntil([&] { return watcher.texts.size() == 3; })) << "the window shows the worker's notices";
        // Each refusal has its box; a box that comes while another still shows stands over it, so the watcher may
        // find them in either order.
        EXPECT_THAT(watcher.texts,
            testing::UnorderedElementsAre(GetLanguageString(L"LAN", 413) + L" 101", GetLanguageString(L"LAN", 414),
                GetLanguageString(L"LAN", 647)));
    }

    // Twenty entries need three chunks. Losing the middle one must not stop the sending, but the
    // mouse must not keep a macro with a gap in it, and the user is told once.
    TEST_F(KeyWriteTest, AMacroWhoseMiddleChunkIsLostFailsAsAWhole)
    {
        MessageBoxWatcher watcher(UserNotices::kWindowName);
        const int macro = AddMacro(20);
        AssignMacro(2, macro);
        // The write of the second of the three chunks fails.
        hidsim::Bus::Instance().SetWriteHook([this](const std::string&, const hidsim::Bytes& data) {
            // Byte 3 holds the chunk number in its high half and the button plus one in its low
            // half, so button 2 gives 0x03, 0x13 and 0x23. Arming one fault at the first chunk,
            // 0x03, makes the next write, 0x13, fail.
            if (data.size() > 3 && data[1] == 0x08 && data[3] == 0x03)
                m_mouse->SetFaults({ .failWrites = 1 });
        });
        bool workerWentOn = false;
        // Runs while the notice is still open. If the worker were waiting for an answer, the
        // queued marker task would not be taken and RunQueuedTasks would return false after its
        // time limit.
        watcher.whileShown = [&] {
            m_dialog->QueueTask(TaskCode::NoAction16);
            workerWentOn = RunQueuedTasks();
        };
        m_dialog->MarkMacroKeyPending(2);
        m_dialog->QueueTask(TaskCode::WriteKeys);
        ASSERT_TRUE(RunQueuedTasks());
        // The hook holds this fixture's pointer and the bus is shared by the tests, so it is
        // removed as soon as the write is over.
        hidsim::Bus::Instance().SetWriteHook(nullptr);

        std::vector<int> chunkBytes;
        for (const hidsim::Bytes& report : m_mouse->Written(hidsim::kVendorInterface)) {
            if (report.at(1) == 0x08)
                chunkBytes.push_back(report.at(3));
        }
        // The failed write is not recorded as written, so 0x13 is absent from the list.
        EXPECT_EQ(chunkBytes, (std::vector<int> { 0x03, 0x23 })) << "the chunk after the lost one is still sent";
        EXPECT_EQ(NewCommands().back(), 0x09) << "and then the key table";
        EXPECT_FALSE(Keys().Macro(2)) << "the mouse drops a macro with a chunk missing";
        EXPECT_TRUE(LogContains("0x08: macro of a key"));
        ASSERT_TRUE(PumpUntil([&] { return watcher.texts.size() == 1; }));
        EXPECT_EQ(watcher.texts[0], MacroNotTakenText());
        EXPECT_TRUE(workerWentOn) << "the worker does not wait for the user to answer";
        EXPECT_EQ(SendMessageW(m_dialog->GetSafeHwnd(), DeviceMainDlg::WM_WORKERNOTICE, 17, 0), 0)
            << "another process posting the notice names no other text";
    }

    // Only the low byte of the selected key travels: 0x1203 gives 0x03 in the third byte, and the
    // rest of the long report stays zero.
    TEST_F(KeyWriteTest, TheKeyReportCarriesTheSelectedKey)
    {
        m_dialog->m_current_key = 0x1203;
        m_dialog->QueueTask(TaskCode::SendKeyReport);
        ASSERT_TRUE(RunQueuedTasks());
        const hidsim::Bytes report = m_mouse->Written(hidsim::kVendorInterface).back();
        hidsim::Bytes expected(CommandReport::kLongLength, 0);
        expected[0] = 0x52;
        expected[1] = 0x52;
        expected[2] = 0x03;
        EXPECT_EQ(report, expected);
        EXPECT_TRUE(LogContains("0x52: selected key")) << "the mouse does not acknowledge it";
    }

    // The window shown in front with the two key edits, on a display whose keys the tests press.
    class KeyCaptureTest : public MainWindowTest {
    protected:
        void SetUp() override
        {
            MainWindowTest::SetUp();
            // Replaces the display installed by the base class, so that the test can keep a
            // pointer for pressing keys. It has to be in place before Open creates the window on
            // it.
            auto display = std::make_unique<platform::HeadlessDisplay>();
            m_display = display.get();
            ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
            Open();
            // The fixture owns both edits and the window gets plain pointers to them, in place of
            // the controls its own interface would supply.
            m_captureEdit = std::make_unique<RecordingText>(m_dialog.get(), 90, CRect(0, 0, 100, 20), L"", 1);
            m_eventKeyEdit = std::make_unique<RecordingText>(m_dialog.get(), 184, CRect(0, 0, 100, 20), L"", 1);
            m_dialog->m_capture_edit = m_captureEdit.get();
            m_dialog->m_event_key_edit = m_eventKeyEdit.get();
            m_dialog->ShowWindow(SW_SHOW);
            // Keys count for a capture only while this window is in front, so the tests must not
            // start pressing before it is.
            ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == m_dialog->GetSafeHwnd(); }));
        }
        void TearDown() override
        {
            // The window must not hold pointers to the fixture's edits while it is destroyed. The
            // check covers a SetUp that failed before the window was made.
            if (m_dialog) {
                m_dialog->m_capture_edit = nullptr;
                m_dialog->m_event_key_edit = nullptr;
            }
            MainWindowTest::TearDown();
        }

        // Presses the keys in order and releases them in order, each transition handled before the next
        // as when a user types: the translator reads the key state as it is when it handles one.
        void Press(std::initializer_list<std::pair<UINT, bool>> keys)
        {
            // The keys go down in order and then up in the same order: Shift and A give Shift
            // down, A down, Shift up, A up, so A arrives while Shift is held.
            for (bool down : { true, false }) {
                for (auto [key, extended] : keys) {
                    down ? m_display->KeyDown(key, extended) : m_display->KeyUp(key, extended);
                    // PumpUntil dispatches until the queue is empty; PM_NOREMOVE makes the
                    // condition only look, leaving a waiting message for the pump to handle.
                    PumpUntil([] {
                        MSG message;
                        return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
                    });
                }
            }
        }

        // Not owned: the platform holds the installed display, and the pointer is taken before
        // ownership moves there.
        platform::HeadlessDisplay* m_display = nullptr;
        std::unique_ptr<RecordingText> m_captureEdit;
        std::unique_ptr<RecordingText> m_eventKeyEdit;
    };

    // In this mode Shift, Ctrl and Alt are ignored as captured keys, while the Windows keys count
    // as ordinary ones. Only the combination edit changes, which the check on the event edit
    // confirms.
    TEST_F(KeyCaptureTest, TheKeyCombinationTakesKeysButNotTheSidedModifiers)
    {
        m_dialog->StartKeyCapture(DeviceMainDlg::kCaptureKeyCombination);
        ASSERT_TRUE(m_dialog->m_key_translator);
        Press({ { VK_LSHIFT, false } });
        // The extended flag makes VK_CONTROL the right Ctrl key, so this covers modifiers on the
        // right side too.
        Press({ { VK_CONTROL, true }, { VK_RMENU, false } });
        EXPECT_EQ(m_dialog->m_capture_vk, 0) << "Shift, Ctrl and Alt alone change nothing";
        EXPECT_EQ(m_captureEdit->GetTitle(), CString(L""));

        Press({ { VK_LSHIFT, false }, { 'A', false } });
        EXPECT_EQ(m_dialog->m_capture_vk, 'A');
        EXPECT_EQ(m_dialog->m_capture_text, CString(L"A"));
        EXPECT_EQ(m_captureEdit->GetTitle(), CString(L"A")) << "the name the translator gives A";
        Press({ { VK_LWIN, false } });
        EXPECT_EQ(m_dialog->m_capture_vk, VK_LWIN) << "the Windows keys are taken";
        EXPECT_EQ(m_captureEdit->GetTitle(), CString(L"Windows"));
        EXPECT_EQ(m_eventKeyEdit->GetTitle(), CString(L""));

        m_dialog->EndKeyCapture();
        Press({ { 'B', false } });
        EXPECT_EQ(m_dialog->m_capture_vk, VK_LWIN) << "no key changes the capture after it ended";
    }

    // In contrast to the combination capture, a sided modifier is accepted here as the key itself,
    // and its name goes to the event edit.
    TEST_F(KeyCaptureTest, TheEventKeyTakesAnyKeyAndANewCaptureStartsEmpty)
    {
        m_dialog->StartKeyCapture(DeviceMainDlg::kCaptureEventKey);
        Press({ { VK_RSHIFT, false } });
        EXPECT_EQ(m_dialog->m_capture_vk, VK_RSHIFT);
        EXPECT_EQ(m_eventKeyEdit->GetTitle(), CString(L"RShift"));
        // Without the extended flag, VK_UP comes from the keypad and not from the arrow keys, so
        // the capture holds 104 (VK_NUMPAD8) while the text still reads Up.
        Press({ { VK_UP, false } });
        EXPECT_EQ(m_dialog->m_capture_vk, 104) << "keypad 8 without Num Lock";
        EXPECT_EQ(m_dialog->m_capture_text, CString(L"Up"));

        // Started again without EndKeyCapture, to show that starting alone discards the previous
        // key and its text.
        m_dialog->StartKeyCapture(DeviceMainDlg::kCaptureEventKey);
        EXPECT_EQ(m_dialog->m_capture_vk, 0);
        EXPECT_EQ(m_dialog->m_capture_text, CString(L""));
        // With another application in front, the key must not reach the capture, which therefore
        // stays at 0.
        m_display->ActivateOtherApplication();
        Press({ { 'C', false } });
        EXPECT_EQ(m_dialog->m_capture_vk, 0) << "a key typed into another application";
        m_dialog->EndKeyCapture();
    }

}
}
