// Runs of the program's window over a simulated wired mouse that keeps what it holds in a state file, as the
// program does with --simulated-mouse, for the tests that end the program at a write. The data folder and the
// state file belong to the user of HOME; each run leaves in HOME/page the light mode its page shows at its end.
//   store-kill-run start       connects and reads the mouse, as every start does
//   store-kill-run prepare     the same, then gives profile 2 settings and keys of its own and makes a macro,
//                              which a key of each profile plays, and moves profile 1's lighting and first stage
//                              off their defaults, the mouse's with them
//   store-kill-run kill <operation> <base home> <folder> <n>...
//       for each n: a copy of the base home as <folder>/<n>, a run there that performs the operation and is
//       killed before its n-th write (0: none; -n: just after it), and a start after it. Counted are the writes to
//       the database's files (a deleted journal is a commit) and the saves of the mouse's state. <folder>/<n>/outcome
//       holds how both runs ended (exit code, or minus the signal); a run that was not killed leaves in
//       <folder>/<n>/writes one line per write, "commit", "mouse" or "write", and "told" where it answered a notice.
//       The operations: "switch" to profile 2, "key" (a key combination on a button), "macro" (a macro on a
//       button), "import" (the file Imported.xml of the home), "light-mode" (the breathing light chosen on the light
//       page), "light-restore" and "dpi-restore" (the restores of the light and DPI pages), "reset" (every setting
//       and the mouse) and "open" (the start itself, its writes counted from its first: the opening of a database an
//       earlier version left), "macro-edit" (an event taken out of the macro a key of profile 1 plays, on the macro
//       page). Each run is a child forked before this process has a thread.
// Every run answers the notices the program shows, as a person would, and writes each down in HOME/notices as it
// is answered: the run's role, ": " and the notice's first line.
// Exit codes: 0 done, 2 usage, 3 the window or the mouse did not get ready.
#include "app/config/ModelDefinition.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/protocol/KeyFunctionType.h"
#include "app/device/protocol/MacroCommand.h"
#include "app/device/sim/Bus.h"
#include "app/device/sim/DeviceRegistry.h"
#include "app/device/sim/SimulatedHidBackend.h"
#include "app/device/sim/VendorDevice.h"
#include "app/dialogs/ProfileAction.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/DeviceMainDlg.h"
#include "app/window/MacroPageControls.h"
#include "app/window/MacroPageIds.h"
#include "app/window/SimulatedFactorySettings.h"
#include "app/window/tests/NoticeWatcher.h"
#include "platform/base/Time.h"
#include "platform/base/tests/HelperProcess.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"
#include "ui/controls/MComboBox.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/Manager.h"
#include "ui/device/CRecordList.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 2;
constexpr int kNotReady = 3;
constexpr std::uint16_t kVendorId = 0x1209;
constexpr std::uint16_t kWiredProductId = 0x0001;
constexpr std::uint8_t kWiredSensor = 49;
constexpr std::uint8_t kRates8000Hz = 0x40;
constexpr int kMiddleButton = 2;
constexpr int kBackButton = 3;
constexpr int kForwardButton = 4;
constexpr int kHidUsageA = 0x04;
constexpr int kSteadyLight = 3;
constexpr int kBreathingLight = 2;
constexpr UINT kLightModeCombo = 194;
constexpr int kGreen = 0x00FF00;

// The writes counted since the operation began, the one that ends the process (just before it, or just after it when
// negative), and their kinds in a run that is not ended.
std::atomic<long> g_writes { 0 };
std::atomic<bool> g_counting { false };
long g_killAt = 0;
std::mutex g_kindsLock;
std::vector<const char*> g_kinds;

// The number of the write, 0 when writes are not counted.
long CountWrite(const char* kind)
{
    if (!g_counting)
        return 0;
    const long number = ++g_writes;
    if (number == g_killAt)
        raise(SIGKILL);
    std::lock_guard guard(g_kindsLock);
    g_kinds.push_back(kind);
    return number;
}

void KillAfter(long number)
{
    if (number != 0 && number == -g_killAt)
        raise(SIGKILL);
}

// The system calls through which SQLite changes the files of a database, each counted before it runs.
using WriteCall = ssize_t (*)(int, const void*, size_t);
using PositionedWriteCall = ssize_t (*)(int, const void*, size_t, off_t);
using UnlinkCall = int (*)(const char*);
WriteCall g_write = nullptr;
PositionedWriteCall g_pwrite = nullptr;
PositionedWriteCall g_pwrite64 = nullptr;
UnlinkCall g_unlink = nullptr;

