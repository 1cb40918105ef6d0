// The program entry's parts, and the program itself started against the simulated mouse.
#include "app/config/DeviceConfig.h"
#include "app/config/ModelDefinition.h"
#include "app/device/sim/control/StateText.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/xml/XmlDocument.h"
#include "app/window/DatabaseProblemText.h"
#include "app/window/DpiAwarenessChoice.h"
#include "app/window/ExchangeFileMessages.h"
#include "app/window/FileProblemReport.h"
#include "app/window/ProgramFonts.h"
#include "app/window/SingleInstance.h"
#include "platform/base/WinError.h"
#include "platform/base/tests/HelperProcess.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/files/tests/TemporaryHome.h"
#include "platform/gdi/Gdi.h"
#include "platform/text/CodePage.h"
#include "platform/window/DpiAwareness.h"
#include "platform/window/WinUser.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace {

TEST(DpiAwarenessTest, SmallScreensAndScaledFullHdMonitorsMakeTheProgramAware)
{
    struct Case {
        int width;
        int height;
        std::optional<int> dpi;
        bool aware;
    };
    const Case cases[] = {
        { 1366, 768, std::nullopt, true },
        { 1600, 790, 96, true },
        { 1280, 1024, std::nullopt, true },
        { 2560, 1440, 144, false },
        { 1920, 1080, 96, false },
        { 1920, 1080, 120, false },
        { 1920, 1080, 144, true },
        { 1920, 1080, 168, true },
        { 1920, 1080, 192, true },
        { 1920, 1080, 240, false },
        { 1920, 1080, std::nullopt, false },
        { 1920, 1200, 144, false },
    };
    for (const Case& test : cases)
        EXPECT_EQ(ChooseDpiAwareness(test.width, test.height, test.dpi), test.aware)
            << test.width << "x" << test.height << " " << test.dpi.value_or(0);
}

// Awareness cannot be taken back, so one test walks from a scale that leaves the program unaware to one
// that makes it aware.
TEST(DpiAwarenessTest, FullHdScreenAtOneHundredFiftyPercentMakesTheProgramAware)
{
    auto owned = std::make_unique<platform::HeadlessDisplay>();
    platform::HeadlessDisplay* display = owned.get();
    ASSERT_TRUE(platform::InstallDisplay(std::move(owned)));
    HDC screen = GetDC(nullptr);

    display->SetDpi(120);
    ApplyDpiAwareness();
    EXPECT_FALSE(IsProcessDPIAware());
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);

    display->SetDpi(144);
    ApplyDpiAwareness();
    EXPECT_TRUE(IsProcessDPIAware());
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);

    ReleaseDC(nullptr, screen);
    platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>());
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-runtime-XXXXXX";
        m_runtime = mkdtemp(pattern);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_runtime);
    }
    std::string m_runtime;
};

