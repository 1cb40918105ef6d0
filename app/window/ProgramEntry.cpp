#include "app/window/ProgramEntry.h"

#include "app/config/StartupConfig.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/DeviceMainDlg.h"
#include "app/window/DpiAwarenessChoice.h"
#include "app/window/LayoutAnswers.h"
#include "app/window/ProgramDisplay.h"
#include "app/window/ProgramFonts.h"
#include "app/window/SessionEnd.h"
#include "app/window/SettingsFileDamageText.h"
#include "app/window/SimulatedMouse.h"
#include "app/window/SingleInstance.h"
#include "platform/com/ComInit.h"
#include "platform/display/x11/X11Display.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/text/CodePage.h"
#include "platform/window/Display.h"
#include "platform/window/WinUser.h"
#include "ui/core/Manager.h"

#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMainWindowStyle = 0x96000000;
constexpr int kStartRefusedTextId = 449;
// A start ended by the session's request ends as the running program does on it.
constexpr int kEndedBySession = 0;
constexpr int kNoDisplayExitCode = 1;

bool HasArgument(LPWSTR commandLine, const wchar_t* argument)
{
    std::wistringstream words(commandLine ? commandLine : L"");
    for (std::wstring word; words >> word;) {
        if (word == argument)
            return true;
    }
    return false;
}

// A start that may not run is told on standard error and, on a screen, in a box, which the session's end also
// closes; the program's fonts are loaded and the language is the one the program would start in.
void TellStartRefused(SessionEnd& sessionEnd, const CString& deviceName, const CString& problem)
{
    CString text = GetLanguageString(L"LAN", kStartRefusedTextId);
    if (text.IsEmpty())
        text = L"%1 cannot make sure that it runs only once: %2. It was not started.";
    text = FillPlaces(text, deviceName, problem);
    std::fprintf(stderr, "%s\n", platform::ToUtf8(text.GetString()).c_str());
    if (!dynamic_cast<platform::x11::X11Display*>(&platform::CurrentDisplay()))
        return;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
    {
        sessionEnd.QuitLoops();
        auto box = std::make_unique<CUIMessageBox>(text, deviceName);
        box->CreateMessageBox(nullptr, CUIMessageBox::kOneButton);
        box->CenterWindow(nullptr);
        const std::unique_ptr<LayoutAnswers> layoutAnswers = AnswerLayoutQueries(*box);
        box->ShowModal(SW_SHOWNORMAL);
    }
    Gdiplus::GdiplusShutdown(gdiplusToken);
}

// The design size, or on a smaller work area (a laptop's screen) the whole work area, where the window is laid
// out as maximised: every control and title button is then on the screen.
CRect MainWindowRect()
{
    const CRect design(0, 0, DeviceMainDlg::kWidth, DeviceMainDlg::kHeight);
    MONITORINFO info { sizeof(MONITORINFO), {}, {}, 0 };
    if (!GetMonitorInfoW(MonitorFromPoint(POINT { 0, 0 }, MONITOR_DEFAULTTOPRIMARY), &info))
        return design;
    const CRect work(info.rcWork);
    if (work.Width() >= design.Width() && work.Height() >= design.Height())
        return design;
    return work;
}

}

int wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int)
{
    StartupTimeline timeline;
    timeline.entered = StartupTimeline::Now();
    SessionEnd sessionEnd(kEndedBySession);
    // The font configuration is read while the start goes on: nothing before the window uses fonts.
    std::future<bool> programFonts = std::async(std::launch::async, [] { return LoadProgramFonts(); });
    const XmlFileStatus startupConfig = LoadStartupConfig();
    // Before the single-instance lock: a start that cannot show its window must not hold it, or a later start
    // would only raise this invisible one.
    if (const std::optional<std::string> noDisplay = ProgramDisplay::Open()) {
        UseStoredLanguageId();
        const CString text = ProgramDisplay::NoDisplayText(*noDisplay);
        std::fprintf(stderr, "%s\n", platform::ToUtf8(text.GetString()).c_str());
        programFonts.wait();
        return kNoDisplayExitCode;
    }
    ApplyDpiAwareness();
    const CString deviceName = DUI::Manager::GetDeviceName();
    SingleInstance single(deviceName);
    if (single.AnotherIsRunning()) {
        SingleInstance::BringBackWindow(deviceName);
        return 0;
    }
    if (single.Refused()) {
        programFonts.wait();
        UseStoredLanguageId();
        TellStartRefused(sessionEnd, deviceName, single.Problem());
        return 1;
    }
    if (HasArgument(commandLine, L"--simulated-mouse"))
        UseSimulatedMouse();

    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);
    InitLanguageId();
    // A settings file that did not read back whole was set aside as the language was read.
    std::vector<CString> settingsFileNotices;
    for (const platform::registry::DamagedStore& store : platform::registry::TakeDamagedStores())
        settingsFileNotices.push_back(SettingsFileDamageText(store));
    DUI::Manager::SetInstance(instance);
    // Without its data folder the program keeps nothing: nothing is written in another place instead.
    const DataFolderLookup dataFolder = FindDataFolder();
    CString dataFolderProblem = DataFolderProblemText(dataFolder);
    if (dataFolder.Found()) {
        const CString databaseFolder = dataFolder.folder + L"db";
        CreateFolderTree(databaseFolder);
        dataFolderProblem = DatabaseProblemText(DatabaseProblem::CheckFolder(databaseFolder));
    }
    CoInitialize(nullptr);
    OleInitialize(nullptr);
    const bool hidden = commandLine && std::wcsstr(commandLine, L"-hide");

    programFonts.wait();
    auto dialog = std::make_unique<DeviceMainDlg>();
    if (!hidden)
        dialog->DeferStartupToFirstFrame();
    // Told once the window runs, whoever started the program.
    dialog->m_notices.Report(startupConfig);
    dialog->m_notices.Report(dataFolderProblem);
    for (const CString& notice : settingsFileNotices)
        dialog->m_notices.Report(notice);
    timeline.configured = StartupTimeline::Now();
    dialog->m_startup_timeline = timeline;
    dialog->Create(nullptr, deviceName, kMainWindowStyle, 0, MainWindowRect());
    dialog->m_startup_timeline.built = StartupTimeline::Now();
    dialog->CenterWindow(nullptr);
    {
        // A write waiting for another program's lock on the database would keep the window from taking the
        // request for seconds: the waits end first.
        sessionEnd.OnRequest([window = dialog->GetSafeHwnd()] {
            ProfileDatabase::Instance().EndLockWaits();
            PostMessageW(window, DeviceMainDlg::WM_APPEXIT, 0, DeviceMainDlg::kAppExitCode);
        });
        const std::unique_ptr<LayoutAnswers> layoutAnswers = AnswerLayoutQueries(*dialog);
        // Hidden needs the notification-area icon to come back by; without one the window starts minimised.
        dialog->ShowModal(hidden ? (dialog->HasTrayIcon() ? SW_HIDE : SW_SHOWMINNOACTIVE) : SW_SHOWNORMAL);
    }

    // A worker that does not end in time must not run on the destroyed window: the process ends first.
    if (!dialog->StopWorker(DeviceMainDlg::kWorkerStopMs))
        _exit(1);
    CoUninitialize();
    OleUninitialize();
    Gdiplus::GdiplusShutdown(gdiplusToken);
    dialog->DestroyWindow();
    dialog.reset();
    return 1;
}