ssize_t CountedWrite(int file, const void* data, size_t size)
{
    const long number = CountWrite("write");
    const ssize_t written = g_write(file, data, size);
    KillAfter(number);
    return written;
}

ssize_t CountedPwrite(int file, const void* data, size_t size, off_t offset)
{
    const long number = CountWrite("write");
    const ssize_t written = g_pwrite(file, data, size, offset);
    KillAfter(number);
    return written;
}

ssize_t CountedPwrite64(int file, const void* data, size_t size, off_t offset)
{
    const long number = CountWrite("write");
    const ssize_t written = g_pwrite64(file, data, size, offset);
    KillAfter(number);
    return written;
}

int CountedUnlink(const char* path)
{
    const long number = CountWrite("commit");
    const int removed = g_unlink(path);
    KillAfter(number);
    return removed;
}

template <typename Call> void Replace(sqlite3_vfs* vfs, const char* name, Call& original, Call counted)
{
    original = reinterpret_cast<Call>(vfs->xGetSystemCall(vfs, name));
    if (original)
        vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(counted));
}

void CountDatabaseWrites()
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    Replace(vfs, "write", g_write, &CountedWrite);
    Replace(vfs, "pwrite", g_pwrite, &CountedPwrite);
    Replace(vfs, "pwrite64", g_pwrite64, &CountedPwrite64);
    Replace(vfs, "unlink", g_unlink, &CountedUnlink);
}