TEST_F(SingleInstanceTest, OneInstancePerDeviceNameWhoseNameNeverBecomesAPath)
{
    auto first = std::make_unique<SingleInstance>(L"Vextor Mouse");
    EXPECT_FALSE(first->AnotherIsRunning());
    EXPECT_TRUE(SingleInstance(L"Vextor Mouse").AnotherIsRunning());
    EXPECT_FALSE(SingleInstance(L"Other Mouse").AnotherIsRunning()) << "each device name runs once";
    EXPECT_FALSE(SingleInstance(L"../../etc/passwd").AnotherIsRunning());
    for (const auto& entry : std::filesystem::directory_iterator(m_runtime))
        EXPECT_EQ(entry.path().filename().string().find('/'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("/etc/passwd.lock"));
    first.reset();
    EXPECT_FALSE(SingleInstance(L"Vextor Mouse").AnotherIsRunning()) << "the lock ends with the instance";
}

// Without a runtime folder the lock lives in the temporary folder, where others can make files too.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderOnlyAFolderOfTheUsersAloneHoldsTheLock)
{
    namespace fs = std::filesystem;
    const char* savedTemporary = std::getenv("TMPDIR");
    const std::string previousTemporary = savedTemporary ? savedTemporary : "";
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", m_runtime.c_str(), 1);
    const fs::path folder = fs::path(m_runtime) / ("vextor-instance-" + std::to_string(getuid()));
    {
        SingleInstance first(L"Vextor Mouse");
        EXPECT_TRUE(SingleInstance(L"Vextor Mouse").AnotherIsRunning()) << "a missing folder is made";
        struct stat status { };
        ASSERT_EQ(lstat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
    }
    fs::remove_all(folder);

    const fs::path elsewhere = fs::path(m_runtime) / "elsewhere";
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    std::vector<Case> cases {
        { "open to others",
            [&] {
                fs::create_directory(folder);
                chmod(folder.c_str(), 0777);
            } },
        { "a link to another folder",
            [&] {
                fs::create_directory(elsewhere);
                fs::create_directory_symlink(elsewhere, folder);
            } },
        { "a file", [&] { std::ofstream(folder.string()) << "x"; } },
    };
    // Only the superuser can give a folder away.
    if (geteuid() == 0)
        cases.push_back({ "another user's", [&] {
                             fs::create_directory(folder);
                             chmod(folder.c_str(), 0700);
                             ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
                         } });
    for (const Case& c : cases) {
        c.prepare();
        SingleInstance first(L"Vextor Mouse");
        EXPECT_FALSE(first.AnotherIsRunning()) << c.name;
        EXPECT_NE(first.Problem().Find(CString(platform::FromUtf8(folder.string()).c_str())), -1)
            << c.name << ": the start is refused, naming the folder";
        for (const fs::path& where : { folder, elsewhere }) {
            EXPECT_TRUE(!fs::is_directory(where) || fs::is_empty(where)) << c.name << ": nothing made in " << where;
        }
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
    }
    if (savedTemporary)
        setenv("TMPDIR", previousTemporary.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// A link at the lock's place could make the lock another file, one that another user holds or replaces.
TEST_F(SingleInstanceTest, ALinkAtTheLocksPlaceRefusesTheStart)
{
    {
        SingleInstance first(L"Vextor Mouse");
        ASSERT_TRUE(first.Problem().IsEmpty());
    }
    std::filesystem::path lock;
    for (const auto& entry : std::filesystem::directory_iterator(m_runtime))
        lock = entry.path();
    ASSERT_FALSE(lock.empty());
    const std::filesystem::path target = std::filesystem::path(m_runtime) / "target";
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(target, lock);
    SingleInstance start(L"Vextor Mouse");
    EXPECT_FALSE(start.AnotherIsRunning());
    EXPECT_TRUE(start.Refused());
    const CString path(platform::FromUtf8(lock.string()).c_str());
    // Put in words in the language settled after the lock.
    for (const auto& [language, words] : { std::pair { 1033, L"cannot be opened" }, std::pair { 2052, L"无法打开" } }) {
        CurrentLcid = language;
        const CString problem = start.Problem();
        EXPECT_NE(problem.Find(path), -1) << language;
        EXPECT_NE(problem.Find(words), -1) << platform::ToUtf8(problem.GetString());
    }
    CurrentLcid = 1033;
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing made through the link";
}

TEST_F(SingleInstanceTest, TheSecondStartBringsBackTheWindowWithTheProperty)
{
    ASSERT_TRUE(platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()));
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"InstanceWindow";
    RegisterClassW(&windowClass);
    HWND other = CreateWindowExW(0, L"InstanceWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND main = CreateWindowExW(0, L"InstanceWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetPropW(main, L"Vextor Mouse", reinterpret_cast<HANDLE>(1));
    EXPECT_FALSE(IsWindowVisible(main)) << "hidden in the notification area";
    EXPECT_FALSE(SingleInstance::BringBackWindow(L"Other Mouse"));
    EXPECT_TRUE(SingleInstance::BringBackWindow(L"Vextor Mouse"));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsWindowVisible(other));
    DestroyWindow(main);
    DestroyWindow(other);
}

TEST(FileProblemTest, UnreadableProgramFilesAreNamedWithTheirProblem)
{
    TemporaryHome home;
    struct Case {
        const char* name;
        std::string content;
        const char* words;
        bool badModelFile;
    };
    const Case cases[] = {
        { "missing.xml", "", nullptr, true },
        { "empty.xml", "", "empty", true },
        { "truncated.xml", "<?xml version=\"1.0\"?>\n<config><device><mouse name=\"V", nullptr, true },
        { "malformed.xml", "<config><device></mouse></config>", nullptr, true },
        { "model.xml", "<mouse/>", nullptr, false },
        { "folder.xml", "", "this is a folder, not a file.", true },
    };
    for (const Case& test : cases) {
        const std::string path = home.Path() + "/" + test.name;
        if (std::string(test.name) == "folder.xml")
            std::filesystem::create_directories(path);
        else if (std::string(test.name) != "missing.xml")
            std::ofstream(path) << test.content;
        const CString widePath(platform::FromUtf8(path).c_str());
        DeviceConfig config;
        const XmlFileStatus status = DeviceConfig::Read(widePath, L"", config);
        EXPECT_FALSE(status.Ok()) << test.name;
        EXPECT_TRUE(config.devices.empty());
        testing::internal::CaptureStderr();
        ReportFileProblem(status);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        if (test.words) {
            EXPECT_NE(message.find(test.words), std::string::npos) << message;
        }
        ModelLayout layout;
        EXPECT_NE(ModelDefinition::ReadLayout(widePath, layout).Ok(), test.badModelFile) << test.name;
        EXPECT_FALSE(layout.keys);
    }
    testing::internal::CaptureStderr();
    DeviceConfig config;
    ReportFileProblem(
        DeviceConfig::Read(CString(platform::FromUtf8(home.Path() + "/missing.xml").c_str()), L"", config));
    ReportFileProblem(XmlFileStatus());
    const std::string both = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 1) << "a file that was read is not reported";
}

TEST(FileProblemTest, AFileThatWasNotTakenIsNamedWithWhy)
{
    const struct {
        DWORD error;
        const char* told;
    } cases[] = {
        { ERROR_FILE_NOT_FOUND, "/p/f: the file is missing.\n" },
        { ERROR_ACCESS_DENIED, "/p/f: the file cannot be read (Access is denied).\n" },
        { ERROR_FILE_TOO_LARGE, "/p/f: the file is too large.\n" },
        { ERROR_INVALID_DATA, "/p/f: the file is damaged.\n" },
        { ERROR_IO_DEVICE,
            "/p/f: the file cannot be read (The request could not be performed because of an I/O device error).\n" },
    };
    for (const auto& test : cases) {
        testing::internal::CaptureStderr();
        ReportRefusedFile(L"/p/f", test.error);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), test.told);
    }
}

