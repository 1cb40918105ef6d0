// The main window's control notifications, window messages and device events.
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/FrameWindowFixture.h"
#include "app/window/tests/NoticeWatcher.h"

#include "app/device/sim/ControlServer.h"
#include "app/device/sim/DeviceRegistry.h"
#include "app/device/sim/control/ControlClient.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/shell/Dbt.h"
#include "platform/shell/tests/FakePrograms.h"
#include "platform/window/Messages.h"
#include "ui/controls/MEdit.h"

#include <cstddef>
#include <functional>
#include <future>
#include <string>

namespace windowtest {
namespace {

    using Ids = std::vector<UINT>;

    // Adds nothing to the base fixture but a suite name of its own. Its tests call OnMessage
    // directly with a control id, a notification code and a wParam, so a handler runs within the
    // call; only what it hands to the worker has to be waited for.
    class DispatchTest : public FrameWindowTest { };

    TEST_F(DispatchTest, StartsOnTheHomeTabWithoutTheStrip)
    {
        PlugWired();
        OpenFrame();
        // The first read is done by the worker, not within OpenFrame, so the window is pumped
        // until it has finished. A check made sooner could still see the window before the mouse
        // was read.
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        EXPECT_EQ(m_dialog->m_current_tab, 1);
        EXPECT_EQ(VisibleOf({ 31, 47, 48, 44, 45, 46, 43, 49, 50, 56, 57, 58 }), (Ids { 49, 56 }))
            << "the linked mouse is chosen in the device list";
        EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 51));
    }

    // Each notification in the order a user would make them, with what its handler changes.
    TEST_F(DispatchTest, EveryNotificationReachesItsHandler)
    {
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // Puts a script in the place of xdg-open that records its first argument, so the web site
        // case can read which address was passed on. It is declared before the table because a
        // check captures it by reference.
        testing_support::FakePrograms programs;
        // Written aside and renamed: the test reads the file as soon as it exists.
        programs.Add("xdg-open",
            "echo \"$1\" > \"" + programs.PathOf("opening") + "\" && /bin/mv \"" + programs.PathOf("opening") + "\" \""
                + programs.PathOf("opened") + "\"");
        // The three addresses differ, so a handler that took the wrong member would show in the
        // recorded file. The link case expects the first of them.
        m_dialog->m_website_url = L"https://example.com/home";
        m_dialog->m_feedback_url = L"https://example.com/feedback";
        m_dialog->m_qa_url = L"https://example.com/qa";
        // The ids whose visibility the frame cases compare. 55 is in the list although it is
        // expected only while the software settings are shown, so the other cases also prove that
        // it is gone.
        const Ids frame = { 31, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 55 };
        struct Case {
            const char* name;
            UINT id;
            UINT code;
            WPARAM wParam;
            LRESULT result;
            std::function<void()> check;
        };
        // The cases share one window and build on each other: restore needs the maximise before
        // it, and the tab that brings the frame back needs the settings shown before it. A case
        // put in, moved or taken out changes the starting state of those that follow.
        const Case cases[] = {
            { "a model chosen in the device list brings the strip back with the key tab", 56, 2, 0, 0,
                [&] {
                    EXPECT_EQ(VisibleOf(frame), (Ids { 31, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48 }));
                    // The index in the strip and m_current_tab are different numbers. Index 1 is
                    // tab 2 here, and further down 0 gives 1, 2 gives 3 and 3 gives 4, but 5 gives
                    // 7, so adding one does not hold for the whole strip.
                    EXPECT_EQ(Frame().tabs->GetSelectItem(), 1);
                    EXPECT_EQ(m_dialog->m_current_tab, 2);
                    EXPECT_TRUE(Visible(50));
                    EXPECT_FALSE(Visible(49));
                    EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 51));
                } },
            { "a tab switch by index", 48, 2, 2, 1, [&] { EXPECT_EQ(m_dialog->m_current_tab, 3); } },
            { "the tab strip's other codes switch too", 48, 8, 5, 1, [&] { EXPECT_EQ(m_dialog->m_current_tab, 7); } },
            { "the settings button shows the software settings over the window", 40, 2, 0, 1,
                [&] {
                    // 55 appears and 40, 41 and 43 go together with the strip, while 38, 39 and 44
                    // to 46 stay. The return value alone would not tell this apart from a tab
                    // switch, which gives 1 as well.
                    EXPECT_EQ(VisibleOf(frame), (Ids { 38, 39, 44, 45, 46, 55 }));
                } },
            { "a tab brings the frame back", 48, 2, 3, 1,
                [&] {
                    EXPECT_EQ(VisibleOf(frame), (Ids { 38, 39, 40, 41, 43, 44, 45, 46 }));
                    EXPECT_EQ(m_dialog->m_current_tab, 4);
                } },
            { "the home tab hides the strip", 48, 2, 0, 1,
                [&] {
                    EXPECT_EQ(VisibleOf(frame), (Ids { 38, 39, 40, 41 }));
                    EXPECT_EQ(m_dialog->m_current_tab, 1);
                } },
            { "a press of a frame button is no click", 38, 1, 0, 0, [&] { EXPECT_TRUE(Frame().exitCodes.empty()); } },
            { "the slider code from a frame button", 41, 8, 0, 0, [&] { EXPECT_FALSE(IsZoomed(Window())); } },
            { "maximise", 41, 2, 0, 1, [&] { EXPECT_TRUE(IsZoomed(Window())); } },
            { "restore", 41, 2, 0, 1, [&] { EXPECT_FALSE(IsZoomed(Window())); } },
            { "minimise", 39, 2, 0, 1, [&] { EXPECT_TRUE(IsIconic(Window())); } },
            { "the update check is queued", 273, 2, 0, 1,
                [&] {
                    // The tests' configuration names no update location: the check fails at once and says why,
                    // that no https server was asked.
                    ASSERT_TRUE(PumpUntil([&] { return !Frame().updateMessages.empty(); }));
                    // Read only after the pump has seen a message, since OnMessage returns 1 once
                    // the check is queued and not when it has ended. The expected text is two
                    // language strings joined by a line break: the failure, then its reason.
                    EXPECT_EQ(Frame().updateMessages[0].text,
                        GetLanguageString(L"LAN", 980) + L"\n" + GetLanguageString(L"LAN", 735));
                } },
            { "the web site link", 286, 2, 0, 1,
                [&] {
                    // An ASSERT inside a check leaves only the lambda. If the file never comes, it
                    // is not read, but the loop still goes on to the next case.
                    ASSERT_TRUE(programs.WaitForFile(programs.PathOf("opened")));
                    // The line break at the end comes from echo in the script and is no part of
                    // the address.
                    EXPECT_EQ(programs.ReadFile(programs.PathOf("opened")), "https://example.com/home\n");
                } },
            { "the pointer settings button of a page that is not built", 146, 2, 0, 0, [] {} },
            { "an id no handler takes", 1234, 2, 0, 0, [] {} },
            { "a page whose handlers are not built", 113, 2, 0, 0, [] {} },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            // EXPECT and not ASSERT, so that the check runs even when the result differs: later
            // cases need the state this one leaves, and some checks also wait for work the call
            // has begun.
            EXPECT_EQ(m_dialog->OnMessage(test.id, test.code, test.wParam, 0), test.result);
            test.check();
        }
    }

    // A box that holds no number (emptied, or of no digit) shows again the number it showed before it was typed in.
    TEST_F(DispatchTest, LeavingANumberEditPutsItIntoItsRange)
    {
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        struct Case {
            UINT id;
            UINT code;
            const wchar_t* before;
            const wchar_t* typed;
            const wchar_t* shown;
        };
        // Code 29 ends an edit. Too large a number is cut to the limit, so 300 and 256 both become
        // 255, and 17 stays as it is. The text -4 is not raised to a lower limit but gives way to
        // the earlier 8, just as an empty box or an x gives way to the earlier 20.
        const Case cases[] = {
            { 99, 29, L"8", L"300", L"255" }, { 99, 29, L"8", L"17", L"17" }, { 99, 29, L"8", L"-4", L"8" },
            { 102, 29, L"20", L"", L"20" }, { 102, 29, L"20", L"x", L"20" }, { 102, 29, L"20", L"256", L"255" },
            { 102, 26, L"20", L"", L"" }, // only the end of the edit clamps
        };
        for (const Case& test : cases) {
            // The cast is unchecked, so each id in the table must belong to an MEdit.
            auto* edit = static_cast<DUI::MEdit*>(m_dialog->GetControl(test.id));
            edit->SetTitle(test.before);
            // The order is that of a user: the old number is in the box when the focus comes, and
            // the new text follows. With the focus set after the typed text, the box would have
            // had no earlier number on show when the edit began.
            edit->SetControlFocus(1);
            edit->SetTitle(test.typed);
            EXPECT_EQ(m_dialog->OnMessage(test.id, test.code, 0, 0), 1);
            EXPECT_EQ(edit->GetTitle(), CString(test.shown)) << test.id << " " << test.typed;
            // The focus is taken away again because several cases use the same box; each one must
            // gain it anew after its own starting number has been set.
            edit->SetControlFocus(0);
        }
    }

    // Hidden to the notification area where the desktop has one (TrayItemTest); here it has none.
    TEST_F(DispatchTest, TheCloseButtonMinimisesOrEndsAsTheExitModeSaysWithoutANotificationArea)
    {
        OpenFrame();
        ShowWindow(Window(), SW_SHOW);
        // A precondition: with an icon present the close button would take the other way, and the
        // checks for a minimised window would not fit.
        ASSERT_FALSE(m_dialog->HasTrayIcon());
        WriteSettingString(L"exit_mode", L"1");
        {
            // The watcher answers the box that the first press brings up and keeps its text. It
            // lives only for the two presses that minimise, so its list holds nothing from the
            // exit further down.
            NoticeWatcher answerer(CUIMessageBox::kWindowName);
            EXPECT_EQ(m_dialog->OnMessage(38, 2, 0, 0), 1);
            EXPECT_TRUE(IsIconic(Window())) << "minimised: hidden without an icon it could not come back";
            // Without the restore the window would still be minimised from the first press, and
            // the check after the second would pass even if that press did nothing.
            ShowWindow(Window(), SW_RESTORE);
            EXPECT_EQ(m_dialog->OnMessage(38, 2, 0, 0), 1);
            EXPECT_TRUE(IsIconic(Window()));
            EXPECT_EQ(answerer.Texts(), (std::vector<CString> { GetLanguageString(L"LAN", 589) })) << "said once";
        }
        EXPECT_TRUE(Frame().exitCodes.empty());
        EXPECT_TRUE(m_dialog->IsRunning());

        // The same window stays open while the mode changes, so this also shows that a new mode
        // takes effect without a restart.
        WriteSettingString(L"exit_mode", L"0");
        EXPECT_EQ(m_dialog->OnMessage(38, 2, 0, 0), 1);
        // The fixture records the exit code instead of ending the process, which is why the test
        // can go on and look at the worker and the icon afterwards.
        EXPECT_EQ(Frame().exitCodes, std::vector<UINT> { 0 });
        EXPECT_FALSE(Frame().workerRunningAtExit) << "the worker is stopped before the process ends";
        EXPECT_EQ(m_dialog->m_tray_icon.hIcon, nullptr) << "the icon is removed";
    }

    class WindowMessageTest : public FrameWindowTest { };

    TEST_F(WindowMessageTest, PrivateMessagesAndCommandsReachTheirHandlers)
    {
        PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ClearCapturedLog();
        struct Case {
            const char* name;
            UINT message;
            WPARAM wParam;
            LPARAM lParam;
            LRESULT result;
            bool visibleAfter;
            // A running total over all cases, not the exits of one case: it stays 0 up to the exit
            // message, is 1 after it and 2 after the menu command. A new case that exits raises
            // the number in every case below it.
            size_t exits;
        };
        const Case cases[] = {
            { "a click on the icon restores the window", 1690, 109, WM_LBUTTONDOWN, 0, true, 0 },
            { "a double click too", 1690, 109, WM_LBUTTONDBLCLK, 0, true, 0 },
            { "a download's progress does nothing", 1690, 0, 40, 0, false, 0 },
            { "the end of a click does nothing", 1690, 109, WM_LBUTTONUP, 0, false, 0 },
            { "another code with the exit message", 1691, 0, 5, 0, false, 0 },
            { "another command", WM_COMMAND, 101, 0, 0, false, 0 },
            { "a device change of another kind", WM_DEVICECHANGE, 0x0007, 0, 0, false, 0 },
            { "the exit message", 1691, 0, 610, 0, false, 1 },
            { "the notification-area menu's exit", WM_COMMAND, 100, 0, 0, false, 2 },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            // Hidden anew for each case, so that a visible window afterwards is the work of this
            // message and not left over from the case before.
            ShowWindow(Window(), SW_HIDE);
            EXPECT_EQ(SendMessageW(Window(), test.message, test.wParam, test.lParam), test.result);
            EXPECT_EQ(IsWindowVisible(Window()) != 0, test.visibleAfter);
            EXPECT_EQ(Frame().exitCodes.size(), test.exits);
        }
        EXPECT_EQ(Frame().exitCodes, (std::vector<UINT> { 0, 0 }));
        EXPECT_FALSE(Frame().workerRunningAtExit);
    }

    // Closes the About window from inside its modal loop, noting whether the main window was disabled.
    struct AboutCloser {
        static inline HWND about = nullptr;
        static inline bool ownerDisabled = false;
        static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message != WM_APP)
                return DefWindowProcW(window, message, wParam, lParam);
            about = FindWindowW(nullptr, L"About Window");
            // For an owned pop-up window GetParent gives the owner, here the main window. The test
            // for null comes first, so a missing About window counts as an owner that was not
            // disabled.
            ownerDisabled = about && !IsWindowEnabled(GetParent(about));
            if (about)
                PostMessageW(about, WM_CLOSE, 0, 0);
            return 0;
        }
    };

    TEST_F(WindowMessageTest, TheAboutCommandShowsTheAboutWindowModally)
    {
        OpenFrame();
        WNDCLASSW closerClass {};
        closerClass.lpfnWndProc = AboutCloser::Procedure;
        closerClass.lpszClassName = L"AboutCloser";
        RegisterClassW(&closerClass);
        HWND closer = CreateWindowExW(0, L"AboutCloser", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(closer, nullptr);
        // Queued before the command: only the About window's own loop can dispatch it.
        PostMessageW(closer, WM_APP, 0, 0);
        // SendMessageW returns only when the About window's loop has ended, so the static members
        // are filled in by the next line.
        EXPECT_EQ(SendMessageW(Window(), WM_COMMAND, DeviceMainDlg::ID_ABOUT, 0), 0);
        ASSERT_NE(AboutCloser::about, nullptr);
        EXPECT_TRUE(AboutCloser::ownerDisabled);
        EXPECT_FALSE(IsWindow(AboutCloser::about)) << "destroyed when its loop ends";
        EXPECT_TRUE(IsWindowEnabled(Window()));
        DestroyWindow(closer);
    }

    TEST_F(WindowMessageTest, AChosenProfileBecomesActiveAndIsWrittenToTheMouse)
    {
        auto mouse = PlugWired();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // The tasks queued at the start are run to their end first; commands they still had to
        // send would otherwise be counted as part of the profile's write.
        ASSERT_TRUE(RunQueuedTasks());
        ClearCapturedLog();
        // Counted before the action: the worker may take its task at once.
        const size_t sentBefore = SentCommands(*mouse).size();
        // Action 0 chooses the profile given in lParam. The member, the database and the button
        // are checked without pumping because they change within the call; the write to the mouse
        // is queued and needs RunQueuedTasks.
        EXPECT_EQ(SendMessageW(Window(), DeviceMainDlg::WM_PROFILEACTION, 0, 3), 1);
        EXPECT_EQ(m_dialog->m_profile, 3);
        EXPECT_EQ(databasetest::ActiveProfile(m_database), 3);
        EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"Profile 3"));
        ASSERT_TRUE(RunQueuedTasks());
        const std::vector<int> sent = SentCommands(*mouse);
        // Takes only the commands sent since the count. Had 12 been sent before, the range would
        // begin at the thirteenth. The order of the codes is compared too, not just their
        // presence.
        EXPECT_EQ(std::vector<int>(sent.begin() + static_cast<std::ptrdiff_t>(sentBefore), sent.end()),
            (std::vector<int> { 0x09, 0x03, 0x04, 0x02, 0x06, 0x07 }))
            << "the whole profile goes to the mouse, its keys first (this window has no light rows)";
        // The message returns 1 for this action as well, so the result does not show whether a
        // profile was chosen. Only the profile staying at 3, although 2 was asked for, does.
        EXPECT_EQ(SendMessageW(Window(), DeviceMainDlg::WM_PROFILEACTION, 9, 2), 1) << "an unknown action";
        EXPECT_EQ(m_dialog->m_profile, 3);
    }

    TEST_F(WindowMessageTest, AChangeOfTheDeviceClosesTheMessageBoxAndHidesTheDropDowns)
    {
        OpenFrame();
        DUI::MDialog messageBox;
        DUI::MDialog dropDown;
        DUI::MDialog other;
        ASSERT_NE(messageBox.Create(Window(), L"MessageBox", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 200, 100)), nullptr);
        ASSERT_NE(dropDown.Create(Window(), L"ComboWnd", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 200, 100)), nullptr);
        ASSERT_NE(other.Create(Window(), L"Other", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 200, 100)), nullptr);
        // The handle is kept apart from the dialog object, so the wait below can still ask about
        // this very window once it has closed.
        HWND messageBoxWindow = messageBox.GetSafeHwnd();
        m_dialog->CloseTransientWindows();
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(messageBoxWindow); })) << "asked to close with IDCANCEL";
        EXPECT_TRUE(IsWindow(dropDown.GetSafeHwnd()));
        EXPECT_FALSE(IsWindowVisible(dropDown.GetSafeHwnd())) << "only hidden";
        EXPECT_TRUE(IsWindowVisible(other.GetSafeHwnd()));
        // These two outlive the call, so the test destroys their windows itself before the dialog
        // objects go out of scope.
        dropDown.DestroyWindow();
        other.DestroyWindow();
    }

    class DeviceEventTest : public FrameWindowTest {
    protected:
        // A device-change notice as the desktop delivers it, for an interface of a plugged device.
        static std::vector<std::byte> Broadcast(const std::wstring& name)
        {
            // The header up to the name, then the name and its terminator: a name of 10 characters
            // takes 11 WCHARs after the offset. The vector starts out zeroed, so fields not set
            // below are 0.
            std::vector<std::byte> block(
                offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(WCHAR));
            auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(block.data());
            broadcast->dbcc_size = static_cast<DWORD>(block.size());
            broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
            broadcast->dbcc_classguid = GUID_DEVINTERFACE_HID;
            std::copy(name.begin(), name.end(), broadcast->dbcc_name);
            broadcast->dbcc_name[name.size()] = 0;
            return block;
        }

        // The ids are passed separately from the device, so a case can give a real, present path
        // under a foreign vendor and product. The number selects both the interface in the name
        // and the device path.
        static std::wstring NameOf(const hidsim::Device& device, std::uint16_t vid, std::uint16_t pid, int number)
        {
            return platform::DeviceInterfaceName({ vid, pid, number, device.Path(number) });
        }

        std::vector<TaskCode> TakeQueued()
        {
            std::vector<TaskCode> tasks;
            // TryPop gives an empty optional when nothing is left, which ends the loop. Items
            // without a task code are taken out too but not reported. The worker must be stopped,
            // or it could take items first.
            while (std::optional<WorkItem> item = m_dialog->m_task_queue.TryPop()) {
                if (item->task)
                    tasks.push_back(*item->task);
            }
            return tasks;
        }
    };

    TEST_F(DeviceEventTest, ArrivalsAndRemovalsOfTheCommandInterfacesQueueARefresh)
    {
        auto wired = PlugWired();
        auto receiver = PlugReceiver();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // Without the worker the queue keeps what the notices put there.
        ASSERT_TRUE(m_dialog->StopWorker(DeviceMainDlg::kWorkerStopMs));
        // The result is dropped on purpose: whatever the start left in the queue must not count
        // towards the first case.
        TakeQueued();
        using Tasks = std::vector<TaskCode>;
        const Tasks arrived { TaskCode::DeviceArrived };
        const Tasks removed { TaskCode::DeviceRemoved };
        struct Case {
            const char* name;
            WPARAM event;
            std::wstring interfaceName;
            bool devicesPresent;
            Tasks queued;
            int arrivalsPending = 0;
        };
        // On both devices only interface 2 queues a refresh; 0 and 3 do not. A removal also needs
        // a device present or an arrival pending: with neither nothing is queued, while one
        // pending arrival is enough to queue DeviceRemoved.
        const Case cases[] = {
            { "the receiver's command interface", DBT_DEVICEARRIVAL, NameOf(*receiver, kVid, kReceiverPid, 2), true,
                arrived },
            { "the wired mouse's command interface", DBT_DEVICEARRIVAL, NameOf(*wired, kVid, kWiredPid, 2), true,
                arrived },
            { "the pointer interface of the same receiver", DBT_DEVICEARRIVAL, NameOf(*receiver, kVid, kReceiverPid, 0),
                true, {} },
            { "the bootloader interface", DBT_DEVICEARRIVAL, NameOf(*wired, kVid, kWiredPid, 3), true, {} },
            { "a device of no configured model", DBT_DEVICEARRIVAL, NameOf(*wired, 0x046D, 0xC077, 2), true, {} },
            { "an interface that is gone", DBT_DEVICEARRIVAL,
                platform::DeviceInterfaceName({ kVid, kWiredPid, 2, "/dev/hidraw999" }), true, {} },
            { "the removal of a command interface", DBT_DEVICEREMOVECOMPLETE, NameOf(*wired, kVid, kWiredPid, 2), true,
                removed },
            { "the removal of another interface", DBT_DEVICEREMOVECOMPLETE, NameOf(*wired, kVid, kWiredPid, 0), true,
                {} },
            { "a removal while no device is present", DBT_DEVICEREMOVECOMPLETE,
                NameOf(*receiver, kVid, kReceiverPid, 2), false, {} },
            { "a removal while an arrival is yet to find the device", DBT_DEVICEREMOVECOMPLETE,
                NameOf(*receiver, kVid, kReceiverPid, 2), false, removed, 1 },
            { "another event", 0x8001, NameOf(*receiver, kVid, kReceiverPid, 2), true, {} },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            // Both members are set for each case, so none inherits them from the one before; with
            // the worker stopped, no task changes them in between.
            m_dialog->m_devices_present = test.devicesPresent;
            m_dialog->m_arrivals_pending = test.arrivalsPending;
            // Held in a local until SendMessageW has returned, because lParam carries only the
            // address of the block.
            std::vector<std::byte> block = Broadcast(test.interfaceName);
            EXPECT_EQ(SendMessageW(Window(), WM_DEVICECHANGE, test.event, reinterpret_cast<LPARAM>(block.data())), 0);
            EXPECT_EQ(TakeQueued(), test.queued);
        }
        EXPECT_TRUE(LogContains("UpdateUSBDevice path: \\\\?\\HID#VID_1209&PID_0002&MI_02#/DEV/HIDRAW"));
        // A device change may come with lParam 0; it must be answered without reading a name and
        // without queuing a task.
        EXPECT_EQ(SendMessageW(Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), 0) << "no notice block";
        EXPECT_TRUE(TakeQueued().empty());
    }

    // The control socket plugs and unplugs as a person does: the window hears of it as the desktop tells of a
    // real device, and refreshes.
    TEST_F(DeviceEventTest, TheControlSocketsPlugAndUnplugReachTheWindowAsDeviceNotices)
    {
        // Declared before the server, which is built on it, and so destroyed after it.
        hidsim::DeviceRegistry devices;
        devices.Add(
            "wired", std::make_shared<hidsim::WiredMouse>(kVid, kWiredPid, hidsim::MouseInfo { .deviceId = "M001" }));
        devices.PlugAsLeft();
        hidsim::ControlServer server(devices);
        const std::string socket = m_home.Path() + "/control.sock";
        std::string error;
        ASSERT_TRUE(server.Start(socket, error)) << error;
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        const Ids home = { 49, 56, 57, 58 };
        ASSERT_EQ(VisibleOf(home), (Ids { 49, 56 }));

        // The window's thread serves the notices while the request waits for its answer.
        auto send = [&socket](const char* request) {
            // The async policy is needed: a deferred request would not start until get(), wait_for
            // would never report it ready, and the pump would wait in vain. The socket path is
            // captured by reference and must outlive the request.
            return std::async(
                std::launch::async, [&socket, request] { return hidsim::ControlClient(socket).Send(request); });
        };
        auto unplugged = send("unplug wired");
        ASSERT_TRUE(
            PumpUntil([&] { return unplugged.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_TRUE(unplugged.get().ok);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_FALSE(m_dialog->m_devices_present);
        EXPECT_EQ(VisibleOf(home), (Ids { 49, 57, 58 }));

        auto plugged = send("plug wired");
        ASSERT_TRUE(PumpUntil([&] { return plugged.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        EXPECT_TRUE(plugged.get().ok);
        // The answer to the request does not mean that the window has found the mouse yet. The
        // online flag is awaited first, then the tasks still queued, before the page is compared.
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_device_online.load(); }));
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(VisibleOf(home), (Ids { 49, 56 }));
        EXPECT_TRUE(hidsim::Bus::Instance().Violations().empty());
    }

    TEST_F(DeviceEventTest, UnplugAndReplugOfTheSimulatedMouseUpdateTheHomePage)
    {
        struct Case {
            const char* name;
            bool wireless;
            int stateText;
        };
        for (const Case& test : { Case { "wired", false, 51 }, Case { "receiver", true, 52 } }) {
            SCOPED_TRACE(test.name);
            std::shared_ptr<hidsim::Device> mouse;
            if (test.wireless)
                mouse = PlugReceiver();
            else
                mouse = PlugWired();
            OpenFrame();
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
            const Ids home = { 31, 47, 48, 49, 56, 57, 58 };
            EXPECT_EQ(VisibleOf(home), (Ids { 49, 56 }));
            // The user is on the key page when the mouse goes.
            m_dialog->OnMessage(56, 2, 0, 0);
            ASSERT_TRUE(RunQueuedTasks());
            // Cleared after the start's tasks have run, so that the count of two below covers just
            // the removal and the arrival.
            ClearCapturedLog();

            hidsim::Bus::Instance().Unplug(*mouse);
            ASSERT_TRUE(PumpUntil([this] { return !m_dialog->m_devices_present; }));
            ASSERT_TRUE(RunQueuedTasks());
            EXPECT_EQ(VisibleOf(home), (Ids { 49, 57, 58 })) << "the no-device message instead of the list";
            EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 50));
            // The notification from control 56 had moved the window to tab 2, so 1 here proves the
            // return to the home tab.
            EXPECT_EQ(m_dialog->m_current_tab, 1);
            EXPECT_FALSE(m_dialog->m_device_online);

            hidsim::Bus::Instance().Plug(mouse);
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_device_online.load(); }));
            ASSERT_TRUE(RunQueuedTasks());
            EXPECT_EQ(VisibleOf(home), (Ids { 49, 56 }));
            EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", test.stateText));
            EXPECT_EQ(Frame().deviceList->GetSelectDevice(), test.wireless ? kWirelessModel : kWiredModel);
            EXPECT_EQ(CountLog("EnumerateDevice Start"), 2u) << "one refresh for the removal, one for the arrival";
            EXPECT_TRUE(hidsim::Bus::Instance().Violations().empty());
            // The window closes before the mouse is unplugged, so it does not react to this last
            // removal. The handles are released and the bus emptied, so the next turn opens its
            // window with only its own device.
            Close();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
            hidsim::Bus::Instance().Unplug(*mouse);
        }
    }

}
}