// Serves the window's thread until the condition holds; false after a minute.
bool PumpUntil(const std::function<bool()>& condition)
{
    const testing_support::WaitDeadline stuck(std::chrono::minutes(2));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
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

bool Settled(DeviceMainDlg& window)
{
    return PumpUntil([&window] { return window.m_first_read_done == 1 && window.WorkerIdle(); });
}

// Profile 2 other than profile 1, so that a mix of the two shows; false when the store refused it.
bool MakeProfileTwoDiffer(ProfileDatabase& database)
{
    const std::pair<const wchar_t*, const wchar_t*> settings[]
        = { { L"report_rate", L"8" }, { L"report_rate_wireless", L"8" }, { L"dpi_index", L"3" }, { L"dpi_count", L"4" },
              { L"dpi_group0_value", L"1200" }, { L"dpi_group1_value", L"2000" }, { L"dpi_group3_rgb", L"65280" },
              { L"liftoff_height", L"2" }, { L"sleep_light", L"30" } };
    for (const auto& [key, value] : settings) {
        if (!database.SetConfig(2, key, value))
            return false;
    }
    KeyRow key;
    key.profile = 2;
    key.key_code = kBackButton;
    key.macro_type = kKeyCombination;
    key.macro_value = kHidUsageA + 1;
    key.macro_desc = L"B";
    if (!database.StoreKey(key))
        return false;
    // A macro for the key assignment of a macro.
    MacroWithEvents macro;
    macro.macro.name = L"Greeting";
    macro.macro.play_times = 1;
    for (const auto& [type, value] : { std::pair { kKeyDownEvent, 0x48 }, std::pair { kDelayEvent, 30 },
             std::pair { kKeyUpEvent, 0x48 }, std::pair { kKeyDownEvent, 0x49 }, std::pair { kKeyUpEvent, 0x49 } }) {
        MacroEventRow event;
        event.type = type;
        event.value = value;
        event.record_index = static_cast<int>(macro.events.size());
        macro.events.push_back(event);
    }
    const std::vector<int> ids = database.AddMacrosWithEvents({ macro });
    if (ids.empty())
        return false;
    // Profile 2's forward button plays it: a switch sends the macro along with the keys. Profile 1's middle button
    // plays it too: an edit of the macro is sent with the keys.
    key.key_code = kForwardButton;
    key.macro_type = kMacroFunction;
    key.macro_value = ids.front();
    key.macro_desc = macro.macro.name;
    if (!database.StoreKey(key))
        return false;
    key.profile = 1;
    key.key_code = kMiddleButton;
    return database.StoreKey(key);
}

// Profile 1's lighting, first stage and middle button off their defaults, on the mouse as well, so that a restore
// changes both; false when the store refused it.
bool MoveProfileOneOffDefaults(DeviceMainDlg& window, ProfileDatabase& database)
{
    window.SeedLightRows();
    LightRow steady;
    if (!database.GetLight(1, kSteadyLight, steady).Found())
        return false;
    steady.brightness = 1;
    steady.color_value1 = kGreen;
    if (!database.UpdateLight(kSteadyLight, steady) || !database.SetConfig(1, L"dpi_group0_value", L"1200")
        || !database.SetConfig(1, L"dpi_group0_rgb", std::to_wstring(kGreen).c_str())
        || !database.SetActiveLight(1, kSteadyLight))
        return false;
    window.RefreshLightPage();
    window.RefreshMacroPage();
    window.MarkMacroKeyPending(kMiddleButton);
    for (const TaskCode task :
        { TaskCode::WriteLighting, TaskCode::WriteDpiStages, TaskCode::WriteDpiColors, TaskCode::WriteKeys })
        window.QueueTask(task);
    return true;
}

// A notice of the run's own, told after all others: once it has been answered, every notice told before it has been.
constexpr const wchar_t* kLastNotice = L"store-kill-run: the last notice";

void WriteDown(const std::string& role, const CString& notice)
{
    if (notice == CString(kLastNotice))
        return;
    if (g_counting) {
        std::lock_guard guard(g_kindsLock);
        g_kinds.push_back("told");
    }
    const std::string text = platform::ToUtf8(notice.GetString());
    std::ofstream(std::string(std::getenv("HOME")) + "/notices", std::ios::app)
        << role << ": " << text.substr(0, text.find('\n')) << std::endl;
}

// Every notice told so far has been shown and answered.
bool AllTold(DeviceMainDlg& window, windowtest::NoticeWatcher& notices)
{
    window.m_notices.ReportEachTime(kLastNotice);
    return PumpUntil([&notices] {
        const std::vector<CString> texts = notices.Texts();
        return std::find(texts.begin(), texts.end(), CString(kLastNotice)) != texts.end();
    });
}

int Operate(DeviceMainDlg& window, ProfileDatabase& database, const std::string& operation)
{
    if (operation == "switch") {
        window.OnProfileAction(SelectProfile, 2);
    } else if (operation == "light-mode") {
        window.m_light_mode_combo->SelectData(kBreathingLight);
        window.OnMessage(kLightModeCombo, DUI::NotifyActionDone, 0, 0);
    } else if (operation == "key") {
        window.m_current_key = kBackButton;
        KeyRow row;
        row.macro_type = kKeyCombination;
        row.macro_value = kHidUsageA;
        row.macro_desc = L"A";
        if (window.SaveCurrentKey(row))
            window.QueueTask(TaskCode::WriteKeys);
    } else if (operation == "macro") {
        std::vector<MacroRow*> macros;
        if (!database.ListMacros(macros).Found())
            return kNotReady;
        KeyRow row;
        row.macro_type = kMacroFunction;
        row.macro_value = macros.empty() ? 0 : macros.front()->macro_id;
        row.macro_desc = L"Greeting";
        FreeRows(macros);
        window.m_current_key = kForwardButton;
        if (window.SaveCurrentKey(row)) {
            window.MarkMacroKeyPending(kForwardButton);
            window.QueueTask(TaskCode::WriteKeys);
        }
    } else if (operation == "macro-edit") {
        // The macro page shows the macro; its delay goes.
        auto* records = MacroPageControl<DUI::CRecordList>(window.m_macro_page, MacroPageId::RecordListId);
        if (!records || records->GetItemCount() < 2 || records->GetRecordItems()[1].type != kDelayEvent)
            return kNotReady;
        records->SetCurSel(1);
        window.OnMessage(MacroPageId::DeleteEventButton, DUI::NotifyActionDone, 0, 0);
    } else if (operation == "import") {
        window.ImportProfileFrom(
            CString(platform::FromUtf8(std::string(std::getenv("HOME")) + "/Imported.xml").c_str()));
    } else if (operation == "light-restore" || operation == "dpi-restore") {
        windowtest::NoticeWatcher answerer(CUIMessageBox::kWindowName);
        if (operation == "light-restore")
            window.OnResetLightClicked();
        else
            window.OnRestoreDpiClicked();
    } else if (operation == "reset") {
        windowtest::NoticeWatcher answerer(CUIMessageBox::kWindowName);
        window.ResetAll();
    } else if (operation != "open") {
        return kUsage;
    }
    return kDone;
}

int RunProgram(const std::string& role, long killAt)
{
    const bool operating = role != "start" && role != "prepare";
    // The start itself is the operation: its writes count from the opening of the database.
    const bool opening = role == "open";
    g_killAt = killAt;
    CountDatabaseWrites();

    platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>(platform::HeadlessDisplay::Clock::Real));
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    DUI::Manager::SetDeviceName(L"Vextor Mouse");
    CurrentLcid = 1033;
    CreateFolderTree(GetDataFolder() + L"db");

    hidsim::Bus& bus = hidsim::Bus::Instance();
    bus.SetRealTime(true);
    bus.SetHistoryKept(false);
    hidsim::MouseInfo info;
    info.deviceId = "M001";
    info.sensorId = kWiredSensor;
    info.rateCapability = kRates8000Hz;
    auto mouse = std::make_shared<hidsim::WiredMouse>(kVendorId, kWiredProductId, info);
    ModelDefaults defaults;
    if (ModelDefinition::ReadDefaults(ModelDefinition::PathFor(GetConfigFolder(), L"VX1"), defaults).Ok())
        mouse->GetMouse().SetFactorySettings(ModelFactorySettings(defaults, kWiredSensor));
    hidsim::DeviceRegistry devices;
    devices.Add("wired", mouse);
    const std::string home = std::getenv("HOME");
    std::string error;
    if (!devices.UseStateFile(home + "/devices.state", error))
        std::fprintf(stderr, "%s\n", error.c_str());
    devices.SetSaveListener([] { CountWrite("mouse"); });
    devices.PlugAsLeft();

    windowtest::NoticeWatcher notices(UserNotices::kWindowName, windowtest::NoticeAnswer::Ok,
        [&role](const CString& text) { WriteDown(role, text); });
    g_counting = opening;
    HidDeviceManager manager(hidsim::SimulatedHidBackend::Instance());
    ProfileDatabase database;
    auto window = std::make_unique<DeviceMainDlg>(manager, database);
    if (!window->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 160, 90)) || !Settled(*window))
        return kNotReady;
    if (role == "prepare") {
        if (!MakeProfileTwoDiffer(database) || !MoveProfileOneOffDefaults(*window, database)
            || !PumpUntil([&window] { return window->WorkerIdle(); }))
            return kNotReady;
    }
    if (operating) {
        g_counting = true;
        if (const int result = Operate(*window, database, role); result != kDone)
            return result;
        if (!PumpUntil([&window] { return window->WorkerIdle(); }))
            return kNotReady;
    }
    if (!AllTold(*window, notices))
        return kNotReady;
    if (operating) {
        g_counting = false;
        std::ofstream kinds(home + "/writes");
        for (const char* kind : g_kinds)
            kinds << kind << "\n";
    }
    // What was stored and sent is in the files, what the light page shows written beside them: the end of the
    // process is the end of the run.
    std::ofstream(home + "/page") << "light mode shown=" << window->m_light_mode_combo->GetCurData() << "\n";
    return kDone;
}

// The run in a child of this process, which has no thread yet; how it ended.
int RunInChild(const std::string& home, const std::function<int()>& run)
{
    const pid_t child = testing_support::ForkHelper();
    if (child == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        std::fflush(nullptr);
        _exit(run());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

int KillAtWrites(
    const std::string& operation, const std::string& base, const std::string& folder, const std::vector<long>& writes)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (const long write : writes) {
        const std::string home = folder + "/" + std::to_string(write);
        fs::remove_all(home);
        fs::copy(base, home, fs::copy_options::recursive);
        const int cut = RunInChild(home, [&] { return RunProgram(operation, write); });
        const int restart = RunInChild(home, [] { return RunProgram("start", 0); });
        std::ofstream(home + "/outcome") << cut << " " << restart << "\n";
    }
    return kDone;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 1 && (words[0] == "start" || words[0] == "prepare")) {
        const int result = RunProgram(words[0], 0);
        std::fflush(nullptr);
        _exit(result);
    }
    if (words.size() < 5 || words[0] != "kill")
        return kUsage;
    std::vector<long> writes;
    for (auto word = words.begin() + 4; word != words.end(); ++word)
        writes.push_back(std::atol(word->c_str()));
    return KillAtWrites(words[1], words[2], words[3], writes);
}
