/*
 * Drives the main window and its worker thread against simulated mice and receivers, then checks
 * what was sent, stored and shown. A typical test plugs a device, opens the window and waits for
 * m_first_read_done. The worker runs the queued tasks on its own thread, while the test's thread
 * is the window's thread and has to pump messages for the widgets to change. Results are read from
 * the commands the device received, the database rows, and the dialog's fields and widget titles.
 * The bus, the language and the device name outlive a single window, so a test that sets a write
 * hook, CurrentLcid or the name puts it back.
 */
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/MainWindowFixture.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/SensorTable.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/files/FileSystem.h"
#include "platform/window/InputContext.h"
#include "platform/window/tests/HelperThread.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace windowtest {
namespace {

    using hidsim::MouseInfo;

    // Command codes as they stand in the second byte of a written report: the write hooks below
    // look for them in data[1].
    constexpr int kInfoRequest = 0x10;
    constexpr int kPrepareRead = 0x11;
    constexpr int kFirmwareRead = 0x20;
    // Order matters as much as content, because the expected lists are compared with the sent
    // commands element by element.
    const std::vector<int> kSettingReads = { 0x12, 0x13, 0x14, 0x15, 0x16, 0x17 };

    // Takes the first list by value, so appending changes a copy and kSettingReads can be passed
    // again and again.
    std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    class StartUpTest : public MainWindowTest { };

    TEST_F(StartUpTest, AFreshWindowHoldsItsStartValues)
    {
        // A second dialog over the fixture's objects, constructed but not opened, so no worker or
        // device has changed its fields yet.
        DeviceMainDlg fresh(m_hid, m_database);
        EXPECT_EQ(fresh.m_remote_fw_version, CString(L"130")) << "until a firmware check has run";
        EXPECT_TRUE(fresh.m_remote_sw_version.IsEmpty());
        EXPECT_EQ(fresh.m_image_list.GetImageCount(), 0);
        EXPECT_EQ(fresh.m_current_tab, 1);
        EXPECT_EQ(fresh.m_profile, 1);
        EXPECT_EQ(fresh.m_light_mode, 3);
        EXPECT_FALSE(fresh.MacroKeysPending());
    }

