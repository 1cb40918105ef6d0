// The version checks, the application update and the firmware update of the main window, against an HTTPS
// server of the test's own and the simulated mouse.
#include "app/device/update/tests/TestArchive.h"
#include "app/dialogs/UpdateTipDlg.h"
#include "app/window/UpdateTextIds.h"
#include "app/window/tests/MainWindowFixture.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/files/PathFunctions.h"
#include "platform/inet/tests/LocalHttpsServer.h"
#include "platform/shell/tests/FakeFileManager.h"
#include "platform/window/HandOver.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MProgress.h"
#include "ui/core/ControlCodes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

namespace windowtest {
namespace {

    namespace fs = std::filesystem;
    using testing_support::HttpsReply;
    using testing_support::LocalHttpsServer;
    using testing_support::SilentListener;
    using updatetest::TestEntry;

    constexpr UINT kOk = 1;
    constexpr UINT kCancel = 2;
    constexpr int kQuestion = 4;
    constexpr int kNotice = 0;
    // The stall bound of the tests' transfers, and the connect bound of those that wait for a handshake never
    // answered.
    constexpr DWORD kBoundMs = 500;
    // The connect bound of the others: a loaded machine's handshake may take longer than the short bound.
    constexpr DWORD kConnectBoundMs = 20000;
    // The reasons a download's failure gives.
    constexpr int kServerStoppedId = 733;
    // The text has one place, filled with the status the server answered, such as 404.
    constexpr int kNotOfferedId = 734;
    // The text has two places: the folder that could not be used, then the system's reason for it.
    constexpr int kNotSavedId = 737;
    // Told alone, without a headline saying that the download failed, because the package did
    // arrive.
    constexpr int kNoFirmwareInPackageId = 983;

    // One state of the update notice: its status text and the position of its bar, or -1 where the
    // notice has no bar. The defaulted comparison lets a test compare the whole sequence with one
    // assertion.
    struct NoticeStep {
        CString status;
        int bar;
        bool operator==(const NoticeStep&) const = default;
    };

    // GoogleTest finds this by its name and argument type and uses it to print a step when a
    // comparison fails, in place of the raw bytes of the object.
    void PrintTo(const NoticeStep& step, std::ostream* out)
    {
        *out << '"' << platform::ToUtf8(step.status.GetString()) << "\" " << step.bar;
    }

    std::string Utf8(const CString& text) { return platform::ToUtf8(text.GetString()); }

    // What a person is told of a package that was not downloaded: what failed, and why.
    CString NotDownloaded(int headlineId, int reasonId, const CString& first = {}, const CString& second = {})
    {
        // The headline and the reason stand on separate lines, and tests that care only for the
        // headline cut the text at that line break. Places that the reason's text does not have
        // may be left out by the caller.
        return GetLanguageString(L"LAN", headlineId) + L"\n"
            + FillPlaces(GetLanguageString(L"LAN", reasonId), first, second);
    }

    // A label that keeps every title it was given, in their order.
    class TitleRecordingText : public RecordingText {
    public:
        using RecordingText::RecordingText;
        // Records before passing the title on, and records repeated titles as well, so a test sees
        // how often the line was written and not just how it changed. A null title is kept as an
        // empty one.
        void SetControlTitle(const wchar_t* title) override
        {
            titles.push_back(title ? title : L"");
            RecordingText::SetControlTitle(title);
        }
        std::vector<CString> titles;
    };

    // The main window with the update texts and button, whose questions the test answers and whose notice
    // steps it records as the notice shows them.
    class UpdateMainDlg : public TestMainDlg {
    public:
        using TestMainDlg::TestMainDlg;

        // Each control is kept twice: in a typed member for the test to read, and in the dialog's
        // own member that the update code writes to. Leaving out the second assignment would leave
        // the dialog without that control.
        void InitUI(CRect client) override
        {
            TestMainDlg::InitUI(client);
            appVersionText = AddText(241);
            fwUpdateText = AddText(243);
            appUpdateText = AddText(244);
            // Made by hand because AddText would give a plain recording label. It therefore has to
            // be added to the paint manager here as well.
            swUpdateText = new TitleRecordingText(this, 272, CRect(0, 0, 200, 20), L"", 1);
            m_paintManager.AddControl(1, swUpdateText);
            m_app_version_text = appVersionText;
            m_fw_update_text = fwUpdateText;
            m_app_update_text = appUpdateText;
            m_sw_update_text = swUpdateText;
            m_fw_update_button
                = static_cast<DUI::MControlFont*>(CreateControl(L"MButton", 245, CRect(0, 0, 80, 30), L"", 1, 0));
            m_app_update_button
                = static_cast<DUI::MControlFont*>(CreateControl(L"MButton", 246, CRect(0, 0, 80, 30), L"", 1, 0));
        }

        LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // Counted before the base class handles the notice, so a notice that itself opens a
            // question or runs an update is already in the count. Settle compares this count to
            // learn whether a round led to anything.
            if (message == WM_UPDATECHECKED)
                ++notices;
            return TestMainDlg::OnWindowMessage(message, wParam, lParam);
        }

        int notices = 0;
        std::vector<NoticeStep> steps;
        RecordingText* appVersionText = nullptr;
        RecordingText* fwUpdateText = nullptr;
        RecordingText* appUpdateText = nullptr;
        TitleRecordingText* swUpdateText = nullptr;

    protected:
        // Lets the dialog show the step first and then reads the status and the bar back from the
        // notice. The recorded steps are thus what the notice shows, not the arguments of this
        // call.
        void ShowUpgradeProgress(int textId, int percent) override
        {
            DeviceMainDlg::ShowUpgradeProgress(textId, percent);
            // The progress may be reported from a worker, while the controls belong to the
            // window's thread. The record is made there too, so steps is not written from two
            // threads.
            OnUiThread([this] {
                if (!m_update_tip_dlg)
                    return;
                auto* bar = static_cast<DUI::MProgress*>(m_update_tip_dlg->GetControl(UpdateTipDlg::kProgressId));
                steps.push_back({ m_update_tip_dlg->StatusText(), bar ? bar->GetProgress() : -1 });
            });
        }
    };

    std::string ReadBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Bytes that count up from 3 and wrap after 255: byte 0 is 3, byte 252 is 255 and byte 253 is
    // 0. Neighbouring blocks differ, so a block written to the wrong place shows in a comparison.
    hidsim::Bytes ImageOf(size_t length)
    {
        hidsim::Bytes image(length);
        std::iota(image.begin(), image.end(), std::uint8_t { 3 });
        return image;
    }

    // What the mouse holds after an update, as whole blocks of 16 bytes with the rest filled with
    // 0xFF. An image of 200 bytes becomes 208, (200 + 15) / 16 being 13 blocks; one of 480 bytes
    // is already 30 blocks and stays as it is.
    hidsim::Bytes Padded(hidsim::Bytes image)
    {
        image.resize((image.size() + 15) / 16 * 16, 0xFF);
        return image;
    }

    // The fixture serves versions and packages from its own HTTPS server and points the
    // configuration at it. A test serves its answers, opens the window with OpenUpdating, then
    // starts a task and waits with Settle before it looks at messages, files or the mouse.
    class UpdateTest : public MainWindowTest {
    protected:
        void OpenUpdating()
        {
            // The typed pointer is taken before ownership moves to m_dialog, which keeps the
            // window. m_window is valid for as long as m_dialog holds that window.
            auto dialog = std::make_unique<UpdateMainDlg>(m_hid, m_database);
            m_window = dialog.get();
            m_dialog = std::move(dialog);
            // A task's pause moves the simulated bus's clock forward instead of sleeping, so
            // device waits cost no real time. The false it returns once the queue is asked to stop
            // tells the task to give up its wait.
            m_dialog->SetTaskPause([this](DWORD milliseconds) {
                hidsim::Bus::Instance().Advance(milliseconds);
                return !m_dialog->m_task_queue.StopRequested();
            });
            // The bounds are set before the window is created, because the first device read leads
            // to a version check without the test asking for one.
            m_dialog->m_download.SetTimeouts(kConnectBoundMs, kBoundMs);
            m_dialog->m_firmware_download.SetTimeouts(kConnectBoundMs, kBoundMs);
            m_dialog->m_version_check.SetTimeouts(kConnectBoundMs, kBoundMs);
            ASSERT_NE(m_dialog->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
        }

        // Runs the task and whatever it leads to, the notices it posts handled.
        bool Run(TaskCode task)
        {
            // Returns false when the work did not come to rest, so callers assert on the result
            // before they look at its effects.
            m_dialog->QueueTask(task);
            return Settle();
        }

        // Until a round of tasks and update jobs handled no notice: a notice may queue the next task, a job's
        // end the next task.
        bool Settle()
        {
            // Five rounds are enough for the chains used here: a check posts its result, the
            // accepted offer starts a download, and its end posts another notice. Work that still
            // produces notices after that is reported as a failure to settle instead of being
            // waited for without end.
            for (int round = 0; round < 5; ++round) {
                const int notices = m_window->notices;
                if (!RunQueuedTasks()
                    || !PumpUntil([this] { return m_dialog->m_update_jobs.Idle() && m_dialog->m_firmware_jobs.Idle(); })
                    || !RunQueuedTasks())
                    return false;
                MSG message;
                // Dispatching is what delivers the posted notices to the window, and so what
                // raises the count compared below. The loop has to come after the jobs are idle,
                // or a notice posted late would go unseen.
                while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
                if (m_window->notices == notices)
                    return true;
            }
            return false;
        }

        // A firmware package holding these entries, served where the update asks for version 124.
        void ServeFirmwarePackage(const std::vector<TestEntry>& entries)
        {
            // The same file is written again on each call, and its bytes are read into the reply
            // at once, so a test may serve several packages in turn.
            const std::string path = m_home.Path() + "/package.zip";
            ASSERT_TRUE(updatetest::WriteTestArchive(path, entries));
            // The doubled slashes are part of the path the update asks for. The server matches the
            // path as it stands, so they must not be tidied.
            m_server.Serve("/fw//mouse//firmware-124.zip", { 200, ReadBytes(path) });
        }

        // The default name carries the version the tests offer. An entry under another version's
        // name, such as firmware-125.bin, is not taken as the image of update 124.
        static TestEntry Image(const hidsim::Bytes& bytes, const std::string& name = "firmware-124.bin")
        {
            return TestEntry(name, std::string(bytes.begin(), bytes.end()));
        }

        // The data folder's path ends in a slash, so the name is appended directly. It is worked
        // out on each call and follows a change of XDG_DATA_HOME.
        std::string TempFolder() const { return Utf8(GetDataFolder()) + "temp"; }

        // Names files and folders alike, at all depths, relative to the download folder and
        // sorted, because a directory is read in no fixed order. A missing folder counts as an
        // empty one.
        std::vector<std::string> TempFiles() const
        {
            std::vector<std::string> names;
            if (fs::exists(TempFolder())) {
                for (const auto& item : fs::recursive_directory_iterator(TempFolder()))
                    names.push_back(fs::relative(item.path(), TempFolder()).string());
            }
            std::sort(names.begin(), names.end());
            return names;
        }

        // The server comes first because the next two members take its certificate file and its
        // addresses in their initializers. Members are destroyed in reverse order, so it also
        // outlives both.
        LocalHttpsServer m_server;
        // Adds the test server's certificate to those accepted. A server with a certificate of its
        // own that is not named here is refused, which one of the tests below relies on.
        ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
        // Taken while the program-wide offline copy is in place, and given up before the server
        // goes.
        TestConfigFolder m_config { m_server.Url("/app/"), m_server.Url("/fw") };
        UpdateMainDlg* m_window = nullptr;
    };

