#pragma once

// The main window over the simulated mouse on the headless display, for a fresh user: the worker's pauses
// run on the bus's virtual clock, and the texts the worker sets record the thread they were set on.
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/hid/tests/LogCapture.h"
#include "app/device/sim/Bus.h"
#include "app/device/sim/SimulatedHidBackend.h"
#include "app/device/sim/VendorDevice.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/DeviceMainDlg.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/files/tests/TemporaryHome.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MText.h"
#include "ui/core/Manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <vector>

// Texts in failure messages.
inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << platform::ToUtf8(text.GetString()) << '"';
}

namespace windowtest {

// The models of the configuration file beside the program.
constexpr std::uint16_t kVid = 0x1209;
constexpr std::uint16_t kWiredPid = 0x0001;
constexpr std::uint16_t kReceiverPid = 0x0002;
constexpr int kWiredModel = 101;
constexpr int kWirelessModel = 102;
// The simulated mouse answers at once; a command that goes unanswered ends soon.
constexpr std::chrono::milliseconds kReplyWindow { 300 };

// A text that records the threads its title was set on.
class RecordingText : public DUI::MText {
public:
    using MText::MText;
    void SetControlTitle(const wchar_t* title) override
    {
        {
            std::lock_guard guard(m_lock);
            m_threads.push_back(GetCurrentThreadId());
        }
        MText::SetControlTitle(title);
    }
    std::vector<DWORD> Threads()
    {
        std::lock_guard guard(m_lock);
        return m_threads;
    }

private:
    std::mutex m_lock;
    std::vector<DWORD> m_threads;
};

// The main window with the few controls the tests look at, built where the frame builds its own.
class TestMainDlg : public DeviceMainDlg {
public:
    using DeviceMainDlg::DeviceMainDlg;

    void InitUI(CRect) override
    {
        stateText = AddText(44);
        profileButton = AddText(45);
        firmwareText = AddText(240);
        m_device_state_text = stateText;
        m_profile_button = profileButton;
        m_fw_version_text = firmwareText;
        m_dpi_slider = static_cast<DUI::DPISlider*>(CreateControl(L"DPISlider", 130, CRect(0, 0, 800, 40), L"", 1, 1));
    }

    RecordingText* stateText = nullptr;
    RecordingText* profileButton = nullptr;
    RecordingText* firmwareText = nullptr;

    // The update questions and notices, which the test answers instead of a person; a question without an
    // answer is cancelled.
    struct UpdateMessage {
        CString text;
        CString caption;
        int type;
        DWORD thread;
    };
    std::vector<UpdateMessage> updateMessages;
    std::deque<UINT> updateAnswers;

protected:
    UINT ShowUpdateMessage(const CString& text, const CString& caption, int type) override
    {
        constexpr int kQuestion = 4;
        constexpr UINT kOk = 1;
        constexpr UINT kCancel = 2;
        updateMessages.push_back({ text, caption, type, GetCurrentThreadId() });
        if (type != kQuestion)
            return kOk;
        if (updateAnswers.empty())
            return kCancel;
        const UINT answer = updateAnswers.front();
        updateAnswers.pop_front();
        return answer;
    }

    RecordingText* AddText(UINT id)
    {
        auto* text = new RecordingText(this, id, CRect(0, 0, 200, 20), L"", 1);
        m_paintManager.AddControl(1, text);
        return text;
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()));
        hidsim::Bus::Instance().Reset();
        ClearCapturedLog();
        DUI::Manager::SetDeviceName(L"Vextor Mouse");
        CurrentLcid = 1033;
        CreateFolderTree(GetDataFolder() + L"db");
        m_hid.SetSleepFunction([](DWORD milliseconds) { hidsim::Bus::Instance().Advance(milliseconds); });
        m_hid.SetReplyWindow(kReplyWindow);
    }

    void TearDown() override
    {
        const testing_support::WaitDeadline stuck("the end of the window and its worker", testing_support::kStuckLimit);
        Close();
        // The bus forgets its handles: the manager closes its own first.
        m_hid.ClearCurrentHandle();
        m_hid.CloseAll();
        hidsim::Bus::Instance().Reset();
    }

    std::shared_ptr<hidsim::WiredMouse> PlugWired(hidsim::MouseInfo info = {})
    {
        info.deviceId = "M001";
        auto mouse = std::make_shared<hidsim::WiredMouse>(kVid, kWiredPid, info);
        hidsim::Bus::Instance().Plug(mouse);
        return mouse;
    }

    std::shared_ptr<hidsim::Receiver> PlugReceiver(bool linked = true, hidsim::MouseInfo info = {})
    {
        info.deviceId = "M002";
        auto receiver = std::make_shared<hidsim::Receiver>(kVid, kReceiverPid, info, linked);
        hidsim::Bus::Instance().Plug(receiver);
        return receiver;
    }

    // Creates the window: its initialisation reads the configuration, refreshes the devices, queues the
    // first read and starts the worker.
    void Open()
    {
        m_dialog = std::make_unique<TestMainDlg>(m_hid, m_database);
        m_dialog->SetTaskPause([this](DWORD milliseconds) {
            hidsim::Bus::Instance().Advance(milliseconds);
            return !m_dialog->m_task_queue.StopRequested();
        });
        ASSERT_NE(m_dialog->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
    }

    void Close()
    {
        if (!m_dialog)
            return;
        m_dialog->DestroyWindow();
        m_dialog.reset();
    }

    // Serves the window's thread (messages and hand-overs) until the condition holds; false after 20 s. A message
    // that never comes back (a modal loop nobody ends) ends the test program with the place of the wait.
    static bool PumpUntil(
        const std::function<bool()>& condition, std::source_location where = std::source_location::current())
    {
        constexpr std::chrono::seconds kLimit { 20 };
        const testing_support::WaitDeadline stuck(2 * kLimit, where);
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            Sleep(1);
        }
        return true;
    }

    // Runs the tasks queued so far to their end.
    bool RunQueuedTasks(std::source_location where = std::source_location::current())
    {
        return PumpUntil([this] { return m_dialog->m_task_queue.Empty(); }, where) && WaitForStepEnd(where);
    }

    // The step that took the last task has ended once a marker task queued behind it was taken.
    bool WaitForStepEnd(std::source_location where = std::source_location::current())
    {
        m_dialog->QueueTask(TaskCode::NoAction15);
        return PumpUntil([this] { return m_dialog->m_task_queue.Empty(); }, where);
    }

    CString Config(const wchar_t* key, int profile = 1)
    {
        CString value;
        if (!m_database.GetConfig(profile, key, value).Found())
            return L"<missing>";
        return value;
    }

    // The command bytes the program wrote to the vendor interface of a device, in order.
    static std::vector<int> SentCommands(const hidsim::Device& device)
    {
        std::vector<int> commands;
        for (const hidsim::Bytes& report : device.Written(hidsim::kVendorInterface))
            commands.push_back(report.at(1));
        return commands;
    }

    // The command bytes written to the device after the first `seen` of them; `seen` moves on past them.
    static std::vector<int> CommandsAfter(const hidsim::Device& device, size_t& seen)
    {
        std::vector<int> all = SentCommands(device);
        std::vector<int> recent(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return recent;
    }

    const testing_support::WaitDeadline m_stuck { "the end of the test", testing_support::kTestLimit };
    TemporaryHome m_home;
    HidDeviceManager m_hid { hidsim::SimulatedHidBackend::Instance() };
    ProfileDatabase m_database;
    std::unique_ptr<TestMainDlg> m_dialog;
};

}
