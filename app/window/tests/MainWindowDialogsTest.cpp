// The main window's secondary dialogs: the DPI pop-up, the save notice, the wait spinner, the colour dialog and the
// profile list.
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/FrameWindowFixture.h"

#include "app/dialogs/MousePaletteDlg.h"
#include "app/dialogs/ProfileDlg.h"
#include "app/dialogs/RecordEditDlg.h"
#include "app/dialogs/SaveWaitDlg.h"
#include "app/dialogs/ShowMousePaletteDlg.h"
#include "app/dialogs/WaitDlg.h"
#include "app/dialogs/tests/StepWindow.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/window/tests/AnswerProbe.h"
#include "app/window/tests/HeldDatabase.h"
#include "app/window/tests/NoticeWatcher.h"
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace windowtest {
namespace {

    using dialogtest::StepWindow;

    class MainWindowDialogsTest : public FrameWindowTest {
    protected:
        void SetUp() override
        {
            FrameWindowTest::SetUp();
            step = std::make_unique<StepWindow>();
        }
        void TearDown() override
        {
            step.reset();
            FrameWindowTest::TearDown();
        }
        static platform::HeadlessDisplay& Screen()
        {
            return dynamic_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay());
        }
        void Click(HWND window, CPoint client)
        {
            POINT point = client;
            ClientToScreen(window, &point);
            Screen().MoveMouse(point);
            Screen().Click(platform::MouseButton::Left, point);
        }
        // Serves what waits, as the loop that runs does.
        static void Settle()
        {
            PumpUntil([] {
                MSG message;
                return !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            });
        }
        // In the open profile list: a right press opens the row's rename editor, whose text is cleared and the keys
        // typed, then Enter.
        static void RenameListRow(HWND list, int row, const std::wstring& keys)
        {
            POINT point { 75, 10 + 36 * row + 18 };
            ClientToScreen(list, &point);
            Screen().MoveMouse(point);
            Screen().Click(platform::MouseButton::Right, point);
            Settle();
            for (int i = 0; i < 10; ++i)
                Screen().PressKey(VK_BACK);
            for (const wchar_t key : keys)
                Screen().PressKey(key);
            Screen().PressKey(VK_RETURN);
            Settle();
        }

        // Opens the profile list from its button and runs inList in it; the list then closes as the window loses the
        // activation to another program.
        void InTheOpenList(const std::function<void(HWND list)>& inList)
        {
            step->Queue([&] {
                HWND list = FindWindowW(nullptr, ProfileDlg::kWindowName);
                ASSERT_NE(list, nullptr);
                UpdateWindow(list);
                inList(list);
                Screen().ActivateOtherApplication();
            });
            EXPECT_EQ(m_dialog->OnMessage(45, 2, 0, 0), 1);
        }

        std::unique_ptr<StepWindow> step;
    };

    TEST_F(MainWindowDialogsTest, TheDpiPopUpLivesHiddenAsLongAsTheWindow)
    {
        OpenFrame();
        ASSERT_NE(m_dialog->m_dpi_msg_dlg, nullptr);
        HWND popup = m_dialog->m_dpi_msg_dlg->GetSafeHwnd();
        ASSERT_TRUE(IsWindow(popup));
        EXPECT_FALSE(IsWindowVisible(popup));
        EXPECT_EQ(GetWindow(popup, GW_OWNER), Window());
        EXPECT_TRUE(Screen().IsNotification(popup));
        m_dialog->DestroyWindow();
        EXPECT_FALSE(IsWindow(popup));
        EXPECT_EQ(m_dialog->m_dpi_msg_dlg, nullptr);
    }

    // The program's shown start: its first frame comes before the worker, the notification-area icon and
    // the pop-up; a hidden window paints nothing, so such a start has them at once (the test above).
    TEST_F(MainWindowDialogsTest, AStartAfterTheFirstFrameBeginsWithThePaint)
    {
        OpenFrame(true);
        EXPECT_FALSE(m_dialog->IsRunning());
        EXPECT_EQ(m_dialog->m_dpi_msg_dlg, nullptr);
        EXPECT_EQ(m_dialog->m_tray_icon.hWnd, nullptr);
        EXPECT_FALSE(m_dialog->m_task_queue.Empty());

        ShowWindow(Window(), SW_SHOWNORMAL);
        // The first read, queued with the window, is taken once the worker runs.
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_task_queue.Empty(); }));
        EXPECT_TRUE(m_dialog->IsRunning());
        ASSERT_NE(m_dialog->m_dpi_msg_dlg, nullptr);
        EXPECT_FALSE(IsWindowVisible(m_dialog->m_dpi_msg_dlg->GetSafeHwnd()));
        EXPECT_EQ(m_dialog->m_tray_icon.hWnd, Window());
        // Later frames start nothing again.
        DPIMsgDlg* popup = m_dialog->m_dpi_msg_dlg.get();
        InvalidateRect(Window(), nullptr, FALSE);
        UpdateWindow(Window());
        EXPECT_EQ(m_dialog->m_dpi_msg_dlg.get(), popup);
    }

    TEST_F(MainWindowDialogsTest, SaveNoticesShowOnlyWhileTheOptionIsOn)
    {
        OpenFrame();
        m_dialog->m_show_save_wait = 0;
        m_dialog->ShowSaveWait();
        EXPECT_EQ(m_dialog->m_save_wait_dlg, nullptr);

        m_dialog->m_show_save_wait = 1;
        bool shownModally = false;
        step->Queue([&] {
            HWND notice = FindWindowW(nullptr, SaveWaitDlg::kWindowName);
            shownModally = notice && GetWindow(notice, GW_OWNER) == Window() && !IsWindowEnabled(Window());
            Screen().AdvanceClock(SaveWaitDlg::kOpenMs);
        });
        m_dialog->ShowSaveWait();
        EXPECT_TRUE(shownModally);
        ASSERT_NE(m_dialog->m_save_wait_dlg, nullptr);
        EXPECT_EQ(m_dialog->m_save_wait_dlg->GetSafeHwnd(), nullptr) << "closed by itself";
        EXPECT_TRUE(IsWindowEnabled(Window()));
    }

    TEST_F(MainWindowDialogsTest, TheWaitSpinnerHoldsTheWindowUntilTheWorkerHasEndedItsTask)
    {
        OpenFrame();
        ASSERT_TRUE(RunQueuedTasks());
        // The worker stays in the first pause of a device arrival until the spinner has been seen.
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_dialog->SetTaskPause([release](DWORD) { return WaitForSingleObject(release, 20000) == WAIT_OBJECT_0; });
        m_dialog->QueueTask(TaskCode::DeviceArrived);
        HWND spinner = nullptr;
        bool windowDisabled = false;
        step->Queue([&] {
            spinner = FindWindowW(nullptr, WaitDlg::kWindowName);
            windowDisabled = !IsWindowEnabled(Window());
            SetEvent(release);
        });
        {
            const testing_support::WaitDeadline stuck(
                "the end of the task the spinner waits for", testing_support::kStuckLimit);
            m_dialog->WaitForTask(TaskCode::ReadAgain);
        }
        ASSERT_NE(spinner, nullptr);
        EXPECT_TRUE(windowDisabled);
        EXPECT_FALSE(IsWindow(spinner)) << "closed from the worker at the end of its task";
        EXPECT_TRUE(IsWindowEnabled(Window()));

        // A task that ends at once ends the wait all the same.
        m_dialog->WaitForTask(TaskCode::WriteProfile);
        EXPECT_EQ(FindWindowW(nullptr, WaitDlg::kWindowName), nullptr);
        ASSERT_TRUE(WaitForStepEnd());
        m_dialog->SetTaskPause([](DWORD) { return true; });
        CloseHandle(release);
    }

    TEST_F(MainWindowDialogsTest, AChangeOfTheDeviceEndsTheColourDialogWithoutAColour)
    {
        OpenFrame();
        HWND palette = nullptr;
        bool ranOn = false;
        bool checked = false;
        step->Queue([&] {
            palette = FindWindowW(nullptr, MousePaletteDlg::kWindowName);
            m_dialog->CloseTransientWindows();
            // Behind the close: a dialog still there here would run on unseen; this ends it instead.
            step->Queue([&] {
                ranOn = IsWindow(palette);
                if (ranOn)
                    PostMessageW(palette, WM_CLOSE, 0, 0);
                checked = true;
            });
        });
        EXPECT_EQ(ShowMousePaletteDlg(Window(), 0x00FF00), 0u) << "no colour for the stage";
        ASSERT_TRUE(PumpUntil([&] { return checked; }));
        ASSERT_NE(palette, nullptr);
        EXPECT_FALSE(ranOn) << "the modal loop ended with the close";
        EXPECT_TRUE(IsWindowEnabled(Window()));
    }

    // The dialog that picks a key for a macro's event ends without a key: nothing is inserted into a macro of a
    // device that may no longer be the one shown.
    TEST_F(MainWindowDialogsTest, AChangeOfTheDeviceEndsTheEventKeyDialogWithoutAKey)
    {
        OpenFrame();
        HWND dialogWindow = nullptr;
        bool ranOn = false;
        step->Queue([&] {
            dialogWindow = FindWindowW(nullptr, RecordEditDlg::kWindowName);
            m_dialog->CloseTransientWindows();
            // Behind the close: a dialog still there here would wait for a key; this ends it instead.
            step->Queue([&] {
                ranOn = IsWindow(dialogWindow);
                if (ranOn)
                    PostMessageW(dialogWindow, WM_CLOSE, 0, 0);
            });
        });
        RecordEditDlg dialog;
        ASSERT_NE(dialog.Create(Window(), RecordEditDlg::kWindowName, 0x96000000, 0,
                      CRect(0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight)),
            nullptr);
        EXPECT_NE(dialog.ShowModal(SW_SHOW), static_cast<UINT>(IDOK));
        EXPECT_NE(dialogWindow, nullptr);
        EXPECT_FALSE(ranOn) << "the modal loop ended with the close";
        EXPECT_EQ(dialog.GetKeyCode(), 0);
        EXPECT_TRUE(IsWindowEnabled(Window()));
    }

    TEST_F(MainWindowDialogsTest, TheProfileButtonWithoutAMouseOnlySaysSo)
    {
        OpenFrame();
        ASSERT_TRUE(RunQueuedTasks());
        bool boxShown = false;
        bool listShown = true;
        step->Queue([&] {
            HWND box = FindWindowW(nullptr, L"MessageBox");
            boxShown = box != nullptr;
            listShown = FindWindowW(nullptr, ProfileDlg::kWindowName) != nullptr;
            if (box)
                PostMessageW(box, WM_CLOSE, IDOK, 0);
        });
        EXPECT_EQ(m_dialog->OnMessage(45, 2, 0, 0), 0);
        EXPECT_TRUE(boxShown);
        EXPECT_FALSE(listShown);
    }

    TEST_F(MainWindowDialogsTest, TheProfileButtonOpensTheListAboveItAndAChoiceBecomesCurrent)
    {
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        m_dialog->profileButton->SetRect(CRect(1230, 750, 1380, 776));
        CRect listRect;
        step->Queue([&] {
            HWND list = FindWindowW(nullptr, ProfileDlg::kWindowName);
            ASSERT_NE(list, nullptr);
            RECT bounds {};
            GetWindowRect(list, &bounds);
            listRect = bounds;
            UpdateWindow(list);
            Click(list, CPoint(75, 10 + 36 + 18));
        });
        EXPECT_EQ(m_dialog->OnMessage(45, 2, 0, 0), 1);
        EXPECT_EQ(listRect, CRect(1230, 540, 1380, 745)) << "as wide as the button, ending 5 pixels above it";
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_profile == 2; }));
        EXPECT_EQ(databasetest::ActiveProfile(m_database), 2);
        EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"Profile 2"));
    }

    // A name the rule of names refuses is kept from the profile, and the rule is told once the list has gone, in the
    // language shown, as a refused macro name is.
    TEST_F(MainWindowDialogsTest, ANameTheRuleRefusesIsToldOnceTheListHasGone)
    {
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(RunQueuedTasks());
        m_dialog->profileButton->SetRect(CRect(1230, 750, 1380, 776));
        for (const int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            bool listOpen = false;
            NoticeWatcher boxes(CUIMessageBox::kWindowName, NoticeAnswer::Ok,
                [&](const CString&) { listOpen = FindWindowW(nullptr, ProfileDlg::kWindowName) != nullptr; });
            InTheOpenList([](HWND list) { RenameListRow(list, 1, L"   "); });
            EXPECT_EQ(boxes.Texts(), std::vector<CString> { GetLanguageString(L"LAN", ProfileNames::NameRuleId) });
            EXPECT_FALSE(listOpen) << "told while the list was open";
            const std::vector<ProfileRow> rows = databasetest::Profiles(m_database);
            ASSERT_GE(rows.size(), 2u);
            EXPECT_EQ(rows[1].name, CString(L"Profile 2"));
        }
        EXPECT_EQ(GetLanguageString(L"LAN", ProfileNames::NameRuleId).Left(4), CString(L"\u914d\u7f6e\u540d\u79f0"))
            << "the rule was told in Chinese";
        CurrentLcid = 1033;
    }

    // A rename the database refuses while another program holds it is told each time it is tried, once the list has
    // gone: every try must learn that the profile kept its name.
    TEST_F(MainWindowDialogsTest, ARenameTheDatabaseRefusesIsToldEachTime)
    {
        constexpr int kBusyWaitMs = 300;
        constexpr int kNotWrittenTextId = 472;
        const CString sentence = GetLanguageString(L"LAN", kNotWrittenTextId);
        const CString notWritten = sentence.Left(sentence.Find(L"%1"));
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(RunQueuedTasks());
        m_dialog->profileButton->SetRect(CRect(1230, 750, 1380, 776));
        for (const int attempt : { 1, 2 }) {
            SCOPED_TRACE(attempt);
            NoticeWatcher notices;
            // Held once the list has read the profiles.
            std::optional<HeldDatabase> held;
            InTheOpenList([&](HWND list) {
                held.emplace(m_database.m_path);
                ASSERT_TRUE(held->Holding());
                m_database.m_db.SetBusyTimeout(kBusyWaitMs);
                RenameListRow(list, 1, L"AIM");
            });
            held.reset();
            m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
            EXPECT_TRUE(PumpUntil([&] {
                const std::vector<CString> told = notices.Texts();
                return std::any_of(
                    told.begin(), told.end(), [&](const CString& text) { return text.Find(notWritten) == 0; });
            })) << "the refusal is told";
            const std::vector<ProfileRow> rows = databasetest::Profiles(m_database);
            ASSERT_GE(rows.size(), 2u);
            EXPECT_EQ(rows[1].name, CString(L"Profile 2"));
        }
    }

    // A rename waits for another program's hold with the windows answering all the while.
    TEST_F(MainWindowDialogsTest, ARenameWaitsForAHoldWithTheWindowAnswering)
    {
        constexpr std::chrono::milliseconds kBusyWait { 1000 };
        constexpr std::chrono::milliseconds kAnswerWithin { 100 };
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(RunQueuedTasks());
        m_dialog->profileButton->SetRect(CRect(1230, 750, 1380, 776));
        NoticeWatcher notices;
        std::optional<HeldDatabase> held;
        std::optional<AnswerProbe> probe;
        InTheOpenList([&](HWND list) {
            held.emplace(m_database.m_path);
            ASSERT_TRUE(held->Holding());
            m_database.m_db.SetBusyTimeout(static_cast<int>(kBusyWait.count()));
            probe.emplace(Window());
            RenameListRow(list, 1, L"AIM");
            probe->Stop();
        });
        held.reset();
        m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
        ASSERT_TRUE(probe);
        EXPECT_TRUE(probe->AnsweredThroughout(kBusyWait, kAnswerWithin));
        EXPECT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); })) << "the refusal is told";
        const std::vector<ProfileRow> rows = databasetest::Profiles(m_database);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[1].name, CString(L"Profile 2"));
    }

    // Renames in the list choose no profile and write nothing to the mouse, however the list then closes; the
    // button takes the new name of the current profile.
    TEST_F(MainWindowDialogsTest, ARenameInTheListOnlyRenames)
    {
        const auto mouse = PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(RunQueuedTasks());
        ASSERT_EQ(m_dialog->m_profile, 1);
        m_dialog->profileButton->SetRect(CRect(1230, 750, 1380, 776));
        const size_t sent = SentCommands(*mouse).size();
        struct Rename {
            int row;
            const wchar_t* keys;
        };
        InTheOpenList([](HWND list) {
            // The current profile, then the second.
            for (const Rename& rename : { Rename { 0, L"MAIN" }, Rename { 1, L"AIM" } })
                RenameListRow(list, rename.row, rename.keys);
        });
        // What the list told the window as it closed is handled, and what that queued has run.
        Settle();
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(m_dialog->m_profile, 1);
        EXPECT_EQ(databasetest::ActiveProfile(m_database), 1);
        EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"main"));
        EXPECT_EQ(SentCommands(*mouse).size(), sent) << "nothing is written to the mouse";
        std::vector<ProfileRow*> rows;
        EXPECT_TRUE(m_database.ListProfiles(rows).Found());
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0]->name, CString(L"main"));
        EXPECT_EQ(rows[1]->name, CString(L"aim"));
        FreeRows(rows);
    }

}
}