// A read-only file system is told in the same words wherever something on it cannot be written, in the language shown:
// an export, the databases' folder and the data folder.
TEST(FileProblemTest, AReadOnlyFileSystemIsToldInTheSameWordsEverywhere)
{
    TemporaryHome home;
    const std::string stick = home.Path() + "/stick";
    std::filesystem::create_directories(stick);
    const auto wide = [](const std::string& path) { return CString(platform::FromUtf8(path).c_str()); };
    const std::optional<std::string> answer = testing_support::RunInChildWithin(std::chrono::seconds(30), [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("stick", stick.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
            return std::string("no read-only file system could be mounted: ") + std::strerror(errno);
        const CString file = wide(stick + "/out.xml");
        CString record;
        int flags = 0;
        XmlDocument::SaveFile(L"<profile/>", record, file, flags);
        const DWORD error = GetLastError();
        std::string wrong;
        if (platform::ToUtf8(record.GetString()).find("The media is write protected") == std::string::npos)
            wrong += "the export's record: " + platform::ToUtf8(record.GetString()) + "\n";
        setenv("XDG_DATA_HOME", (stick + "/share").c_str(), 1);
        for (const auto& [language, reason] :
            { std::pair { 1033, "(The media is write protected)" }, std::pair { 2052, "（介质受写入保护）" } }) {
            CurrentLcid = language;
            const std::pair<std::string, CString> told[] = {
                { "the export's box", NotWrittenText(file, error) },
                { "the databases' folder",
                    DatabaseProblemText(DatabaseProblem::CheckFolder(wide(stick + "/Vextor Mouse Files/db"))) },
                { "the data folder", DataFolderProblemText(FindDataFolder()) },
            };
            for (const auto& [what, text] : told) {
                const std::string words = platform::ToUtf8(text.GetString());
                if (words.find(reason) == std::string::npos)
                    wrong += what + ": " + words + "\n";
            }
        }
        return wrong;
    });
    ASSERT_TRUE(answer) << "the child did not end";
    EXPECT_EQ(*answer, "");
}

// A change of a database whose folder takes no new file fails for the journal SQLite makes beside the file: it is told
// as such in the language shown, though the database itself is there. For root, the change runs as an ordinary user,
// whom the folder's mode binds.
TEST(FileProblemTest, AJournalTheFolderRefusesIsToldAsSuchInBothLanguages)
{
    TemporaryHome home;
    const std::string folder = home.Path() + "/db";
    const std::string file = folder + "/VX1_data1.db";
    std::filesystem::create_directories(folder);
    const auto wide = [](const std::string& path) { return CString(platform::FromUtf8(path).c_str()); };
    const std::optional<std::string> answer = testing_support::RunInChildWithin(std::chrono::seconds(30), [&] {
        {
            ProfileDatabase made;
            if (!made.Open(wide(home.Path() + "/"), L"VX1"))
                return std::string("no database could be made");
        }
        constexpr uid_t kNobody = 65534;
        if (chmod(home.Path().c_str(), 0755) != 0 || chmod(folder.c_str(), 0555) != 0 || chmod(file.c_str(), 0666) != 0
            || (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)))
            return std::string("the folder could not be made read-only for the user: ") + std::strerror(errno);
        ProfileDatabase database;
        if (!database.Open(wide(home.Path() + "/"), L"VX1"))
            return std::string("the database did not open: ")
                + platform::ToUtf8(database.OpenProblem().Message().GetString());
        if (database.AddMacro(L"Macro") > 0)
            return std::string("the folder took the journal");
        const DatabaseProblem problem = database.TakeWriteProblem();
        std::string wrong;
        for (const auto& [language, words] :
            { std::pair { 1033,
                  "The journal of the profile database " + file
                      + " could not be made in its folder (Access is denied). Changes of the settings will not be "
                        "kept." },
                std::pair { 2052,
                    "\u65e0\u6cd5\u5728\u914d\u7f6e\u6570\u636e\u5e93 " + file
                        + " \u6240\u5728\u7684\u6587\u4ef6\u5939\u4e2d\u521b\u5efa\u5b83\u7684\u65e5\u5fd7"
                          "\u6587\u4ef6\uff08\u62d2\u7edd\u8bbf\u95ee\uff09\u3002\u8bbe\u7f6e\u7684\u66f4\u6539"
                          "\u5c06\u65e0\u6cd5\u4fdd\u5b58\u3002" } }) {
            CurrentLcid = language;
            const std::string told = platform::ToUtf8(DatabaseProblemText(problem).GetString());
            if (told != words)
                wrong += told + "\n";
        }
        CurrentLcid = 1033;
        return wrong;
    });
    ASSERT_TRUE(answer) << "the child did not end";
    EXPECT_EQ(*answer, "");
}