    // Every test of the program reads a copy of the configuration without the shipped update locations.
    TEST_F(MainWindowTest, TestsNeverAskTheShippedUpdateLocations)
    {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
        // First makes sure that the files beside the program do hold the shipped locations.
        // Without them the empty locations found below would prove nothing about the copy.
        ASSERT_NE(ReadBytes(program / "config.xml").find("https://www.example.com/"), std::string::npos);
        ASSERT_NE(ReadBytes(program / "device" / "VX1.xml").find("https://www.example.com/"), std::string::npos);
        auto receiver = PlugReceiver();
        Open();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        EXPECT_TRUE(m_dialog->m_upgrade_url.IsEmpty());
        EXPECT_TRUE(m_dialog->m_firmware_url.IsEmpty());
        // A check with no version to compare might be skipped for that reason alone. A version
        // that is present leaves the empty location as the cause of the silence.
        EXPECT_FALSE(m_dialog->m_fw_version.IsEmpty()) << "the check after the read had a version to compare";
        EXPECT_FALSE(LogContains("version check of")) << "without a firmware location nothing is asked";
    }

    TEST_F(UpdateTest, AfterAReadTheVersionInformationGivesTheWiredFirmwareVersionTheCheckCompares)
    {
        // The release number's hexadecimal digits are read as the version's digits, without
        // leading zeros: 0x0123 gives "123". It is shown as its first character, a dot and at most
        // its last two, so "123" reads 1.23 and "1" reads 1.1.
        struct Case {
            const char* what;
            bool wired;
            std::uint16_t release;
            const wchar_t* firmwareLine;
            const wchar_t* appLine;
            const wchar_t* version;
        };
        const Case cases[] = {
            { "wired", true, 0x0123, L"Firmware version: v1.23", L"Software version", L"123" },
            { "one digit", true, 0x0001, L"Firmware version: v1.1", L"Software version", L"1" },
            // A receiver's release shows on the row below; its mouse's version came with the read and stays.
            { "receiver", false, 0x0145, L"Firmware version: 1.23", L"Firmware version: v1.45", L"123" },
        };
        // Version 0 is newer than none of the versions in the table, so the check after the read
        // offers nothing and no question interrupts the test.
        m_server.Serve("/fw/mouse/version", { 200, "0" });
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            std::shared_ptr<hidsim::VendorDevice> device;
            if (test.wired)
                device = std::make_shared<hidsim::WiredMouse>(
                    kVid, kWiredPid, hidsim::MouseInfo { .deviceId = "M001" }, test.release);
            else
                device = std::make_shared<hidsim::Receiver>(
                    kVid, kReceiverPid, hidsim::MouseInfo { .deviceId = "M002" }, true, test.release);
            hidsim::Bus::Instance().Plug(device);
            OpenUpdating();
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
            ASSERT_TRUE(Settle());
            // For the receiver this is the mouse's own version from the read, 123, and not the
            // 0x0145 of the receiver's release number.
            EXPECT_EQ(m_dialog->m_fw_version, CString(test.version));
            EXPECT_EQ(m_dialog->firmwareText->GetTitle(), CString(test.firmwareLine));
            EXPECT_EQ(m_window->appVersionText->GetTitle(), CString(test.appLine));
            EXPECT_EQ(m_dialog->m_fw_update_button->IsEnabled(), 0) << "the check after the read found nothing newer";
            // The button of the second row is enabled for a receiver and disabled for a wired
            // mouse.
            EXPECT_EQ(m_dialog->m_app_update_button->IsEnabled() != 0, !test.wired);
            EXPECT_EQ(Utf8(test.wired ? m_window->fwUpdateText->GetTitle() : m_window->appUpdateText->GetTitle()),
                "No update available");
            // The window is closed before its device handles are dropped and the device is
            // unplugged. The next case then starts with an empty bus and finds no more than its
            // own device.
            Close();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
            hidsim::Bus::Instance().Unplug(*device);
        }
    }

    // Without an open interface the release number reads 0 and the lines are the wired mouse's.
    TEST_F(UpdateTest, TheVersionInformationWithoutADeviceShowsVersionZero)
    {
        OpenUpdating();
        ASSERT_TRUE(Settle());
        // Called directly because, with no device, no read takes place that would lead to it.
        m_dialog->ShowVersionInfo();
        EXPECT_EQ(m_dialog->m_fw_version, CString(L"0"));
        // The version "0" is both the first character and the whole of the last two, which gives
        // v0.0.
        EXPECT_EQ(m_dialog->firmwareText->GetTitle(), GetLanguageString(L"LAN", 551) + L": v0.0");
        EXPECT_TRUE(m_window->fwUpdateText->GetTitle().IsEmpty()) << "no check has run";
        EXPECT_EQ(m_window->appVersionText->GetTitle(), GetLanguageString(L"LAN", 552));
        EXPECT_TRUE(m_window->appUpdateText->GetTitle().IsEmpty());
        EXPECT_EQ(m_dialog->m_fw_update_button->IsEnabled(), 1);
        EXPECT_EQ(m_dialog->m_app_update_button->IsEnabled(), 0);
    }