    TEST_F(StartUpTest, FirstReadFillsTheDatabaseWithFourDefaultProfilesAndTheMouseSettings)
    {
        auto mouse = PlugWired();
        Open();
        // The worker makes the read on its own thread, so the test pumps until the flag is set;
        // the checks below would otherwise race with it.
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));

        EXPECT_EQ(ReadDeviceType(), kWiredModel) << "the selected model is stored";
        EXPECT_EQ(m_dialog->m_device_attr, CString(L"VX1"));
        EXPECT_TRUE(std::filesystem::exists(platform::ToUtf8((GetDataFolder() + L"db/VX1_data1.db").GetString())));
        std::vector<ProfileRow*> profiles;
        ASSERT_TRUE(m_database.ListProfiles(profiles).Found());
        // The count is asserted, not just expected, because the loop below indexes four rows.
        ASSERT_EQ(static_cast<int>(profiles.size()), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(profiles[i]->name, CString((L"Profile " + std::to_wstring(i + 1)).c_str()));
        FreeRows(profiles);
        EXPECT_EQ(databasetest::ActiveProfile(m_database), 1);
        EXPECT_EQ(m_dialog->m_profile, 1);
        // The model file's defaults, then what the mouse reported, in profile 1; the model's alone elsewhere.
        EXPECT_EQ(Config(L"dpi_group0_value"), CString(L"800"));
        EXPECT_EQ(Config(L"report_rate"), CString(L"1")) << "the mouse's 1000 Hz";
        // Profile 2 only has to own a row; its value comes from the model file and is not pinned
        // here.
        EXPECT_NE(Config(L"report_rate", 2), CString(L"<missing>"));
        // The whole exchange is 0x10, 0x11, then 0x12 to 0x17. A wired mouse gets no
        // kFirmwareRead, unlike the receiver in RemovalAndArrivalFollowTheBus.
        EXPECT_EQ(SentCommands(*mouse), Concat({ kInfoRequest, kPrepareRead }, kSettingReads));
        EXPECT_TRUE(m_dialog->m_devices_present);
        EXPECT_TRUE(m_dialog->m_device_online);
        EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"Profile 1"));
        EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 51));
        // A fresh dialog holds 130 here, so the empty string shows that the start value has been
        // replaced.
        EXPECT_TRUE(m_dialog->m_remote_fw_version.IsEmpty()) << "the tests' configuration names no firmware location";
        EXPECT_EQ(ReadSettingInt(L"showDPITips"), 0);
        EXPECT_EQ(m_dialog->m_show_dpi_tips, 0) << "a missing option starts the save notices off";
        EXPECT_EQ(m_dialog->m_show_save_wait, 0);
    }

    TEST_F(StartUpTest, WithoutADeviceTheWorkerIdlesAndTheWindowSaysSo)
    {
        Open();
        // With no device m_first_read_done stays 0 and cannot be waited for, so the test waits for
        // the queued tasks to finish instead.
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_FALSE(m_dialog->m_devices_present);
        EXPECT_EQ(m_dialog->m_first_read_done, 0);
        EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 50));
        // Idle: the worker waits for a task, so nothing touches the bus.
        const auto events = hidsim::Bus::Instance().Events().size();
        // Gives a worker that polls time to add an event. The count is compared with the one
        // before the pause, not with zero, since opening the window may itself have used the bus.
        Sleep(30);
        EXPECT_EQ(hidsim::Bus::Instance().Events().size(), events);
    }

    TEST_F(StartUpTest, TheWindowTakesKeysWithoutAnInputMethod)
    {
        Open();
        HWND window = m_dialog->GetSafeHwnd();
        EXPECT_EQ(ImmGetContext(window), nullptr) << "the window dropped its input context";
        // ImmAssociateContext returns the context the window had before the call, so null confirms
        // that none was attached.
        EXPECT_EQ(ImmAssociateContext(window, nullptr), nullptr);
    }

    TEST_F(StartUpTest, TheNotificationAreaTipHoldsAtMost127CharactersOfTheDeviceName)
    {
        // Longer than the tip can hold: szTip has room for 128 characters including the
        // terminator, which leaves 127 for the name.
        const std::wstring name(200, L'V');
        // Set before Open, because the tip and the window property checked below are made from the
        // name while the window opens.
        DUI::Manager::SetDeviceName(name.c_str());
        Open();
        EXPECT_EQ(std::wstring(m_dialog->m_tray_icon.szTip), name.substr(0, 127));
        EXPECT_EQ(m_dialog->m_tray_icon.uID, DeviceMainDlg::kTrayIconId);
        EXPECT_EQ(m_dialog->m_tray_icon.uCallbackMessage, DeviceMainDlg::WM_TRAYNOTIFY);
        // The property is looked up under all 200 characters: only the tip is cut, and a shortened
        // property name would not be found.
        EXPECT_NE(GetPropW(m_dialog->GetSafeHwnd(), name.c_str()), nullptr) << "the mark a second start looks for";
        Close();
        // The name is set through a static call and is not tied to this window, so the usual one
        // is put back for the tests that follow.
        DUI::Manager::SetDeviceName(L"Vextor Mouse");
    }

    TEST_F(StartUpTest, ProfileNamesAreShownInTheCurrentLanguage)
    {
        PlugWired();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        struct Case {
            int language;
            const wchar_t* stored;
            const wchar_t* shown;
        };
        // 1033 is US English and 2052 simplified Chinese. The number shown comes from the stored
        // name and not from the active profile: the third case stores a 3 in profile 1 and shows
        // Profile 3. A default name is recognised in either language and without its space, as in
        // Profile2, while a name of the user's own is shown unchanged.
        const Case cases[] = {
            { 1033, L"Profile 1", L"Profile 1" },
            { 2052, L"Profile 1", L"配置 1" },
            { 1033, L"配置 3", L"Profile 3" },
            { 2052, L"Profile2", L"配置 2" },
            { 2052, L"My Profile", L"My Profile" },
        };
        for (const Case& test : cases) {
            CurrentLcid = test.language;
            // The row is changed behind the window's back, so ShowProfileName has to be called for
            // the title to follow.
            EXPECT_TRUE(m_database.RenameProfile(m_dialog->m_profile, test.stored));
            m_dialog->ShowProfileName();
            EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(test.shown)) << test.language;
        }
        // The language is global, and other tests expect English titles.
        CurrentLcid = 1033;
    }

    class DispatcherTest : public MainWindowTest {
    protected:
        // Tells whether an interface with this path is still listed, which lets a hook wait until
        // an unplug has taken effect.
        static bool OnTheBus(const std::string& path)
        {
            auto& bus = hidsim::Bus::Instance();
            // Zero for vendor and product matches every device, as in hidapi.
            hid_device_info* list = bus.Enumerate(0, 0);
            bool found = false;
            for (const hid_device_info* info = list; info && !found; info = info->next)
                found = info->path && path == info->path;
            // The list is released only after the loop, since info points into it; the result is a
            // plain bool and keeps nothing of it.
            bus.FreeEnumeration(list);
            return found;
        }
    };

    // Each task code with what the worker sends and stores for it once the first read has been made.
    TEST_F(DispatcherTest, TasksSendTheirCommandsAndStoreTheirRows)
    {
        auto mouse = PlugWired();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        struct Case {
            TaskCode task;
            std::vector<int> commands;
        };
        const Case cases[] = {
            { TaskCode::FirstRead, {} }, // done once
            { TaskCode::ReadAgain, {} }, // the settings of a type are read once per run
            { TaskCode::ResponseTimeChanged, {} }, { TaskCode::NoAction15, {} }, { TaskCode::NoAction16, {} },
            { TaskCode::NoAction21, {} }, { TaskCode::NoAction25, {} },
            { TaskCode::DeviceArrived, { kInfoRequest } }, // enumeration reads the information block again
        };
        for (const Case& test : cases) {
            // The device's record still holds the commands of the first read, so its length is
            // noted and that many entries are cut off below.
            const size_t before = SentCommands(*mouse).size();
            m_dialog->QueueTask(test.task);
            // The queue is drained after each task, so whatever was sent belongs to this case and
            // not to the next one.
            ASSERT_TRUE(RunQueuedTasks());
            std::vector<int> sent = SentCommands(*mouse);
            sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
            EXPECT_EQ(sent, test.commands) << static_cast<int>(test.task);
        }
        EXPECT_TRUE(m_dialog->m_devices_present);
    }

    // A send of stored settings queued again while the first still waits takes its place: it reads the rows as it
    // runs, so the stages go out once after the keys, or before them too when the worker had taken the first.
    TEST_F(DispatcherTest, TasksRunInTheOrderQueuedAndASendQueuedAgainReplacesTheOneWaiting)
    {
        auto mouse = PlugWired();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // Drops the lines logged during start-up, so that a match below can only come from the
        // three tasks queued here.
        ClearCapturedLog();
        const size_t before = SentCommands(*mouse).size();
        for (TaskCode code : { TaskCode::WriteDpiStages, TaskCode::WriteKeys, TaskCode::WriteDpiStages })
            m_dialog->QueueTask(code);
        ASSERT_TRUE(RunQueuedTasks());
        std::vector<std::string> unhandled;
        for (const std::string& line : CapturedLog()) {
            if (line.find("has no handler") != std::string::npos)
                unhandled.push_back(line);
        }
        EXPECT_TRUE(unhandled.empty());
        std::vector<int> sent = SentCommands(*mouse);
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        // 0x03 writes the stages and 0x09 the keys. If the worker takes the first stages task
        // before the second is queued, 0x03, 0x09, 0x03 goes out; if it is still waiting it is
        // replaced, and 0x09, 0x03 remains. Timing decides between the two, so both are accepted.
        EXPECT_TRUE(sent == (std::vector<int> { 0x03, 0x09, 0x03 }) || sent == (std::vector<int> { 0x09, 0x03 }))
            << "the keys once, the stages last";
    }

    TEST_F(DispatcherTest, RemovalAndArrivalFollowTheBus)
    {
        auto mouse = PlugWired();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // No task is queued by the test: the bus's own notice of the unplug has to lead to the
        // removal task.
        hidsim::Bus::Instance().Unplug(*mouse);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_FALSE(m_dialog->m_devices_present);
        EXPECT_FALSE(m_dialog->m_device_online);
        EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 50));

        // A different model comes back, so the selection has to move from the wired type to the
        // wireless one and the new type gets a full first read.
        auto receiver = PlugReceiver();
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_TRUE(m_dialog->m_devices_present);
        EXPECT_EQ(m_dialog->m_current_device_type, kWirelessModel) << "the only model present is selected";
        EXPECT_EQ(m_dialog->m_device_attr, CString(L"VX2"));
        EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 52));
        // The same eight commands as for the wired mouse, followed by the receiver's firmware
        // read, 0x20.
        EXPECT_EQ(
            SentCommands(*receiver), Concat(Concat({ kInfoRequest, kPrepareRead }, kSettingReads), { kFirmwareRead }));
        EXPECT_EQ(m_dialog->m_fw_version, CString(L"123"));
        // The version information after the read keeps the mouse's own version; the receiver's release shows on
        // the row below.
        EXPECT_EQ(m_dialog->firmwareText->GetTitle(), GetLanguageString(L"LAN", 551) + L": 1.23");
        EXPECT_TRUE(hidsim::Bus::Instance().Violations().empty());
    }

    // The mouse goes while the arrival task identifies it, before the refresh has told the window of any
    // device: the removal is acted on, and nothing of the mouse is kept or read again.
    TEST_F(DispatcherTest, AMousePulledDuringItsArrivalIsNotKeptAsPresent)
    {
        // Opened on an empty bus, so the plug below is handled by an arrival task and not by the
        // start-up read.
        Open();
        ASSERT_TRUE(RunQueuedTasks());
        ASSERT_FALSE(m_dialog->m_devices_present);
        // Built here and plugged further down, because the write hook must be in place before the
        // arrival task sends its first request.
        auto mouse = std::make_shared<hidsim::WiredMouse>(kVid, kWiredPid, MouseInfo { .deviceId = "M001" });
        // The removal is told from a thread of its own, as the desktop's device monitor tells it: told from
        // inside the worker's exchange, the worker would wait for the window's thread while holding the
        // device manager, which that thread may be waiting for to check another interface of the plug.
        struct DeviceMonitor {
            // Started from the write hook, so it stays empty if the information request is never
            // written.
            std::optional<testing_support::HelperThread> thread;
            std::atomic<bool> told = false;
            // Also runs when a failed assertion leaves the test early. It pumps messages until the
            // unplug has returned, since that call may be waiting for this thread, and only then
            // ends the helper thread.
            ~DeviceMonitor()
            {
                if (!thread)
                    return;
                PumpUntil([this] { return told.load(); });
                thread.reset();
            }
        } monitor;
        std::atomic<bool> pulled = false;
        hidsim::Bus::Instance().SetWriteHook([&](const std::string& written, const hidsim::Bytes& data) {
            // The size check comes first because data[1] is read next. The exchange comes last, so
            // only an information request sets the flag, and a second one finds it set and passes
            // through.
            if (data.size() <= 1 || data[1] != kInfoRequest || pulled.exchange(true))
                return;
            monitor.thread.emplace("unplugs the mouse", [&] {
                hidsim::Bus::Instance().Unplug(*mouse);
                // Set after Unplug returns, so told means that the removal has been announced in
                // full and not merely begun.
                monitor.told = true;
            });
            // The worker goes on only once the mouse is off the bus.
            while (OnTheBus(written))
                std::this_thread::yield();
        });
        hidsim::Bus::Instance().Plug(mouse);
        // Kept because the handle count is asked for by path once the mouse has gone.
        const std::string path = mouse->Path(hidsim::kVendorInterface);
        ASSERT_TRUE(PumpUntil([&] { return pulled.load() && monitor.told.load(); }));
        ASSERT_TRUE(RunQueuedTasks());
        // The removal was queued while the arrival ran: it runs after it.
        ASSERT_TRUE(RunQueuedTasks());
        // The hook holds references to locals of this test and must not outlive them.
        hidsim::Bus::Instance().SetWriteHook(nullptr);
        EXPECT_FALSE(m_dialog->m_devices_present);
        EXPECT_FALSE(m_dialog->m_device_online);
        EXPECT_TRUE(m_hid.GetRecords().empty());
        // The handle opened to identify the mouse has to be closed again even though the arrival
        // was cut short.
        EXPECT_EQ(hidsim::Bus::Instance().OpenHandles(path), 0);
        EXPECT_EQ(m_dialog->m_arrivals_pending, 0);
        EXPECT_EQ(m_dialog->stateText->GetTitle(), GetLanguageString(L"LAN", 50));
        EXPECT_TRUE(hidsim::Bus::Instance().Violations().empty());
    }

    // Idle with devices present, nothing reads them but their readers, which wait; a notification still
    // reaches the window at once.
    TEST_F(DispatcherTest, IdleWithDevicesNothingPollsThem)
    {
        PlugReceiver();
        auto mouse = PlugWired();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // The first read sets its flag while other tasks may still be queued; they are finished
        // here so that their reads are not counted below.
        ASSERT_TRUE(RunQueuedTasks());
        const int reads = hidsim::Bus::Instance().Count(hidsim::Event::Kind::Read);
        Sleep(50);
        EXPECT_EQ(hidsim::Bus::Instance().Count(hidsim::Event::Kind::Read), reads);
        // The arguments are the current stage and the number of stages, so dpi_index becomes 3.
        mouse->NotifyDpiStage(3, 5);
        EXPECT_TRUE(PumpUntil([this] { return Config(L"dpi_index") == L"3"; }));
    }

    // The parameter is the sensor id that the simulated mouse reports.
    class ReadingTest : public MainWindowTest, public ::testing::WithParamInterface<int> { };

    TEST_P(ReadingTest, EverySettingIsReadWithTheSensorsScale)
    {
        const int sensor = GetParam();
        MouseInfo info;
        info.sensorId = static_cast<std::uint8_t>(sensor);
        // This capability value is what m_report_rate_level is expected to turn into level 6.
        info.rateCapability = 0x20;
        auto mouse = PlugWired(info);
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // The expected limits come from the sensor table and not from literals, so one test body
        // serves all the ids.
        const SensorLimits& limits = LookupSensor(sensor);
        EXPECT_EQ(m_dialog->m_sensor_id, sensor);
        EXPECT_EQ(m_dialog->m_dpi_step, limits.dpiStep);
        EXPECT_EQ(m_dialog->m_dpi_max, limits.dpiMax);
        EXPECT_EQ(m_dialog->m_report_rate_level, 6);
        // The slider is waited for because it changes on the window's thread, which can lag behind
        // the flag set by the worker.
        ASSERT_TRUE(
            PumpUntil([this, &limits] { return m_dialog->m_dpi_slider->GetMaxProgress() == limits.sliderMax; }));
        // The slider's ends name the range the stages are held to.
        EXPECT_EQ(m_dialog->m_dpi_slider->GetMinimumLabel(), CString(std::to_wstring(limits.dpiStep).c_str()));
        EXPECT_EQ(m_dialog->m_dpi_slider->GetMaximumLabel(), CString(std::to_wstring(limits.dpiMax).c_str()));
        // One step above the maximum must come back as the maximum.
        EXPECT_EQ(SnapTypedDpi(sensor, limits.dpiMax + limits.dpiStep), limits.dpiMax);

        // One raw code for each of the six stages, matching the mouse's reported stages. They are
        // widely spread, so that a sensor with a low maximum has stages beyond its range.
        const int codes[] = { 15, 31, 47, 63, 127, 255 };
        for (int stage = 0; stage < 6; ++stage) {
            CString key;
            key.Format(L"dpi_group%d_value", stage);
            const int dpi = SensorCodeToDpi(sensor, codes[stage]);
            // A stage is stored only from 50 DPI up to the sensor's maximum. Outside that range
            // the row must merely differ from the converted value, since what it holds is the
            // model's own default.
            if (dpi >= 50 && dpi <= limits.dpiMax) {
                EXPECT_EQ(Config(key), CString(std::to_wstring(dpi).c_str())) << stage;
            } else {
                EXPECT_NE(Config(key), CString(std::to_wstring(dpi).c_str()))
                    << stage << ": beyond the sensor, not taken";
            }
        }
        EXPECT_EQ(Config(L"dpi_count"), CString(L"5"));
        // Colours are stored as decimal text, so 0xFF0000 is expected as 16711680.
        EXPECT_EQ(Config(L"dpi_group1_rgb"), CString(std::to_wstring(0xFF0000).c_str()));
        EXPECT_EQ(Config(L"report_rate"), CString(L"1"));
        EXPECT_EQ(Config(L"report_rate_wireless"), CString(L"1"));
        EXPECT_EQ(Config(L"liftoff_height"), CString(L"1"));
        // 53 is 32 + 16 + 4 + 1 and 57 is 32 + 16 + 8 + 1: the mouse's 8 is set, the profile's 4
        // is gone, and the remaining bits stay.
        EXPECT_EQ(Config(L"sensor_flag"), CString(L"57")) << "the mouse's bit 8 over the profile's other bits of 53";
        EXPECT_EQ(m_dialog->m_light_mode, 1) << "the mouse's lighting mode";
    }

    // Runs the whole reading test once for each id; an id added to the sensor table is covered
    // only when it is listed here too.
    INSTANTIATE_TEST_SUITE_P(SensorTable, ReadingTest, ::testing::Values(17, 4, 5, 18, 37, 38, 49, 53, 16, 99));

    class NotificationTest : public MainWindowTest { };

    TEST_F(NotificationTest, LinkAndStageReportsReachRowsAndWidgetsOnTheWindowThread)
    {
        auto receiver = PlugReceiver();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // The test's thread opened the window and pumps its messages, so its id is the one the
        // widget calls must show.
        const DWORD uiThread = GetCurrentThreadId();

        // Only the radio link goes; the receiver stays on the bus. The window still shows the same
        // text as with no device at all.
        receiver->SetLinked(false);
        ASSERT_TRUE(PumpUntil([this] { return !m_dialog->m_device_online; }));
        // A separate wait, because the flag may change before the window's thread has updated the
        // text.
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->stateText->GetTitle() == GetLanguageString(L"LAN", 50); }));

        receiver->SetLinked(true);
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_device_online.load(); }));
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->stateText->GetTitle() == GetLanguageString(L"LAN", 52); }));

        receiver->NotifyDpiStage(2, 4);
        ASSERT_TRUE(PumpUntil([this] { return Config(L"dpi_index") == L"2"; }));
        EXPECT_EQ(Config(L"dpi_count"), CString(L"4"));
        // Stages count from 0, so the reported stage 2 takes its DPI from dpi_group2_value.
        const int dpi = std::stoi(std::wstring(Config(L"dpi_group2_value").GetString()));
        ASSERT_TRUE(PumpUntil([this, dpi] {
            // The slider's position is a sensor code and not a DPI value, so the stored DPI is
            // converted back before comparing.
            return m_dialog->m_dpi_slider->GetProgress() == DpiToSensorCode(m_dialog->m_sensor_id, dpi);
        }));
        for (RecordingText* text : { m_dialog->stateText, m_dialog->profileButton, m_dialog->firmwareText }) {
            for (DWORD thread : text->Threads())
                EXPECT_EQ(thread, uiThread) << "every widget call runs on the window's thread";
        }
        // Without this, the loop above would pass on a widget that had never been called.
        EXPECT_FALSE(m_dialog->stateText->Threads().empty());
    }

    TEST_F(NotificationTest, UnplugInTheMiddleOfAReadEndsTheReadCleanly)
    {
        auto mouse = PlugWired();
        // It goes without answering.
        mouse->SetFaults({ .unansweredCommand = 0x13 });
        // Counts the 0x13 requests seen by the hook, so that the mouse is unplugged at the first
        // one only.
        int reads = 0;
        hidsim::Bus::Instance().SetWriteHook([&](const std::string&, const hidsim::Bytes& data) {
            // The mouse goes while its DPI stages are being read.
            if (data.size() > 1 && data[1] == 0x13 && reads++ == 0)
                hidsim::Bus::Instance().Unplug(*mouse);
        });
        Open();
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(m_dialog->m_first_read_done, 0) << "a read that was not whole is made again when the mouse is back";
        // The first-read test finds 800 here, the value a mouse that answers reports; 400 shows
        // that nothing was stored from the unanswered request.
        EXPECT_EQ(Config(L"dpi_group0_value"), CString(L"400")) << "the model's default stays";
        EXPECT_EQ(Config(L"report_rate"), CString(L"1")) << "the reads before the unplug were stored";
        hidsim::Bus::Instance().SetWriteHook(nullptr);
        // Queued by hand, so a removal task is certain to run after the broken read, whenever the
        // bus's own notice was handled.
        m_dialog->QueueTask(TaskCode::DeviceRemoved);
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_FALSE(m_dialog->m_devices_present);
        EXPECT_TRUE(hidsim::Bus::Instance().Violations().empty());
    }

    class ShutdownTest : public MainWindowTest { };

    TEST_F(ShutdownTest, StopEndsTheTaskInProgressEarly)
    {
        PlugWired();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        // The arrival task waits a second before it looks at the bus; the stop ends that wait at once.
        m_dialog->SetTaskPause([this](DWORD milliseconds) {
            // Stretches the pause sixty times, so one second becomes a minute. Finishing within
            // the five seconds allowed below is then possible only if the stop cuts the pause
            // short.
            return m_dialog->m_task_queue.SleepUnlessStopped(std::chrono::milliseconds(milliseconds * 60));
        });
        m_dialog->QueueTask(TaskCode::DeviceArrived);
        // An empty queue means that the worker has taken the arrival task, not that it has
        // finished it, so the stop meets a task in progress.
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_task_queue.Empty(); }));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(m_dialog->StopWorker(DeviceMainDlg::kWorkerStopMs));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(m_dialog->IsRunning());
        // Closing has to work with the worker already stopped.
        Close();
    }

}
}