// Whether the fonts the program added to the current configuration (not the system's) hold the face.
bool ProgramFontsHold(const char* family, const char* style)
{
    FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        FcChar8* styleName = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch
            && FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &styleName) == FcResultMatch
            && std::string(reinterpret_cast<const char*>(name)) == family
            && std::string(reinterpret_cast<const char*>(styleName)) == style)
            return true;
    }
    return false;
}

// A font folder with a FIFO, a link to /dev/zero and a file of 130 MB among its faces and a FIFO in place of its
// configuration: each is named and left out at once, and the face beside them is added.
TEST(ProgramFontsTest, FilesThatAreNoFontsAreNamedAndLeftOutAndTheOtherFacesAdded)
{
    TemporaryHome home;
    const std::filesystem::path folder = std::filesystem::path(home.Path()) / "font";
    const std::filesystem::path built = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "font";
    const testing_support::HostileFiles hostile(folder, ".ttf");
    ASSERT_TRUE(hostile.Ready());
    std::filesystem::copy_file(built / "OpenSans-Semibold.ttf", folder / "OpenSans-Semibold.ttf");
    const std::filesystem::path configuration = folder / "fonts.conf";
    ASSERT_TRUE(testing_support::HostileFiles::Make(testing_support::HostileFiles::Kind::Fifo, configuration));

    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        // A configuration of the child's own, as a program starts with.
        FcConfig* fresh = FcInitLoadConfigAndFonts();
        FcConfigSetCurrent(fresh);
        FcConfigDestroy(fresh);
        testing::internal::CaptureStderr();
        const bool whole = LoadProgramFonts(CString(platform::FromUtf8(folder.string() + "/").c_str()));
        const std::string log = testing::internal::GetCapturedStderr();
        std::string wrong = whole ? "the folder was taken whole\n" : "";
        std::vector<std::filesystem::path> refused { configuration };
        for (const auto& file : hostile.Files())
            refused.push_back(file.path);
        for (const auto& file : refused) {
            if (log.find(file.string() + ": the file ") == std::string::npos)
                wrong += file.string() + " is not named\n";
        }
        if (!ProgramFontsHold("Open Sans", "Semibold"))
            wrong += "the face beside them is not added\n";
        return wrong.empty() ? wrong : wrong + log;
    });
    ASSERT_TRUE(answer) << "the fonts waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