    TEST_F(UpdateTest, TheSoftwareCheckShowsANewerVersionAndAsksBeforeItsDownload)
    {
        // The replies are compared with the running version, 1.0.0. A reply with another number of
        // parts, such as 1.1, is treated as newer.
        struct Case {
            const char* what;
            std::string reply;
            int state;
            const wchar_t* line;
            bool asked;
        };
        const Case cases[] = {
            { "newer", "1.0.1", DeviceMainDlg::NewerAvailable, L"New version: v1.0.1", true },
            { "equal", "1.0.0", DeviceMainDlg::NotNewer, L"No update available", false },
            { "older", "0.9.9", DeviceMainDlg::NotNewer, L"No update available", false },
            { "other number of parts", "1.1", DeviceMainDlg::NewerAvailable, L"New version: v1.1", true },
        };
        OpenUpdating();
        ASSERT_TRUE(Settle());
        // The location comes from the configuration copy, which shows that the window has read
        // that copy and not the one beside the program.
        EXPECT_EQ(m_dialog->m_upgrade_url, CString(platform::FromUtf8(m_server.Url("/app/")).c_str()));
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // The messages of the case before are dropped, so that the count below belongs to this
            // reply alone.
            m_window->updateMessages.clear();
            m_server.Serve("/app/version", { 200, test.reply });
            ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));
            EXPECT_EQ(Utf8(m_dialog->m_remote_sw_version), test.reply);
            EXPECT_EQ(m_dialog->m_sw_update_state, test.state);
            EXPECT_EQ(m_window->swUpdateText->GetTitle(), CString(test.line));
            ASSERT_EQ(m_window->updateMessages.size(), test.asked ? 1u : 0u);
            if (test.asked) {
                // The question is put on the window's thread although the check runs on the
                // worker, hence the comparison with the current thread, which is the one pumping
                // messages.
                const TestMainDlg::UpdateMessage& question = m_window->updateMessages[0];
                EXPECT_EQ(Utf8(question.text), "New version: v" + test.reply + ". Install it now?");
                EXPECT_EQ(question.caption, CString(L"Software update"));
                EXPECT_EQ(question.type, kQuestion);
                EXPECT_EQ(question.thread, GetCurrentThreadId());
            }
        }
        // Declined: nothing was downloaded.
        for (const auto& request : m_server.Requests())
            EXPECT_EQ(request.path.find("Mouse-Setup"), std::string::npos) << request.path;
        for (const DWORD thread : m_window->swUpdateText->Threads())
            EXPECT_EQ(thread, GetCurrentThreadId()) << "the text is set on the window's thread";

        // One answer is queued for the one question to come. The loop above queued none, and its
        // offers were not accepted.
        m_window->updateAnswers = { kOk };
        m_server.Serve("/app/version", { 200, "1.0.1" });
        ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));
        const auto requests = m_server.Requests();
        // The configured location ends in a slash and the request adds two more before the file's
        // name, which makes three in a row.
        EXPECT_EQ(requests.back().path, "/app///Mouse-Setup-1.0.1.zip") << "accepted: the package is asked for";
        EXPECT_EQ(requests.back().userAgent, "Vextor Mouse/1.0.0");
    }

    TEST_F(UpdateTest, AFailedCheckTheUserStartedSaysSoAndOneAfterADeviceReadStaysQuiet)
    {
        // Each reply is served for both versions, so one table covers the firmware check and the
        // software check.
        struct Case {
            const char* what;
            HttpsReply reply;
        };
        // The body would be a valid version, so it is the missing body that makes this check fail
        // and not what it says.
        HttpsReply stalled { 200, "124" };
        stalled.stallAfterHeaders = true;
        const Case cases[] = {
            { "not found", { 404, "124" } },
            { "too long", { 200, "12345678901" } },
            { "not a version", { 200, "124\n" } },
            { "body over the cap", { 200, std::string(100, '1') } },
            { "stalled after its headers", stalled },
        };
        auto mouse = PlugWired();
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            m_window->updateMessages.clear();
            m_server.Serve("/fw/mouse/version", test.reply);
            m_server.Serve("/app/version", test.reply);
            // The read of the device queues the firmware check by itself. It meets the same
            // failing reply as the checks below, but nobody asked for it.
            ASSERT_TRUE(Run(TaskCode::DeviceArrived));
            // Quiet as a person sees it: no box, and no failure on the page either.
            EXPECT_TRUE(m_window->updateMessages.empty()) << "the checks after a device read fail quietly";
            EXPECT_EQ(m_window->fwUpdateText->GetTitle(), CString()) << "the page tells no failure after a read";
            EXPECT_NE(m_window->fwUpdateText->GetTextColor().GetValue(), kCheckFailedColor);
            // The quiet failure leaves the state as if no comparison had been made, while a failed
            // check that the user started leaves CheckNotDone, as the end of the test shows.
            EXPECT_EQ(m_dialog->m_fw_update_state, DeviceMainDlg::NotCompared);
            ASSERT_TRUE(Run(TaskCode::CheckFirmwareVersion));
            ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));
            // One message for each check, in the order they were run: the firmware's first, the
            // software's second.
            ASSERT_EQ(m_window->updateMessages.size(), 2u);
            // Each with its reason: the table of reasons is EveryFailedCheckAndDownloadIsToldWithItsReason...
            for (const TestMainDlg::UpdateMessage& told : m_window->updateMessages)
                EXPECT_EQ(told.text.Left(told.text.Find(L'\n')), GetLanguageString(L"LAN", kCheckFailedTextId));
            EXPECT_EQ(m_window->updateMessages[0].caption, CString(L"Firmware version"));
            EXPECT_EQ(m_window->updateMessages[0].type, kNotice);
            EXPECT_EQ(m_window->updateMessages[1].caption, CString(L"Software update"));
            // A failed check leaves no remote version behind, so a later step cannot offer or
            // download a version taken from a bad answer.
            EXPECT_TRUE(m_dialog->m_remote_fw_version.IsEmpty());
            EXPECT_TRUE(m_dialog->m_remote_sw_version.IsEmpty());
            // The state lines tell the failure, and only that.
            EXPECT_EQ(m_window->fwUpdateText->GetTitle(), GetLanguageString(L"LAN", 586));
            EXPECT_EQ(m_window->swUpdateText->GetTitle(), GetLanguageString(L"LAN", 586));
            EXPECT_EQ(m_window->fwUpdateText->GetTextColor().GetValue(), kCheckFailedColor) << "told in red";
            EXPECT_EQ(m_window->swUpdateText->GetTextColor().GetValue(), kCheckFailedColor) << "told in red";
            m_server.Release();
        }
        EXPECT_EQ(m_dialog->m_fw_update_state, DeviceMainDlg::CheckNotDone);
        EXPECT_EQ(m_dialog->m_sw_update_state, DeviceMainDlg::CheckNotDone);
    }

    TEST_F(UpdateTest, TheFirmwareCheckComparesWithTheMousesVersionAndOffersANewerOne)
    {
        // The mouse's version is 123. The shown form takes the first character and the last two,
        // so the reply 123456789 is offered as v1.89, although the whole reply is what is compared
        // and kept.
        struct Case {
            const char* what;
            std::string reply;
            int state;
            const wchar_t* line;
            bool offered;
        };
        // The receiver reports its mouse's firmware 1.23, read as "123".
        const Case cases[] = {
            { "newer", "124", DeviceMainDlg::NewerAvailable, L"New version: v1.24", true },
            { "equal", "123", DeviceMainDlg::NotNewer, L"No update available", false },
            { "nine characters", "123456789", DeviceMainDlg::NewerAvailable, L"New version: v1.89", true },
        };
        auto mouse = PlugReceiver();
        // An older version is served before the window opens, so that the check after the first
        // read offers nothing and each later question comes from a case of the table.
        m_server.Serve("/fw/mouse/version", { 200, "100" });
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(m_dialog->m_fw_version, CString(L"123"));
        EXPECT_EQ(m_dialog->m_remote_fw_version, CString(L"100")) << "checked after the first read";
        EXPECT_EQ(m_dialog->m_fw_update_state, DeviceMainDlg::NotNewer);
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            m_window->updateMessages.clear();
            m_server.Serve("/fw/mouse/version", { 200, test.reply });
            ASSERT_TRUE(Run(TaskCode::CheckFirmwareVersion));
            EXPECT_EQ(Utf8(m_dialog->m_remote_fw_version), test.reply);
            EXPECT_EQ(m_dialog->m_fw_update_state, test.state);
            EXPECT_EQ(m_window->fwUpdateText->GetTitle(), CString(test.line));
            // The line goes back to the normal text colour after a check that succeeded, apart
            // from the red of a failed one.
            EXPECT_EQ(m_window->fwUpdateText->GetTextColor().GetValue(), m_dialog->m_text_color.GetValue());
            EXPECT_EQ(m_dialog->m_fw_update_button->IsEnabled(), test.offered ? 1 : 0);
            ASSERT_EQ(m_window->updateMessages.size(), test.offered ? 1u : 0u);
            if (test.offered) {
                // Built from the reply by the rule of the version line: "124" gives "1", a dot and
                // "24".
                EXPECT_EQ(Utf8(m_window->updateMessages[0].text),
                    "New version: v" + test.reply.substr(0, 1) + "." + test.reply.substr(test.reply.size() - 2)
                        + ". Install it now?");
                EXPECT_EQ(m_window->updateMessages[0].caption, CString(L"Firmware version"));
            }
        }
        // The offers were left unaccepted, so the mouse must not have been switched to its update
        // mode.
        EXPECT_EQ(mouse->GetBootloader().EnterCount(), 0) << "declined";
        for (const DWORD thread : m_window->fwUpdateText->Threads())
            EXPECT_EQ(thread, GetCurrentThreadId());
    }

    TEST_F(UpdateTest, ChecksEndWithinTheirBoundsAndTheTaskBehindReachesTheMouse)
    {
        using Clock = std::chrono::steady_clock;
        struct Case {
            const char* what;
            std::string url;
            DWORD connectMs;
            // Since when the check's server has been silent, once it is.
            std::function<std::optional<Clock::time_point>()> silentSince;
        };
        // Takes connections but never answers the TLS handshake, so a transfer to it ends at its
        // connect bound.
        SilentListener silent;
        HttpsReply stalled { 200, "124" };
        stalled.stallAfterHeaders = true;
        m_server.Serve("/stalled/mouse/version", stalled);
        const Case cases[] = {
            { "a handshake never answered", silent.Url("/fw"), kBoundMs,
                [&]() -> std::optional<Clock::time_point> {
                    // No time is given until a connection has arrived. The caller asks again on
                    // each pass and keeps the first time it gets.
                    if (!silent.ConnectionWaiting())
                        return std::nullopt;
                    return Clock::now();
                } },
            { "a server stalled after its headers", m_server.Url("/stalled"), kConnectBoundMs,
                [&] { return m_server.LastSendBeforeHold(); } },
        };
        auto mouse = PlugWired();
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // The location is replaced in the open window, because the configuration was read when
            // the window was made.
            m_dialog->m_firmware_url = platform::FromUtf8(test.url).c_str();
            m_dialog->m_version_check.SetTimeouts(test.connectMs, kBoundMs);
            // The commands sent so far are counted before either task is queued, so one more than
            // this marks the moment the read reached the mouse.
            const size_t sent = SentCommands(*mouse).size();
            const auto start = Clock::now();
            // The worker takes the tasks in order. The read's first command therefore cannot
            // appear before the check has ended, and its arrival serves as the check's end.
            m_dialog->QueueTask(TaskCode::CheckFirmwareVersion);
            // The device read behind the check asks the mouse for its information block.
            m_dialog->QueueTask(TaskCode::DeviceArrived);
            std::optional<Clock::time_point> silentSince;
            // The server's silence is looked for before the commands are counted in each pass. A
            // check that ends quickly still gets its starting time in the pass that ends the wait.
            ASSERT_TRUE(PumpUntil([&] {
                if (!silentSince)
                    silentSince = test.silentSince();
                return SentCommands(*mouse).size() > sent;
            }));
            const auto ended = Clock::now();
            ASSERT_TRUE(silentSince) << "the server was never asked";
            // The check waited for its bound; counted from the server's silence, which leaves out the start of the
            // transfer that a loaded machine makes slow, it took as much again at most: a bound several times too
            // long shows.
            EXPECT_GE(ended - start, std::chrono::milliseconds(kBoundMs - 50));
            // With a bound of 500 ms the check must last at least 450 ms from its start, and less
            // than 1000 ms from the moment the server fell silent.
            EXPECT_LT(ended - *silentSince, 2 * std::chrono::milliseconds(kBoundMs));
            ASSERT_TRUE(Settle());
        }
        // Only now: a release holds for every later answer of the server.
        m_server.Release();
    }

    TEST_F(UpdateTest, AnAcceptedFirmwareUpdateWritesTheImageWithItsProgressAndCleansUp)
    {
        // A receiver is used, and its mouse reports version 1.23. The 124 served below is
        // therefore newer and is offered by the check after the first read.
        auto mouse = PlugReceiver();
        // The length is a whole number of 16-byte blocks, so the image is compared without any
        // filling.
        const hidsim::Bytes image = ImageOf(480);
        ServeFirmwarePackage({ Image(image) });
        m_server.Serve("/fw/mouse/version", { 200, "124" });
        // Answered when the check after the first read offers it.
        OpenUpdating();
        // The answer can be queued only once the window exists, and it has to be there before
        // messages are pumped, because the offer comes up while the test waits for the first read.
        m_window->updateAnswers = { kOk };
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());

        EXPECT_EQ(mouse->GetBootloader().Firmware(), Padded(image));
        // The mouse has to be taken out of its update mode once, or it would not work as a mouse
        // again.
        EXPECT_EQ(mouse->GetBootloader().LeaveCount(), 1);
        EXPECT_TRUE(mouse->GetBootloader().BadBlocks().empty());
        // Downloading and unpacking take the bar to 10. The ten write steps share the remaining
        // 90, 9 for each: 19, 28 and so on up to 100. The last entry repeats 100 with another
        // text.
        std::vector<NoticeStep> expected
            = { { L"Downloading: 5%", 5 }, { L"Unpacking: 7%", 7 }, { L"Unpacking: 10%", 10 } };
        for (int percent : { 19, 28, 37, 46, 55, 64, 73, 82, 91, 100 })
            expected.push_back({ CString(L"Writing firmware: ") + std::to_wstring(percent).c_str() + L"%", percent });
        expected.push_back({ L"Finished: 100%", 100 });
        EXPECT_EQ(m_window->steps, expected);
        ASSERT_EQ(m_window->updateMessages.size(), 1u) << "the offer, and no failure";
        // The dialog's object stays after the update. The line below therefore looks for its
        // window by name to see that the notice has closed.
        ASSERT_TRUE(m_dialog->m_update_tip_dlg);
        EXPECT_EQ(FindWindowW(nullptr, UpdateTipDlg::kWindowName), nullptr) << "the notice closed";
        // The main window is disabled while the notice is open, and a missed re-enabling would
        // leave it dead to the user.
        EXPECT_TRUE(IsWindowEnabled(m_dialog->GetSafeHwnd()));
        EXPECT_TRUE(TempFiles().empty()) << "package and image are removed";
        EXPECT_NE(m_server.Requests().back().path.find("firmware-124.zip"), std::string::npos);
    }

    TEST_F(UpdateTest, AFirmwareUpdateThatFailsClosesTheNoticeAndSaysSo)
    {
        // In each case prepare sets up the failure, and enters says how often the mouse should be
        // put into update mode. told gives the expected text, and where it is empty the general
        // message of a failed update is expected.
        struct Case {
            const char* what;
            std::function<void(hidsim::VendorDevice&)> prepare;
            bool updated;
            int enters;
            // What the person is told, when not that the update failed.
            std::function<CString()> told;
        };
        auto mouse = PlugReceiver();
        const hidsim::Bytes image = ImageOf(200);
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        // The user's data folder, where it cannot be made.
        std::optional<ScopedEnvironmentVariable> dataHome;
        // The third report (the second data report) fails; the retry goes through.
        const Case cases[] = {
            { "a silent mouse",
                [&](hidsim::VendorDevice& device) {
                    ServeFirmwarePackage({ Image(image) });
                    device.GetBootloader().FailWrites(1, 2);
                    device.GetBootloader().SetSilent(true);
                },
                false, 1, {} },
            { "the package is missing",
                [&](hidsim::VendorDevice&) {
                    m_server.Serve("/fw//mouse//firmware-124.zip", { 404, "" });
                },
                false, 0, [] { return NotDownloaded(kFirmwareNotDownloadedTextId, kNotOfferedId, L"404"); } },
            { "a server that stops sending",
                [&](hidsim::VendorDevice&) {
                    HttpsReply stopping;
                    stopping.patternBytes = 1 << 20;
                    stopping.holdAfter = 2 * HttpTransfer::kReadBlock;
                    m_server.Serve("/fw//mouse//firmware-124.zip", stopping);
                },
                false, 0, [] { return NotDownloaded(kFirmwareNotDownloadedTextId, kServerStoppedId, L"1"); } },
            // The mouse was never written: no package holding no firmware it can take is told as a failed update.
            { "no image in the package",
                [&](hidsim::VendorDevice&) { ServeFirmwarePackage({ Image(image, "firmware-125.bin") }); }, false, 0,
                [] { return GetLanguageString(L"LAN", kNoFirmwareInPackageId); } },
            { "a package that is no archive",
                [&](hidsim::VendorDevice&) {
                    m_server.Serve("/fw//mouse//firmware-124.zip", { 200, std::string(image.begin(), image.end()) });
                },
                false, 0, [] { return GetLanguageString(L"LAN", kNoFirmwareInPackageId); } },
            { "an image past the block index",
                [&](hidsim::VendorDevice&) { ServeFirmwarePackage({ Image(hidsim::Bytes((1 << 20) + 1, 0x11)) }); },
                false, 0, [] { return GetLanguageString(L"LAN", kNoFirmwareInPackageId); } },
            { "no current device",
                [&](hidsim::VendorDevice&) {
                    ServeFirmwarePackage({ Image(image) });
                    m_hid.SetCurrentDeviceType(kWiredModel);
                },
                false, 0, {} },
            { "no data folder to download into",
                [&](hidsim::VendorDevice&) {
                    ServeFirmwarePackage({ Image(image) });
                    dataHome.emplace("XDG_DATA_HOME", m_home.Path() + "/not-a-folder");
                },
                false, 0,
                [] {
                    const DataFolderLookup lookup = FindDataFolder();
                    return NotDownloaded(kFirmwareNotDownloadedTextId, kNotSavedId, lookup.home, lookup.reason);
                } },
            { "a failed write retried and answered",
                [&](hidsim::VendorDevice& device) {
                    ServeFirmwarePackage({ Image(image) });
                    device.GetBootloader().FailWrites(1, 2);
                },
                true, 1, {} },
        };
        // A plain file, used as the parent of the data folder, so that no folder can be made below
        // it.
        std::ofstream(m_home.Path() + "/not-a-folder") << "x";
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            m_window->updateMessages.clear();
            // Has to run before told is asked for, because the expected text of the missing data
            // folder is looked up under the environment that prepare sets.
            test.prepare(*mouse);
            const CString told = test.told ? test.told() : GetLanguageString(L"LAN", 594);
            // The simulated mouse counts over all cases, so each case looks at the difference and
            // not at the total.
            const int enters = mouse->GetBootloader().EnterCount();
            const int leaves = mouse->GetBootloader().LeaveCount();
            // The found version and its notice are given by hand. Each case thus starts at the
            // offer and needs no answer to a version check.
            m_dialog->m_remote_fw_version = L"124";
            m_window->updateAnswers = { kOk };
            m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
            ASSERT_TRUE(Settle());
            EXPECT_EQ(FindWindowW(nullptr, UpdateTipDlg::kWindowName), nullptr) << "the notice closed";
            EXPECT_TRUE(IsWindowEnabled(m_dialog->GetSafeHwnd()));
            // A successful update shows the offer alone; a failed one adds the message that tells
            // the failure.
            ASSERT_EQ(m_window->updateMessages.size(), test.updated ? 1u : 2u);
            if (!test.updated) {
                EXPECT_EQ(m_window->updateMessages[1].text, told);
            }
            EXPECT_EQ(mouse->GetBootloader().EnterCount(), enters + test.enters);
            // A mouse that entered update mode must leave it the same number of times, also where
            // the update failed halfway.
            EXPECT_EQ(mouse->GetBootloader().LeaveCount(), leaves + test.enters) << "update mode is always left";
            // Given back before the files are listed, because TempFolder follows the variable and
            // would otherwise look below the plain file.
            dataHome.reset();
            for (const std::string& left : TempFiles())
                EXPECT_EQ(left.find("firmware-124"), std::string::npos) << left << " is left";
            fs::remove_all(TempFolder());
            // The silent mouse and the changed device type would spoil the cases that follow, so
            // both are put back.
            mouse->GetBootloader().SetSilent(false);
            m_hid.SetCurrentDeviceType(kWirelessModel);
        }
        EXPECT_EQ(mouse->GetBootloader().Firmware(), Padded(image)) << "the last update went through";
    }

    TEST_F(UpdateTest, AFirmwareUpdateLeavesNothingOfItsPackageAndFlashesNoImageShorterThanItDeclares)
    {
        struct Case {
            const char* what;
            bool whole;
        };
        auto mouse = PlugReceiver();
        // The length that the damaged entry declares, which lets the same number stand for a
        // complete image and for a cut one.
        const hidsim::Bytes image = ImageOf(4800);
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        // The image entry of a damaged package holds 16 bytes and declares 4,800.
        const Case cases[] = { { "a damaged image", false }, { "a whole image", true } };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // The damaged package's entry holds one block of 16 bytes. Its header is then made to
            // promise 4800, so the unpacked data and the declared size disagree.
            TestEntry firmware = Image(test.whole ? image : hidsim::Bytes(image.begin(), image.begin() + 16));
            if (!test.whole)
                firmware.declaredSize = 4800;
            TestEntry folder("notes/", "");
            folder.dosAttributes = FILE_ATTRIBUTE_DIRECTORY;
            // Besides the image there are files at the top, one and two folders deep, and a folder
            // entry that comes after the file inside it. Cleaning up must therefore remove folders
            // as well as files, whatever their order in the package.
            ServeFirmwarePackage({ firmware, { "readme.txt", "read me" }, { "notes/changes.txt", "changes" }, folder,
                { "tools/flash/helper.bin", "helper" } });
            m_window->updateMessages.clear();
            m_dialog->m_remote_fw_version = L"124";
            m_window->updateAnswers = { kOk };
            m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
            ASSERT_TRUE(Settle());
            EXPECT_EQ(TempFiles(), std::vector<std::string> {}) << "nothing of the package is left";
            ASSERT_EQ(m_window->updateMessages.size(), test.whole ? 1u : 2u);
            if (!test.whole) {
                EXPECT_EQ(m_window->updateMessages[1].text, GetLanguageString(L"LAN", kNoFirmwareInPackageId));
                // Compared with 0 and not with an earlier count, which holds because the damaged
                // package comes first. With the cases swapped, the whole image's update would
                // already be counted.
                EXPECT_EQ(mouse->GetBootloader().EnterCount(), 0) << "the mouse keeps its firmware";
                EXPECT_TRUE(mouse->GetBootloader().Firmware().empty());
            } else {
                EXPECT_EQ(mouse->GetBootloader().Firmware(), Padded(image));
            }
        }
    }

    // The worker serves the mouse while a package downloads, however long the server takes.
    TEST_F(UpdateTest, ADownloadNeverHoldsTheWorkerFromTheMouse)
    {
        const std::string package = m_home.Path() + "/setup.zip";
        ASSERT_TRUE(updatetest::WriteTestArchive(package, { { "Mouse-Setup-1.0.1.exe", std::string(30000, 'M') } }));
        HttpsReply held { 200, ReadBytes(package) };
        // The server sends half of the package and then holds the rest, so the download has begun
        // and cannot end until Release.
        held.holdAfter = held.body.size() / 2;
        m_server.Serve("/app///Mouse-Setup-1.0.1.zip", held);
        m_server.Serve("/app/version", { 200, "1.0.1" });
        auto mouse = PlugWired();
        OpenUpdating();
        // A held download would hold whatever runs it for a minute.
        m_dialog->m_download.SetTimeouts(kConnectBoundMs, 60000);
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        m_window->updateAnswers = { kOk };
        m_dialog->QueueTask(TaskCode::CheckSoftwareVersion);
        // Asked with no waiting time on each pass, because this thread has to keep pumping: the
        // offer that starts the download is answered by a message it handles.
        ASSERT_TRUE(PumpUntil([this] { return m_server.WaitUntilHolding(std::chrono::milliseconds(0)); }));

        // Counted when the download is already held, so the command seen next was sent while the
        // server was holding.
        const size_t sent = SentCommands(*mouse).size();
        m_dialog->QueueTask(TaskCode::WriteReportRate);
        EXPECT_TRUE(PumpUntil([&] { return SentCommands(*mouse).size() > sent; }))
            << "the report rate reached the mouse while the download was held";
        m_server.Release();
        // Settle waits for the update jobs and so has to come after the release.
        ASSERT_TRUE(Settle());
        EXPECT_EQ(TempFiles(), std::vector<std::string> { "Mouse-Setup-1.0.1.exe" });
    }

    // A firmware update goes its own way while the application's package is held by its server.
    TEST_F(UpdateTest, AFirmwareUpdateNeverWaitsBehindTheApplicationsDownload)
    {
        const std::string package = m_home.Path() + "/setup.zip";
        ASSERT_TRUE(updatetest::WriteTestArchive(package, { { "Mouse-Setup-1.0.1.exe", std::string(30000, 'M') } }));
        HttpsReply held { 200, ReadBytes(package) };
        // Half of the package is sent, enough for the application's job to be under way when the
        // firmware update starts.
        held.holdAfter = held.body.size() / 2;
        m_server.Serve("/app///Mouse-Setup-1.0.1.zip", held);
        m_server.Serve("/app/version", { 200, "1.0.1" });
        const hidsim::Bytes image = ImageOf(480);
        ServeFirmwarePackage({ Image(image) });
        auto mouse = PlugReceiver();
        OpenUpdating();
        // The held package would hold whatever waits behind it for the stall bound.
        m_dialog->m_download.SetTimeouts(kConnectBoundMs, 60000);
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        m_window->updateAnswers = { kOk };
        m_dialog->QueueTask(TaskCode::CheckSoftwareVersion);
        // The firmware offer is made only after the first download is known to hang, or the two
        // might not overlap at all.
        ASSERT_TRUE(PumpUntil([this] { return m_server.WaitUntilHolding(std::chrono::milliseconds(0)); }));

        // The offer of the application is dropped, so the one message counted below is the
        // firmware's offer.
        m_window->updateMessages.clear();
        m_window->updateAnswers = { kOk };
        m_dialog->m_remote_fw_version = L"124";
        // The call comes back when the update and its notice have ended, so the mouse can be
        // looked at straight away. Settle would not do here: it also waits for the application's
        // job, which is still held.
        m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
        EXPECT_EQ(mouse->GetBootloader().Firmware(), Padded(image));
        EXPECT_EQ(m_window->updateMessages.size(), 1u) << "the offer, and no failure";
        EXPECT_FALSE(m_dialog->m_update_jobs.Idle()) << "the application's download is still under way";
        m_server.Release();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(TempFiles(), std::vector<std::string> { "Mouse-Setup-1.0.1.exe" });
    }

    // The notice's Cancel, or its close by the window manager, ends a download whose server holds the rest at once,
    // leaves nothing of it and tells no failure; the next update does not wait for the cancelled one's stall bound.
    TEST_F(UpdateTest, CancellingTheNoticeEndsItsDownloadAtOnceAndTheNextUpdateGoesThrough)
    {
        enum class Ask { Button, WindowManager };
        struct Case {
            const char* what;
            Ask ask;
        };
        const Case cases[]
            = { { "the Cancel button", Ask::Button }, { "the window manager's close", Ask::WindowManager } };
        auto mouse = PlugReceiver();
        OpenUpdating();
        // Only Cancel ends the held download before the stall bound.
        constexpr std::chrono::milliseconds kStallBound(60000);
        m_dialog->m_firmware_download.SetTimeouts(kConnectBoundMs, kStallBound.count());
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        const std::string partial = TempFolder() + "/firmware-124.zip";
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // A pattern of 1 MiB of which two read blocks are sent before the server holds. It
            // need not be a valid package, since the download never gets as far as unpacking.
            HttpsReply held;
            held.patternBytes = 1 << 20;
            held.holdAfter = 2 * HttpTransfer::kReadBlock;
            m_server.Serve("/fw//mouse//firmware-124.zip", held);
            m_window->updateMessages.clear();
            m_window->updateAnswers = { kOk };
            m_dialog->m_remote_fw_version = L"124";
            // A plain variable written by the helper thread. It is read only after Join, which
            // orders the two accesses; the flags below are read while both threads run and are
            // atomic for that reason.
            std::chrono::steady_clock::time_point asked;
            std::atomic<bool> ended { false };
            std::atomic<bool> underWay { false };
            // The person has to act from another thread, because OnUpdateChecked keeps this one
            // until the notice closes.
            testing_support::HelperThread person("cancels the download under way", [&] {
                // Once its file holds what the server sent, the download waits for the rest; an update that ended
                // first never got there.
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                // With an error code, a file that does not exist yet gives a size of -1 instead of
                // an exception. That never equals the held length, so the loop goes on waiting.
                std::error_code error;
                while (!(underWay = fs::file_size(partial, error) == held.holdAfter) && !ended
                    && std::chrono::steady_clock::now() < limit)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!underWay)
                    return;
                asked = std::chrono::steady_clock::now();
                // The notice belongs to the window's thread, which is running the notice's loop at
                // this moment, so the press or the close is handed over to it.
                RunOnWindowThread(m_dialog->GetSafeHwnd(), [&] {
                    UpdateTipDlg& notice = *m_dialog->m_update_tip_dlg;
                    // The update may have ended between the look at the file and this call, and
                    // then there is no notice left to press.
                    if (!IsWindow(notice.GetSafeHwnd()))
                        return;
                    // The button's action is called directly, while the close is posted, as the
                    // window manager's request comes through the message queue.
                    if (test.ask == Ask::Button)
                        notice.OnMessage(UpdateTipDlg::kCancelId, DUI::NotifyActionDone, 0, 0);
                    else
                        PostMessageW(notice.GetSafeHwnd(), WM_CLOSE, 0, 0);
                });
            });
            m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
            const auto closed = std::chrono::steady_clock::now();
            // Set before Join. An update that ended before its download got going would otherwise
            // leave the helper looking for the file until its 20 seconds are over.
            ended = true;
            person.Join();
            // Checked before the times are compared, because asked is set only when the download
            // was seen under way.
            ASSERT_TRUE(underWay) << "the download did not write what was sent";
            // A quarter of the bound is 15 seconds, which leaves a slow machine ample time and
            // still tells a cancel from a stall.
            EXPECT_LT(closed - asked, kStallBound / 4) << "the download waited for its stall bound";
            EXPECT_EQ(FindWindowW(nullptr, UpdateTipDlg::kWindowName), nullptr);
            EXPECT_EQ(m_window->updateMessages.size(), 1u) << "the offer, and no failure";
            EXPECT_FALSE(fs::exists(partial)) << "the download's file is removed";
            EXPECT_EQ(mouse->GetBootloader().EnterCount(), 0);
            ASSERT_TRUE(Settle());
        }

        const hidsim::Bytes image = ImageOf(480);
        // Replaces the held reply at the same path, so the next update gets a whole package. The
        // version 124 set in the loop is still the one offered.
        ServeFirmwarePackage({ Image(image) });
        m_window->updateMessages.clear();
        m_window->updateAnswers = { kOk };
        m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
        // Looked at without a wait, since the call returns with the update done. A transfer still
        // bound to the cancelled download would show here.
        EXPECT_EQ(mouse->GetBootloader().Firmware(), Padded(image)) << "the next update goes through";
        EXPECT_EQ(m_window->updateMessages.size(), 1u);
        EXPECT_TRUE(TempFiles().empty());
    }

    // Closing the program ends a program download at once, whether its server holds the rest or drips it: that
    // download has no Cancel, and nothing else would end it.
    TEST_F(UpdateTest, StoppingTheWorkerEndsAProgramDownloadAtOnceAndLeavesNothing)
    {
        struct Case {
            const char* what;
            HttpsReply reply;
        };
        // One read block is sent and the rest of the 16 MiB is held, so the transfer sits waiting
        // for data.
        HttpsReply held;
        held.patternBytes = 16 << 20;
        held.holdAfter = HttpTransfer::kReadBlock;
        // Data keeps coming in small pieces, so the transfer is never idle for long and a stop has
        // to be noticed between reads as well.
        HttpsReply dripping;
        dripping.patternBytes = 16 << 20;
        dripping.dripInterval = std::chrono::milliseconds(10);
        const Case cases[] = { { "held", held }, { "dripping", dripping } };
        const std::string partial = TempFolder() + "/Mouse-Setup-1.0.1.zip";
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            m_server.Serve("/app///Mouse-Setup-1.0.1.zip", test.reply);
            m_server.Serve("/app/version", { 200, "1.0.1" });
            // Each case opens a window of its own, because the worker stopped by the case before
            // does not serve a second one.
            OpenUpdating();
            // Neither server is silent for as long as the stall bound.
            m_dialog->m_download.SetTimeouts(kConnectBoundMs, 60000);
            ASSERT_TRUE(Settle());
            m_window->updateAnswers = { kOk };
            m_dialog->QueueTask(TaskCode::CheckSoftwareVersion);
            // The file in the download folder shows that the transfer has started writing.
            // Stopping earlier might end the check instead of the download.
            ASSERT_TRUE(PumpUntil([&] { return fs::exists(partial); })) << "the download is under way";
            const auto asked = std::chrono::steady_clock::now();
            // Given up to 20 seconds to stop, but the next line expects it within 5. A slow stop
            // thus fails on its time and not on a worker left running.
            EXPECT_TRUE(m_dialog->StopWorker(20000)) << "the worker did not stop";
            EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
            EXPECT_TRUE(LogContains("was cancelled"));
            EXPECT_TRUE(TempFiles().empty());
            Close();
            // The second case looks for the same words in the log and would find the first case's
            // line if it stayed.
            ClearCapturedLog();
        }
        // Comes after both cases, as a release would also let later held answers through.
        m_server.Release();
    }

    // A program package that comes slowly, a little at a time, is unpacked and shown however long it takes; one whose
    // server stops sending fails after the stall bound and says so.
    TEST_F(UpdateTest, ASlowProgramDownloadGoesThroughAndOneWhoseServerStopsSendingSaysSo)
    {
        struct Case {
            const char* what;
            HttpsReply reply;
            DWORD stallMs;
            bool unpacked;
        };
        const std::string package = m_home.Path() + "/setup.zip";
        // The entry is stored without compression, or the 6000 equal letters would shrink to
        // almost nothing and the drip would be over at once.
        TestEntry setup("Mouse-Setup-1.0.1.exe", std::string(6000, 'M'));
        setup.stored = true;
        ASSERT_TRUE(updatetest::WriteTestArchive(package, { setup }));
        // The package at some 3 KiB a second, for several times its stall bound and its server's deadline to answer.
        HttpsReply slow { 200, ReadBytes(package) };
        // 64 bytes every 20 ms make 3200 bytes a second. The package, a little over 6000 bytes,
        // takes nearly two seconds, which is more than three times the 500 ms bound.
        slow.dripInterval = std::chrono::milliseconds(20);
        slow.dripBytes = 64;
        HttpsReply stopping { 200, ReadBytes(package) };
        // Half of the package is sent and then nothing more, so the stall bound of this case, 500
        // ms, is what ends it.
        stopping.holdAfter = stopping.body.size() / 2;
        // The slow package's server is never silent for long, but a loaded machine may be.
        const Case cases[] = { { "a slow steady rate", slow, 10 * kBoundMs, true },
            { "a server that stops sending", stopping, kBoundMs, false } };
        m_server.Serve("/app/version", { 200, "1.0.1" });
        OpenUpdating();
        // The slow package takes longer than these 500 ms as a whole. It goes through only if the
        // deadline is not applied to the body of a package.
        m_dialog->m_download.SetTextDeadline(kBoundMs);
        ASSERT_TRUE(Settle());
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            m_server.Serve("/app///Mouse-Setup-1.0.1.zip", test.reply);
            m_dialog->m_download.SetTimeouts(kConnectBoundMs, test.stallMs);
            m_window->updateMessages.clear();
            m_window->updateAnswers = { kOk };
            const auto asked = std::chrono::steady_clock::now();
            ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));
            const auto took = std::chrono::steady_clock::now() - asked;
            ASSERT_EQ(m_window->updateMessages.size(), 2u) << "the offer, then what became of it";
            if (test.unpacked) {
                // More than 1000 ms, which proves that the case was slow enough to pass the
                // deadline before it ended.
                EXPECT_GT(took, 2 * std::chrono::milliseconds(kBoundMs)) << "the download was not slow";
                EXPECT_EQ(m_window->updateMessages[1].text,
                    GetLanguageString(L"LAN", 585) + L"\n" + GetDataFolder() + L"temp/");
                EXPECT_EQ(TempFiles(), std::vector<std::string> { "Mouse-Setup-1.0.1.exe" });
            } else {
                EXPECT_GE(took, std::chrono::milliseconds(kBoundMs));
                // The text gives the bound in whole seconds, and 500 ms is told as 1.
                EXPECT_EQ(m_window->updateMessages[1].text,
                    NotDownloaded(kProgramNotDownloadedTextId, kServerStoppedId, L"1"));
                EXPECT_TRUE(TempFiles().empty());
            }
            // The unpacked program of the first case must not be found when the second expects an
            // empty folder.
            fs::remove_all(TempFolder());
        }
    }

    // "Check now" while the program's package downloads says that it is on its way and asks the server nothing; a
    // request accepted meanwhile starts no second download behind it.
    TEST_F(UpdateTest, CheckNowWhileTheProgramDownloadsSaysSoAndAsksNothing)
    {
        const std::string package = m_home.Path() + "/setup.zip";
        ASSERT_TRUE(updatetest::WriteTestArchive(package, { { "Mouse-Setup-1.0.1.exe", std::string(30000, 'M') } }));
        HttpsReply held { 200, ReadBytes(package) };
        held.holdAfter = held.body.size() / 2;
        const std::string packagePath = "/app///Mouse-Setup-1.0.1.zip";
        m_server.Serve(packagePath, held);
        m_server.Serve("/app/version", { 200, "1.0.1" });
        OpenUpdating();
        // The held download has to last through the whole test, so its stall bound is raised to a
        // minute.
        m_dialog->m_download.SetTimeouts(kConnectBoundMs, 60000);
        ASSERT_TRUE(Settle());
        // Counts the requests for one exact path, so that a second check and a second download can
        // each be ruled out by number.
        const auto asked = [&](const std::string& path) {
            const auto requests = m_server.Requests();
            return std::count_if(
                requests.begin(), requests.end(), [&](const auto& request) { return request.path == path; });
        };
        m_window->updateAnswers = { kOk };
        m_dialog->QueueTask(TaskCode::CheckSoftwareVersion);
        ASSERT_TRUE(PumpUntil([this] { return m_server.WaitUntilHolding(std::chrono::milliseconds(0)); }));
        ASSERT_EQ(m_window->updateMessages.size(), 1u) << "the offer";

        // Both are queued behind a download that is held: a check as the button starts it, and a
        // download as an accepted offer starts it.
        m_dialog->QueueTask(TaskCode::CheckSoftwareVersion);
        m_dialog->QueueTask(TaskCode::DownloadSetup);
        // Runs the queued tasks alone. Settle would wait for the held download, which cannot end
        // before the release below.
        ASSERT_TRUE(RunQueuedTasks());
        // The worker has finished the check, but its message reaches the window through the queue,
        // so it is waited for.
        EXPECT_TRUE(PumpUntil([this] { return m_window->updateMessages.size() == 2; })) << "the check said nothing";
        ASSERT_EQ(m_window->updateMessages.size(), 2u);
        EXPECT_EQ(m_window->updateMessages[1].text, GetLanguageString(L"LAN", kDownloadUnderWayTextId));
        EXPECT_EQ(m_window->updateMessages[1].caption, CString(L"Software update"));
        EXPECT_EQ(m_window->updateMessages[1].type, kNotice);
        EXPECT_EQ(asked("/app/version"), 1) << "the check asked the server again";

        m_server.Release();
        ASSERT_TRUE(Settle());
        // Counted after Settle, when a download queued behind the first would have had its turn.
        EXPECT_EQ(asked(packagePath), 1) << "a second download followed the first";
        // The offer, the word that the download is under way, and at last the place of the
        // unpacked program.
        ASSERT_EQ(m_window->updateMessages.size(), 3u);
        EXPECT_EQ(
            m_window->updateMessages[2].text, GetLanguageString(L"LAN", 585) + L"\n" + GetDataFolder() + L"temp/");
        EXPECT_EQ(TempFiles(), std::vector<std::string> { "Mouse-Setup-1.0.1.exe" });
    }

    TEST_F(UpdateTest, AnAcceptedApplicationUpdateIsUnpackedAndShownNeverRun)
    {
        struct Case {
            const char* what;
            bool fileManager;
        };
        const std::string package = m_home.Path() + "/setup.zip";
        TestEntry program("Vextor Mouse 1.0.1/vextor-mouse", "#!/bin/sh\necho never run\n");
        // A regular file with mode 755, so the archive itself asks for the right to execute. The
        // unpacked file must not have it.
        program.unixMode = 0100755;
        TestEntry setup("Mouse-Setup-1.0.1.exe", "MZ");
        ASSERT_TRUE(updatetest::WriteTestArchive(package, { program, setup }));
        m_server.Serve("/app///Mouse-Setup-1.0.1.zip", { 200, ReadBytes(package) });
        m_server.Serve("/app/version", { 200, "1.0.1" });
        OpenUpdating();
        ASSERT_TRUE(Settle());
        const Case cases[] = { { "with the file manager", true }, { "without a file manager", false } };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            std::unique_ptr<testing_support::FakeFileManager> fileManager;
            // With the file manager on the bus, the call that shows the files has somebody to
            // answer it. In the second case nobody does, and the notice alone has to tell where
            // the files are.
            if (test.fileManager) {
                fileManager = std::make_unique<testing_support::FakeFileManager>();
                ASSERT_TRUE(fileManager->Exported());
            }
            m_window->updateMessages.clear();
            m_window->updateAnswers = { kOk };
            ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));

            // The list stands in parentheses because the commas inside its braces would otherwise
            // split the macro's arguments.
            EXPECT_EQ(TempFiles(),
                (std::vector<std::string> {
                    "Mouse-Setup-1.0.1.exe", "Vextor Mouse 1.0.1", "Vextor Mouse 1.0.1/vextor-mouse" }))
                << "unpacked, the package removed";
            for (const auto& item : fs::recursive_directory_iterator(TempFolder())) {
                if (item.is_regular_file()) {
                    // Folders are left out of the check, since the same bits let a folder be
                    // entered. On files, none of the three execute bits may be set.
                    EXPECT_EQ(item.status().permissions()
                            & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                        fs::perms::none)
                        << item.path();
                }
            }
            ASSERT_EQ(m_window->updateMessages.size(), 2u);
            const TestMainDlg::UpdateMessage& notice = m_window->updateMessages[1];
            EXPECT_EQ(notice.text, GetLanguageString(L"LAN", 585) + L"\n" + GetDataFolder() + L"temp/");
            EXPECT_EQ(notice.type, kNotice);
            EXPECT_EQ(notice.thread, GetCurrentThreadId());
            if (fileManager) {
                const auto calls = fileManager->Calls();
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].method, "ShowItems");
                // The expected addresses are put together from the folder's path, with each space
                // written as %20. The loop ends because the replacement holds no space.
                std::string folder = "file://" + TempFolder();
                for (size_t space = folder.find(' '); space != std::string::npos; space = folder.find(' '))
                    folder.replace(space, 1, "%20");
                // The files named are those at the package's top level, in the order of the
                // package: the folder Vextor Mouse 1.0.1 stands for the program inside it.
                EXPECT_EQ(calls[0].uris,
                    (std::vector<std::string> {
                        folder + "/Vextor%20Mouse%201.0.1", folder + "/Mouse-Setup-1.0.1.exe" }));
            }
            EXPECT_TRUE(IsWindow(m_dialog->GetSafeHwnd())) << "the program keeps running";
            fs::remove_all(TempFolder());
        }
    }

    // A package that cannot be downloaded, or that holds nothing to install, is told to the person who asked for it,
    // and nothing of it stays in the download folder.
    TEST_F(UpdateTest, AnApplicationUpdateThatBringsNothingToInstallIsTold)
    {
        // The optional package tells two cases apart: no value means that the server has no
        // package, while an empty list means an archive without entries.
        struct Case {
            const char* what;
            // Nothing: the server answers 404.
            std::optional<std::vector<TestEntry>> package;
            // Where the user's data folder would be, when it cannot be made there.
            std::optional<std::string> dataHome;
            // A file stands where the download folder would be.
            bool fileForFolder;
            std::function<CString()> told;
        };
        std::ofstream(m_home.Path() + "/not-a-folder") << "x";
        const std::vector<TestEntry> setup { TestEntry("Mouse-Setup-1.0.1.exe", "MZ") };
        // The expected texts are functions and not values, because the folder and the reason they
        // name depend on the environment the case sets up first.
        const Case cases[] = {
            { "a server that answers 404", std::nullopt, std::nullopt, false,
                [] { return NotDownloaded(kProgramNotDownloadedTextId, kNotOfferedId, L"404"); } },
            { "an empty archive", std::vector<TestEntry> {}, std::nullopt, false,
                [] { return GetLanguageString(L"LAN", 599); } },
            { "no data folder to download into", setup, m_home.Path() + "/not-a-folder", false,
                [] {
                    const DataFolderLookup lookup = FindDataFolder();
                    return NotDownloaded(kProgramNotDownloadedTextId, kNotSavedId, lookup.home, lookup.reason);
                } },
            { "a file where the download folder would be", setup, std::nullopt, true,
                [] {
                    return NotDownloaded(kProgramNotDownloadedTextId, kNotSavedId, GetDataFolder() + L"temp/",
                        L"The directory name is invalid");
                } },
        };
        m_server.Serve("/app/version", { 200, "1.0.1" });
        OpenUpdating();
        ASSERT_TRUE(Settle());
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // The answer for a case without a package. A case with one replaces it by the archive
            // just written.
            HttpsReply reply { 404, "Not Found" };
            if (test.package) {
                const std::string package = m_home.Path() + "/setup.zip";
                ASSERT_TRUE(updatetest::WriteTestArchive(package, *test.package));
                reply = { 200, ReadBytes(package) };
            }
            m_server.Serve("/app///Mouse-Setup-1.0.1.zip", reply);
            // Declared inside the loop, so the variable is given back at the end of the case even
            // when an assertion leaves the test early.
            std::optional<ScopedEnvironmentVariable> dataHome;
            if (test.dataHome)
                dataHome.emplace("XDG_DATA_HOME", *test.dataHome);
            // Whatever an earlier case left there is removed first, then a file takes the folder's
            // name. Making the folder and writing below it both have to fail.
            if (test.fileForFolder) {
                fs::remove_all(TempFolder());
                std::ofstream(TempFolder()) << "x";
                ASSERT_TRUE(fs::is_regular_file(TempFolder()));
            }
            m_window->updateMessages.clear();
            m_window->updateAnswers = { kOk };
            ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));

            ASSERT_EQ(m_window->updateMessages.size(), 2u) << "the offer, then what became of it";
            const TestMainDlg::UpdateMessage& notice = m_window->updateMessages[1];
            // The expected text is worked out while the data folder is still redirected, as the
            // program's own text was.
            EXPECT_EQ(notice.text, test.told());
            EXPECT_EQ(notice.caption, CString(L"Software update"));
            EXPECT_EQ(notice.type, kNotice);
            EXPECT_EQ(notice.thread, GetCurrentThreadId());
            // Both obstacles go before the files are listed: the listing follows XDG_DATA_HOME,
            // and walking a plain file as a folder would throw.
            dataHome.reset();
            if (test.fileForFolder)
                fs::remove(TempFolder());
            EXPECT_TRUE(TempFiles().empty());
            EXPECT_TRUE(IsWindow(m_dialog->GetSafeHwnd())) << "the program keeps running";
        }
    }

    // The program's package shows how far it has come on its update line, as the firmware's notice shows its own
    // download, in the language of the pages; once it is unpacked the line tells the version found again. A firmware
    // update shows its steps on its notice only, never on the program's line.
    TEST_F(UpdateTest, AProgramDownloadShowsItsProgressOnItsUpdateLine)
    {
        const std::string package = m_home.Path() + "/setup.zip";
        // Stored without compression so that the package spans several read blocks; 60,000 equal
        // letters would otherwise shrink to a small part of one.
        TestEntry setup("Mouse-Setup-1.0.1.exe", std::string(60000, 'M'));
        setup.stored = true;
        ASSERT_TRUE(updatetest::WriteTestArchive(package, { setup }));
        const std::string bytes = ReadBytes(package);
        m_server.Serve("/app///Mouse-Setup-1.0.1.zip", { 200, bytes });
        m_server.Serve("/app/version", { 200, "1.0.1" });
        // What the download posts: its start, then each whole block's share of the announced length.
        std::vector<int> percents { 0, 2, 8, 10 };
        // The whole blocks in the package, by which the share is divided. The package has to hold
        // at least one, or the division below would be by zero.
        const size_t steps = bytes.size() / HttpTransfer::kReadBlock;
        // The loop counts a last partial block too, while steps does not, hence the cap. For seven
        // and a half blocks, block 1 gives 10 + 90 / 7 = 22, block 7 gives 100, and block 8 would
        // give 112 and is cut to 100. A percentage equal to the one before is not listed again.
        for (size_t block = 1; block <= (bytes.size() + HttpTransfer::kReadBlock - 1) / HttpTransfer::kReadBlock;
             ++block) {
            const int percent = static_cast<int>(std::min<size_t>(100, 10 + 90 * block / steps));
            if (percent != percents.back())
                percents.push_back(percent);
        }
        if (percents.back() != 100)
            percents.push_back(100);
        ASSERT_GT(percents.size(), 7u) << "a package of several blocks";
        auto mouse = PlugReceiver();
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        for (const int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            // The language is state of the whole program. It is put back to 1033 after the loop
            // for the rest of this test and the tests that follow.
            CurrentLcid = language;
            m_window->updateAnswers = { kOk };
            m_window->updateMessages.clear();
            // Emptied before each run, because the label has kept every title since the window was
            // made.
            m_window->swUpdateText->titles.clear();
            ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));
            ASSERT_EQ(m_window->updateMessages.size(), 2u) << "the offer, then the unpacked version";
            const CString found = GetLanguageString(L"LAN", kNewVersionTextId) + L": v1.0.1";
            // The line is expected to go from the version found, through each percentage in order,
            // and back to the version found.
            std::vector<CString> expected { found };
            for (const int percent : percents) {
                CString line;
                line.Format(L"%s: %d%%", GetLanguageString(L"LAN", kDownloadingTextId).GetString(), percent);
                expected.push_back(line);
            }
            expected.push_back(found);
            EXPECT_EQ(m_window->swUpdateText->titles, expected);
            fs::remove_all(TempFolder());
        }
        // Compared with a fixed text, not with the language table that the expected titles come
        // from, so a table that gave the same words for both languages would be noticed. Title 0
        // is the version line, and title 1 is therefore the first step.
        EXPECT_EQ(Utf8(m_window->swUpdateText->titles[1]), "\u6b63\u5728\u4e0b\u8f7d: 0%");
        CurrentLcid = 1033;

        const hidsim::Bytes image = ImageOf(480);
        ServeFirmwarePackage({ Image(image) });
        // The titles left from the last program download are dropped, so that any title found
        // after the firmware update was set by that update.
        m_window->swUpdateText->titles.clear();
        m_window->updateAnswers = { kOk };
        m_dialog->m_remote_fw_version = L"124";
        m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(mouse->GetBootloader().Firmware(), Padded(image));
        EXPECT_EQ(m_window->swUpdateText->titles, std::vector<CString> {}) << "the firmware's download told there";
    }

    // Every version check and package download that fails tells why, in the language of the pages: the reason the
    // transfer knows, that the server's answer is no version, or that the package holds nothing to use.
    TEST_F(UpdateTest, EveryFailedCheckAndDownloadIsToldWithItsReasonInBothLanguages)
    {
        enum class Kind { Check, Download };
        // One reply serves both the application and the firmware, so each case expects two
        // messages. kind chooses whether the versions or the packages are asked for.
        struct Case {
            const char* what;
            Kind kind;
            // What the versions and packages answer.
            HttpsReply reply;
            // Where they are asked for; the test's own server when empty.
            std::string server;
            // The reason's language id and its number, if any; 0: the package held nothing to use.
            int reasonId;
            const wchar_t* number;
        };
        // Longer than the 500 ms stall bound, so a server that merely falls silent ends by the
        // stall and not by this deadline. In the texts it appears as 2 seconds.
        constexpr DWORD kDeadlineMs = 2000;
        constexpr int kNoAnswerId = 981;
        constexpr int kNoVersionId = 982;
        constexpr int kNoConnectionId = 732;
        constexpr int kNotVerifiedId = 735;
        constexpr int kTooLargeId = 736;
        constexpr int kServerFailedId = 1200;
        constexpr int kRedirectedId = 1201;
        constexpr int kCutShortId = 1202;
        // Ten bytes are announced and three are sent. The three would make a valid version, so the
        // failure has to come from the missing rest.
        HttpsReply cut { 200, "124" };
        cut.announcedLength = 10;
        // Something arrives every 100 ms, too often for the 500 ms stall bound to end the
        // transfer. It is left to the deadline of 2 seconds.
        HttpsReply continuing { 200, "124" };
        continuing.continuesFirst = true;
        continuing.dripInterval = std::chrono::milliseconds(100);
        HttpsReply stalled { 200, "124" };
        stalled.stallAfterHeaders = true;
        HttpsReply stopping;
        stopping.patternBytes = 1 << 20;
        stopping.holdAfter = 2 * HttpTransfer::kReadBlock;
        HttpsReply announcedTooLong { 200, "PK" };
        // One byte more than a package may have is announced, but two bytes are sent. The refusal
        // therefore rests on the announced length and not on what arrived.
        announcedTooLong.announcedLength = (HttpTransfer::kMaxPackageBytes) + 1;
        // A second server with its own certificate. The fixture gives the program the certificate
        // file of m_server alone, so this one is refused although it would answer.
        LocalHttpsServer untrusted;
        SilentListener silent;
        const std::string untrustedUrl = untrusted.Url("");
        const std::string silentUrl = silent.Url("");
        // Each that holds its answer comes last: a release holds for every later answer of the server.
        const Case cases[] = {
            { "a check answered 404", Kind::Check, { 404, "124" }, {}, kNotOfferedId, L"404" },
            { "a check answered 500", Kind::Check, { 500, "124" }, {}, kServerFailedId, L"500" },
            { "a check sent elsewhere", Kind::Check, { 302, "124" }, {}, kRedirectedId, L"302" },
            { "a check whose answer is cut short", Kind::Check, cut, {}, kCutShortId, nullptr },
            { "a check answered with a dot", Kind::Check, { 200, "." }, {}, kNoVersionId, nullptr },
            { "a check answered with an empty part", Kind::Check, { 200, "1..2" }, {}, kNoVersionId, nullptr },
            { "a check whose server's certificate is refused", Kind::Check, { 200, "124" }, untrustedUrl,
                kNotVerifiedId, nullptr },
            { "a check answered with no version", Kind::Check, { 200, "12.4 beta" }, {}, kNoVersionId, nullptr },
            { "a check answered with more than a version holds", Kind::Check, { 200, std::string(100, '1') }, {},
                kNoVersionId, nullptr },
            { "a check answered with a NUL", Kind::Check, { 200, std::string("124\0", 4) }, {}, kNoVersionId, nullptr },
            { "a check whose handshake is never answered", Kind::Check, {}, silentUrl, kNoConnectionId, nullptr },
            { "a download answered 404", Kind::Download, { 404, "" }, {}, kNotOfferedId, L"404" },
            { "a download answered 503", Kind::Download, { 503, "" }, {}, kServerFailedId, L"503" },
            { "a download sent elsewhere", Kind::Download, { 301, "" }, {}, kRedirectedId, L"301" },
            { "a download cut short", Kind::Download, cut, {}, kCutShortId, nullptr },
            { "a download whose server's certificate is refused", Kind::Download, { 200, "PK" }, untrustedUrl,
                kNotVerifiedId, nullptr },
            { "a download announced larger than a package may be", Kind::Download, announcedTooLong, {}, kTooLargeId,
                L"64" },
            { "a download that is no archive", Kind::Download, { 200, "no archive" }, {}, 0, nullptr },
            { "a download whose handshake is never answered", Kind::Download, {}, silentUrl, kNoConnectionId, nullptr },
            { "a check answered after its deadline", Kind::Check, continuing, {}, kNoAnswerId, L"2" },
            { "a check whose server stops after its headers", Kind::Check, stalled, {}, kServerStoppedId, L"1" },
            { "a download answered after its deadline", Kind::Download, continuing, {}, kNoAnswerId, L"2" },
            { "a download whose server stops sending", Kind::Download, stopping, {}, kServerStoppedId, L"1" },
        };
        auto mouse = PlugReceiver();
        OpenUpdating();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ASSERT_TRUE(Settle());
        // All three transfers get the same deadline, since each case goes through two of them.
        for (HttpTransfer* transfer :
            { &m_dialog->m_version_check, &m_dialog->m_download, &m_dialog->m_firmware_download })
            transfer->SetTextDeadline(kDeadlineMs);
        const std::string ownServer = m_server.Url("");
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            for (const Case& test : cases) {
                SCOPED_TRACE(testing::Message() << language << ": " << test.what);
                // The location is chosen anew for each case, so a case on the test's own server
                // follows one on the silent or the refused server without further clean-up.
                const std::string server = test.server.empty() ? ownServer : test.server;
                // Only a handshake never answered waits for the connect bound.
                for (HttpTransfer* transfer :
                    { &m_dialog->m_version_check, &m_dialog->m_download, &m_dialog->m_firmware_download })
                    transfer->SetTimeouts(server == silentUrl ? kBoundMs : kConnectBoundMs, kBoundMs);
                m_dialog->m_upgrade_url = platform::FromUtf8(server + "/app/").c_str();
                m_dialog->m_firmware_url = platform::FromUtf8(server + "/fw").c_str();
                // The reply is laid at all four paths, and the kind of the case decides which of
                // them are asked. A case on another server does not touch them.
                for (const std::string path : { "/app/version", "/fw/mouse/version", "/app///Mouse-Setup-1.0.1.zip",
                         "/fw//mouse//firmware-124.zip" })
                    m_server.Serve(path, test.reply);
                // The number fills the reason's place where there is one. With no reason the text
                // stays empty and is not used.
                const CString reason = test.reasonId
                    ? FillPlaces(GetLanguageString(L"LAN", test.reasonId), test.number ? test.number : L"", {})
                    : CString();
                std::vector<CString> told;
                m_window->updateMessages.clear();
                if (test.kind == Kind::Check) {
                    // The software check runs first, but both messages have the same headline and
                    // reason, so the two expected texts are equal.
                    ASSERT_TRUE(Run(TaskCode::CheckSoftwareVersion));
                    ASSERT_TRUE(Run(TaskCode::CheckFirmwareVersion));
                    const CString headline = GetLanguageString(L"LAN", kCheckFailedTextId) + L"\n";
                    told = { headline + reason, headline + reason };
                } else {
                    // The versions are set by hand, because a download builds its path from them
                    // and no check has succeeded here to set them.
                    m_dialog->m_remote_sw_version = L"1.0.1";
                    ASSERT_TRUE(Run(TaskCode::DownloadSetup));
                    m_dialog->m_remote_fw_version = L"124";
                    // The program's download is started by its task and asks nothing, while the
                    // firmware's goes through its offer and needs the answer.
                    m_window->updateAnswers = { kOk };
                    m_dialog->OnUpdateChecked(DeviceMainDlg::NewFirmware, 1);
                    ASSERT_TRUE(Settle());
                    told = { test.reasonId ? NotDownloaded(kProgramNotDownloadedTextId, test.reasonId, test.number)
                                           : GetLanguageString(L"LAN", 599),
                        test.reasonId ? NotDownloaded(kFirmwareNotDownloadedTextId, test.reasonId, test.number)
                                      : GetLanguageString(L"LAN", kNoFirmwareInPackageId) };
                }
                std::vector<CString> shown;
                // Questions are left out, so the firmware's offer does not count among the
                // failures told.
                for (const TestMainDlg::UpdateMessage& message : m_window->updateMessages) {
                    if (message.type == kNotice)
                        shown.push_back(message.text);
                }
                EXPECT_EQ(shown, told);
                // Headline and reason alike: Chinese characters in each line in Chinese, none in English.
                for (const CString& text : shown) {
                    // The text is checked line by line. A headline in the right language could
                    // otherwise hide a reason that was left in the other one.
                    std::wstringstream lines(text.GetString());
                    for (std::wstring line; std::getline(lines, line);) {
                        const bool chinese = std::any_of(
                            line.begin(), line.end(), [](wchar_t c) { return c >= L'\u4e00' && c <= L'\u9fff'; });
                        // In Chinese each line needs at least one character between U+4E00 and
                        // U+9FFF, and in English none may have one.
                        EXPECT_EQ(chinese, language == 2052) << Utf8(line.c_str()) << " is not in the pages' language";
                    }
                }
                EXPECT_EQ(mouse->GetBootloader().EnterCount(), 0) << "the mouse was never written";
                // What a failed download left behind must not reach the next case, which uses the
                // same file names.
                fs::remove_all(TempFolder());
            }
        }
        CurrentLcid = 1033;
        m_server.Release();
    }

}
}