// The milliseconds left until the deadline; none once it has passed.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
}

// Adds what the descriptor gives to the output until `done` holds, the descriptor ends or the deadline passes.
void ReadUntil(
    int descriptor, std::chrono::steady_clock::time_point deadline, std::string& output,
    const std::function<bool()>& done = [] { return false; })
{
    char buffer[4096];
    pollfd readable { descriptor, POLLIN, 0 };
    for (ssize_t count; !done() && poll(&readable, 1, MillisecondsLeft(deadline)) > 0
         && (count = read(descriptor, buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(count));
}

// The program itself, started as a user would with the simulated mouse, on the headless screen that tests choose.
class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-program-XXXXXX";
        m_home = mkdtemp(pattern);
    }
    void TearDown() override
    {
        for (pid_t pid : m_started)
            testing_support::EndHelper(pid);
        std::filesystem::remove_all(m_home);
    }

    static std::string Program()
    {
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vextor-mouse").string();
    }

    // In a child: the environment of the test's user.
    void UseTheTestsUser() const
    {
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("DISPLAY");
        // The headless screen, which only a test chooses: without it and without an X server the program ends.
        setenv("VEXTOR_DISPLAY", "headless", 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        for (const auto& [name, value] : m_environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (!m_startFolder.empty() && chdir(m_startFolder.c_str()) != 0)
            _exit(126);
        if (m_fileSizeLimit) {
            const rlimit limit { *m_fileSizeLimit, *m_fileSizeLimit };
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
    }

    // The program; its standard error goes to errorOutput when one is given.
    pid_t Start(bool simulatedMouse = true, int errorOutput = -1)
    {
        const std::string program = Program();
        pid_t pid = testing_support::ForkHelper();
        if (pid == 0) {
            UseTheTestsUser();
            if (errorOutput >= 0)
                dup2(errorOutput, STDERR_FILENO);
            execl(program.c_str(), program.c_str(), simulatedMouse ? "--simulated-mouse" : "-autorun",
                static_cast<char*>(nullptr));
            _exit(127);
        }
        m_started.push_back(pid);
        return pid;
    }

    struct Answer {
        int exitCode = -1;
        std::string output;
    };

    // The control command, as a person types it: the program with --simulated-mouse-control and the words; exit code
    // -1 when it has not ended within 30 s.
    Answer Control(const std::vector<std::string>& words) const
    {
        const std::string program = Program();
        int output[2];
        if (pipe(output) != 0)
            return {};
        pid_t pid = testing_support::ForkHelper();
        if (pid == 0) {
            UseTheTestsUser();
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            close(output[0]);
            close(output[1]);
            std::vector<const char*> arguments { program.c_str(), "--simulated-mouse-control" };
            for (const std::string& word : words)
                arguments.push_back(word.c_str());
            arguments.push_back(nullptr);
            execv(program.c_str(), const_cast<char* const*>(arguments.data()));
            _exit(127);
        }
        close(output[1]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Answer answer;
        ReadUntil(output[0], deadline, answer.output);
        close(output[0]);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (MillisecondsLeft(deadline) == 0) {
                testing_support::EndHelper(pid);
                answer.exitCode = -1;
                return answer;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        return answer;
    }

    // The dump of the simulated devices once the program answers; empty when it does not within a minute.
    hidsim::StateMap DumpWhenServed() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const Answer answer = Control({ "dump" });
            hidsim::StateMap state;
            std::string error;
            if (answer.exitCode == 0 && hidsim::ParseState(answer.output, state, error))
                return state;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }

    static bool WaitForFile(const std::string& path)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::filesystem::exists(path);
    }

    // Waits for the process to end; its exit code, or -1 when it still runs after the time.
    int WaitForExit(pid_t pid, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::erase(m_started, pid);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    // True once the process waits for a lock of flock(2) on a file, as /proc/locks lists its waiting requests.
    static bool WaitsForFileLock(pid_t pid)
    {
        const std::string process = std::to_string(pid);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream locks("/proc/locks");
            for (std::string line; std::getline(locks, line);) {
                std::istringstream words(line);
                std::string number, arrow, kind, advisory, access, owner;
                if (words >> number >> arrow >> kind >> advisory >> access >> owner && arrow == "->" && kind == "FLOCK"
                    && owner == process)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // User plus system time of the process, in clock ticks.
    static long CpuTicks(pid_t pid)
    {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long utime = 0;
        long stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14)
                utime = std::stol(field);
            if (index == 15) {
                stime = std::stol(field);
                break;
            }
        }
        return utime + stime;
    }

    std::string m_home;
    std::vector<pid_t> m_started;
    // What the test's user has besides: variables, and the folder the program is started in.
    std::vector<std::pair<std::string, std::string>> m_environment;
    std::string m_startFolder;
    // The most bytes the program may write into a file (ulimit -f), when it is held to some.
    std::optional<rlim_t> m_fileSizeLimit;
};

TEST_F(ProgramRunTest, StartsReadsTheSimulatedMouseIdlesAndRunsOnce)
{
    const pid_t first = Start();
    const std::string database = m_home + "/.local/share/Vextor Mouse Files/db/VX1_data1.db";
    const std::string registry = m_home + "/.config/vextor-mouse";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(database) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(database)) << "the first read opens the model's database";
    EXPECT_TRUE(std::filesystem::exists(registry)) << "the options are stored";

    // Settled: a second start finds the first one and ends with 0, leaving it running.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const pid_t second = Start();
    EXPECT_EQ(WaitForExit(second, std::chrono::seconds(30)), 0);
    EXPECT_EQ(WaitForExit(first, std::chrono::seconds(0)), -1) << "the first instance keeps running";

    // Idle with the mouse present: the worker waits in the notification reads.
    const long before = CpuTicks(first);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long used = CpuTicks(first) - before;
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "more than an eighth of a core while idle";

    // The session ends: the program ends as its own exit does, the worker stopped first.
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first, std::chrono::seconds(30)), 0);
}

// A start that waits, here for another program that holds the settings file's lock, ends at once on each of the
// session's signals, before it has a window to be told in.
TEST_F(ProgramRunTest, TheSessionsSignalsEndAStartThatWaits)
{
    const std::filesystem::path folder = m_home + "/.config/vextor-mouse";
    std::filesystem::create_directories(folder);
    struct HeldLock {
        int descriptor;
        ~HeldLock() { close(descriptor); }
    } held { open((folder / "registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600) };
    ASSERT_GE(held.descriptor, 0);
    ASSERT_EQ(flock(held.descriptor, LOCK_EX), 0);
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = Start();
        ASSERT_TRUE(WaitsForFileLock(pid)) << "the start does not wait for the settings file";
        kill(pid, signal);
        ASSERT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0) << "the start did not end on the signal";
    }
}

TEST_F(ProgramRunTest, TheControlCommandDrivesTheSimulatedMouseWhichIsFoundAsLeftAfterARestart)
{
    const std::string folder = m_home + "/vextor-mouse-simulated";
    const std::string options = m_home + "/.config/vextor-mouse";
    const pid_t withoutSimulation = Start(false);
    ASSERT_TRUE(WaitForFile(options));
    EXPECT_FALSE(std::filesystem::exists(folder)) << "no control socket without the simulated mouse";
    const Answer refused = Control({ "dump" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("--simulated-mouse"), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the command makes no folder";
    kill(withoutSimulation, SIGTERM);
    ASSERT_EQ(WaitForExit(withoutSimulation, std::chrono::seconds(30)), 0);

    const pid_t first = Start();
    hidsim::StateMap state = DumpWhenServed();
    ASSERT_FALSE(state.empty()) << "the program answers its control socket";
    EXPECT_EQ(state["wired.plugged"], "1");
    EXPECT_EQ(state["receiver.linked"], "1");
    // Each mouse comes with its model's defaults, what the factory reset stores: stages of 400 to 12000 DPI,
    // the second one active, as codes of 100 DPI on both sensors.
    for (const std::string mouse : { "wired", "receiver" }) {
        EXPECT_EQ(state[mouse + ".setting.dpi.stage0.x"], "4") << mouse;
        EXPECT_EQ(state[mouse + ".setting.dpi.stage5.x"], "120") << mouse;
        EXPECT_EQ(state[mouse + ".setting.dpi.index"], "1") << mouse;
    }
    EXPECT_EQ(Control({ "unplug", "wired" }).exitCode, 0);
    EXPECT_EQ(Control({ "battery", "receiver", "30", "1" }).exitCode, 0);
    EXPECT_EQ(Control({ "unplug", "wired" }).exitCode, 1) << "unplugged already";
    // The program hears of the unplug as of a real one: the receiver's model is left, and its database opened.
    EXPECT_TRUE(WaitForFile(m_home + "/.local/share/Vextor Mouse Files/db/VX2_data1.db"));
    kill(first, SIGTERM);
    ASSERT_EQ(WaitForExit(first, std::chrono::seconds(30)), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "/control.sock")) << "the socket goes with the program";

    const pid_t restarted = Start();
    state = DumpWhenServed();
    EXPECT_EQ(state["wired.plugged"], "0");
    EXPECT_EQ(state["receiver.plugged"], "1");
    EXPECT_EQ(state["receiver.battery"], "30");
    EXPECT_EQ(state["receiver.charging"], "1");
    EXPECT_EQ(Control({ "plug", "wired" }).exitCode, 0);
    EXPECT_NE(Control({ "dump", "wired" }).output.find("wired.plugged=1\n"), std::string::npos);
    kill(restarted, SIGTERM);
    EXPECT_EQ(WaitForExit(restarted, std::chrono::seconds(30)), 0);
}

// Whether a start may run is settled before the simulated mouse takes its state file and its socket: a start
// that finds the program running leaves them to it, and a start whose lock cannot be made safely is refused.
TEST_F(ProgramRunTest, AStartThatMayNotRunLeavesTheSimulatedMouseAlone)
{
    const std::string folder = m_home + "/vextor-mouse-simulated";
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", m_home.c_str(), 1);
    auto holder = std::make_unique<SingleInstance>(L"Vextor Mouse");
    if (saved)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(holder->Problem().IsEmpty());
    EXPECT_EQ(WaitForExit(Start(), std::chrono::seconds(30)), 0) << "another one runs";
    EXPECT_FALSE(std::filesystem::exists(folder)) << "no state file and no socket of its own";

    std::filesystem::path lock;
    for (const auto& entry : std::filesystem::directory_iterator(m_home)) {
        if (entry.path().extension() == ".lock")
            lock = entry.path();
    }
    ASSERT_FALSE(lock.empty());
    holder.reset();
    std::filesystem::remove(lock);
    std::filesystem::create_symlink(m_home + "/elsewhere", lock);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t refused = Start(true, output[1]);
    close(output[1]);
    const int exitCode = WaitForExit(refused, std::chrono::seconds(30));
    if (exitCode == -1)
        kill(refused, SIGKILL);
    std::string told;
    char buffer[4096];
    for (ssize_t count; (count = read(output[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, static_cast<size_t>(count));
    close(output[0]);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(told.find("runs only once"), std::string::npos) << told;
    EXPECT_NE(told.find(lock.string()), std::string::npos) << told;
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(m_home + "/elsewhere"));
}

// A start where no window can be shown (no X server, or a Wayland session without XWayland) says so on standard
// error, naming the display, and ends at once without the single-instance lock, which a later start then takes.
TEST_F(ProgramRunTest, AStartWithoutADisplaySaysSoAndEndsWithoutTakingTheLock)
{
    struct Case {
        const char* display;
        const char* told;
    };
    const Case cases[] = {
        { "", "DISPLAY is not set" },
        { ":987", "no X server answers at DISPLAY=:987" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.display);
        m_environment = { { "VEXTOR_DISPLAY", "" }, { "DISPLAY", test.display }, { "WAYLAND_DISPLAY", "wayland-0" } };
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t pid = Start(true, output[1]);
        close(output[1]);
        const int exitCode = WaitForExit(pid, std::chrono::seconds(30));
        std::string told;
        ReadUntil(output[0], std::chrono::steady_clock::now() + std::chrono::seconds(5), told, [] { return false; });
        close(output[0]);
        EXPECT_EQ(exitCode, 1) << "a start that shows nothing must end";
        EXPECT_NE(told.find(test.told), std::string::npos) << told;
        EXPECT_NE(told.find("needs an X server, or XWayland"), std::string::npos) << told;
        for (const auto& entry : std::filesystem::directory_iterator(m_home))
            EXPECT_NE(entry.path().extension(), ".lock") << "the lock was taken: " << entry.path();
    }
    m_environment.clear();
    const pid_t shown = Start();
    EXPECT_EQ(WaitForExit(shown, std::chrono::seconds(3)), -1) << "the next start runs";
}

// Under a file-size limit (ulimit -f 8) the first start's writes past it fail, as on a full disk, and are told so:
// the database cannot take its default profiles, nor the fonts their copies in memory. The program goes on and ends as
// asked.
TEST_F(ProgramRunTest, WritesPastAFileSizeLimitAreToldAndTheProgramGoesOn)
{
    m_fileSizeLimit = 8 * 1024;
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t pid = Start(true, output[1]);
    close(output[1]);
    const std::string problem
        = "The profile database " + m_home + "/.local/share/Vextor Mouse Files/db/VX1_data1.db could not be written (";
    std::string told;
    ReadUntil(output[0], std::chrono::steady_clock::now() + std::chrono::seconds(60), told,
        [&] { return told.find(problem) != std::string::npos; });
    const size_t at = told.find(problem);
    ASSERT_NE(at, std::string::npos) << "the start did not tell the database:\n" << told;
    const std::string reason = told.substr(at + problem.size(), told.find(')', at) - at - problem.size());
    EXPECT_TRUE(reason == "The file size exceeds the limit allowed and cannot be saved"
        || reason == "There is not enough space on the disk")
        << reason;
    // The fonts' copies in memory are files the limit holds: sound fonts, not damaged ones.
    EXPECT_NE(told.find("OpenSans-Regular.ttf: the font could not be taken in (The file size exceeds the limit allowed "
                        "and cannot be saved)."),
        std::string::npos)
        << told;
    EXPECT_EQ(told.find("is damaged"), std::string::npos) << told;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended by " << (WIFSIGNALED(status) ? "signal " : "")
                                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    kill(pid, SIGTERM);
    ReadUntil(output[0], std::chrono::steady_clock::now() + std::chrono::seconds(30), told);
    close(output[0]);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0);
}

// A data folder that cannot be made is told at the start, with the folder and the system's reason, and nothing is
// written in another place instead: neither at the root of the file system nor where the program was started.
TEST_F(ProgramRunTest, ADataFolderThatCannotBeMadeIsToldAndNothingIsWrittenElsewhere)
{
    namespace fs = std::filesystem;
    const std::string dataHome = m_home + "/data";
    std::ofstream(dataHome) << "not a folder";
    const std::string startFolder = m_home + "/started";
    fs::create_directories(startFolder + "/db");
    std::error_code error;
    const bool atRootBefore = fs::exists("/Vextor Mouse Files", error);
    m_environment = { { "XDG_DATA_HOME", dataHome } };
    m_startFolder = startFolder;

    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t pid = Start(true, output[1]);
    close(output[1]);
    std::string told;
    const auto readUntil = [&](const std::function<bool()>& done) {
        ReadUntil(output[0], std::chrono::steady_clock::now() + std::chrono::seconds(60), told, done);
    };
    // Told by the start, and again as the model's database would be opened.
    const std::string problem = "The folder " + dataHome + " cannot be written (The directory name is invalid).";
    const auto toldTimes = [&] {
        size_t times = 0;
        for (size_t at = told.find(problem); at != std::string::npos; at = told.find(problem, at + 1))
            ++times;
        return times;
    };
    readUntil([&] { return toldTimes() >= 2; });
    EXPECT_GE(toldTimes(), 2u) << "the start did not tell the data folder, or no model's database was opened:\n"
                               << told;
    kill(pid, SIGTERM);
    readUntil([] { return false; });
    close(output[0]);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0);

    std::ifstream file(dataHome);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "not a folder");
    EXPECT_TRUE(fs::is_empty(startFolder + "/db")) << "a database where the program was started";
    if (!atRootBefore && fs::exists("/Vextor Mouse Files", error)) {
        ADD_FAILURE() << "a data folder at the root of the file system";
        fs::remove_all("/Vextor Mouse Files", error);
    }
}

}
