// Problems with the program's files and with the settings reach the person at the desktop in a message box
// over the main window, each told once.
#include "app/window/tests/EnglishInChinese.h"
#include "app/window/tests/MainWindowFixture.h"
#include "app/window/tests/NoticeWatcher.h"

#include "app/storage/settings/RegistryOptions.h"
#include "app/window/ProgramFonts.h"
#include "platform/gdiplus/Gdiplus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace windowtest {
namespace {

    // PickTestModel writes this number both into the list entry and as the stored device type, so
    // that the selection and the entry refer to each other.
    constexpr int kTestModel = 150;

    // Fixture that adds fonts, GDI+ and a throwaway model file to the main window tests.
    // ModelPlace settles the model's name and path, a test then puts something at that path, and
    // PickTestModel selects it by the same name; so ModelPlace has to run before PickTestModel.
    class UserNoticeTest : public MainWindowTest {
    protected:
        // The boxes are drawn, to be looked at.
        void SetUp() override
        {
            // The base is set up first and GDI+ last; TearDown also starts with the base, so GDI+
            // is still running while the base cleans up.
            MainWindowTest::SetUp();
            LoadProgramFonts();
            Gdiplus::GdiplusStartupInput input;
            Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
        }

        void TearDown() override
        {
            // GDI+ has to outlast whatever still uses it, so its shutdown comes only after the
            // base teardown.
            MainWindowTest::TearDown();
            Gdiplus::GdiplusShutdown(m_gdiplus);
            // The path stays empty in tests that never called ModelPlace. If a test has already
            // deleted the file, remove just returns false.
            if (!m_modelFile.empty())
                std::filesystem::remove(m_modelFile);
            // A failed ASSERT leaves a test before its own reset, so the language is put back here
            // for the next one.
            CurrentLcid = 1033;
        }

        // Callers append names such as "db" directly, so they rely on this path ending in a
        // separator.
        static std::string DataFolder() { return platform::ToUtf8(GetDataFolder().GetString()); }

        // The place of a model of its own among the program's model files.
        std::string ModelPlace()
        {
            // The process id keeps test processes running side by side apart: process 4711 gets
            // the attribute VXT4711 and the file device/VXT4711.xml. Within one process the place
            // is the same on each call.
            m_attribute = "VXT" + std::to_string(getpid());
            m_modelFile = platform::ToUtf8(GetConfigFolder().GetString()) + "device/" + m_attribute + ".xml";
            return m_modelFile;
        }

        // A model of its own with the given definition text.
        CString WriteModel(const std::string& text)
        {
            // The temporary stream is destroyed at the end of this statement, which flushes and
            // closes the file, so the text is complete on disk before anyone loads it. ModelPlace
            // also fills m_modelFile, which the next line reads.
            std::ofstream(ModelPlace(), std::ios::binary) << text;
            return CString(platform::FromUtf8(m_modelFile).c_str());
        }

        // The user picks the model of its own.
        void PickTestModel()
        {
            DeviceListEntry entry;
            entry.name = L"Test";
            entry.device_type = kTestModel;
            // The attribute is the model file's name without folder and extension, which ties this
            // entry to the file at ModelPlace.
            entry.device_attr = CString(platform::FromUtf8(m_attribute).c_str());
            m_dialog->m_devices.push_back(entry);
            WriteDeviceType(kTestModel);
            m_dialog->LoadSelectedDevice();
        }

        // Waits until the boxes shown hold count texts.
        bool WaitForNotices(NoticeWatcher& watcher, size_t count)
        {
            // The texts are asked for anew on each check, and more than count of them also ends
            // the wait, so a surplus box shows up in the caller's comparison and not as a timeout.
            return PumpUntil([&] { return watcher.Texts().size() >= count; });
        }

        std::string m_attribute;
        std::string m_modelFile;
        ULONG_PTR m_gdiplus = 0;
    };

    TEST_F(UserNoticeTest, UnusableFilesAndSettingsAreToldInABoxNamingThem)
    {
        // The function before prepares the problem ahead of the window's opening; after, where
        // given, sets it off once the window is open. Each of the words must occur somewhere in
        // the first box's text.
        struct Case {
            const char* name;
            std::function<void()> before;
            std::function<void()> after;
            std::vector<std::string> words;
        };
        // Gives a number from 60400 to 61399: process 4711 yields 60400 + 711 = 61111, and the box
        // must then name language/61111.lan.
        const std::string badLanguage = std::to_string(60400 + getpid() % 1000);
        const Case cases[] = {
            { "a language file that is missing", [&] { CurrentLcid = std::stoi(badLanguage); }, {},
                { "language/" + badLanguage + ".lan", "the file is missing" } },
            { "a model file that is damaged", [this] { WriteModel("<mouse><image_file mouse_img=\"v"); },
                [this] { PickTestModel(); }, { "device/VXT", ".xml", "not well-formed XML" } },
            { "a settings file that is no database",
                [] { std::ofstream(DataFolder() + "db/VX1_data1.db") << "These are not the settings."; }, {},
                { "db/VX1_data1.db", "it is damaged", "kept as VX1_data1.db.corrupt-", "default settings were made" } },
            { "a settings file that is a link to /dev/zero",
                [] { std::filesystem::create_symlink("/dev/zero", DataFolder() + "db/VX1_data1.db"); }, {},
                { "db/VX1_data1.db", "it is damaged", "kept as VX1_data1.db.corrupt-", "default settings were made" } },
            { "a data folder that cannot be written",
                [] {
                    // A plain file takes the folder's name, so nothing can be created beneath it.
                    // Unlike removed write permission, this also holds when the tests run as root.
                    std::filesystem::remove_all(DataFolder() + "db");
                    std::ofstream(DataFolder() + "db") << "in the way";
                },
                {}, { "Files/db", "cannot be written", "will not be kept" } },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            // Each case starts from an empty data folder, so settings or set-aside copies from the
            // case before cannot influence it. The db folder is made again because some cases
            // write into it before the window opens.
            std::filesystem::remove_all(DataFolder());
            std::filesystem::create_directories(DataFolder() + "db");
            PlugWired();
            NoticeWatcher watcher;
            // test is a reference into the array, so the subtraction gives its index: the third
            // case is saved as notice_2.
            watcher.SaveNextAs(std::string("notice_") + std::to_string(&test - cases));
            test.before();
            Open();
            // An empty std::function tests false; calling it would throw std::bad_function_call.
            if (test.after)
                test.after();
            // ASSERT ends the test here when no box came, so the indexing below never meets an
            // empty list.
            ASSERT_TRUE(WaitForNotices(watcher, 1));
            const std::string told = platform::ToUtf8(watcher.Texts()[0].GetString());
            for (const std::string& word : test.words)
                EXPECT_NE(told.find(word), std::string::npos) << told;
            EXPECT_FALSE(watcher.Button().IsEmpty()) << "the box can be answered whatever the language file holds";

            // The same problem met again is not told again: the next box is the marker's.
            if (test.after)
                test.after();
            else
                m_dialog->QueueTask(TaskCode::DeviceArrived);
            // The queue is emptied before the marker is reported. Had the problem been told again,
            // its text would stand ahead of the marker and take index 1.
            ASSERT_TRUE(RunQueuedTasks());
            m_dialog->m_notices.Report(L"marker");
            ASSERT_TRUE(WaitForNotices(watcher, 2));
            EXPECT_EQ(watcher.Texts()[1], CString(L"marker"));
            Close();
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
            hidsim::Bus::Instance().Reset();
            CurrentLcid = 1033;
        }
    }

    // A model file that cannot be used is told in the language of the pages: in Chinese no English word stands
    // beside the file's name (but for the names of XML and of the element it lacks), and the box's button is
    // Chinese too.
    TEST_F(UserNoticeTest, AModelFileThatCannotBeUsedIsToldInThePagesLanguage)
    {
        // make receives the path and puts the unusable thing there; english is the exact text that
        // follows the path in the English box.
        struct Case {
            const char* name;
            std::function<void(const std::string& place)> make;
            std::string english;
            // Latin words the Chinese text quotes as they stand.
            std::vector<const wchar_t*> quoted;
        };
        // Opening a FIFO for reading normally blocks until a writer comes, so the first case also
        // covers a load that would hang on it.
        const Case cases[] = {
            { "a FIFO", [](const std::string& place) { ASSERT_EQ(mkfifo(place.c_str(), 0600), 0); },
                ": this is a named pipe (FIFO), not a file.", {} },
            { "a folder", [](const std::string& place) { std::filesystem::create_directory(place); },
                ": this is a folder, not a file.", {} },
            { "an empty file", [](const std::string& place) { std::ofstream(place, std::ios::binary); },
                ": the file is empty.", {} },
            { "a damaged file",
                [](const std::string& place) { std::ofstream(place, std::ios::binary) << "<mouse><image_file"; },
                ": the file is damaged (not well-formed XML).", { L"XML" } },
            { "a file of another kind",
                [](const std::string& place) { std::ofstream(place, std::ios::binary) << "<keyboard/>"; },
                ": the file has no \"mouse\" element.", { L"mouse" } },
        };
        // 1033 is US English and 2052 Simplified Chinese; each of the five cases runs once in
        // both.
        for (const int language : { 1033, 2052 }) {
            for (const Case& test : cases) {
                SCOPED_TRACE(testing::Message() << language << ": " << test.name);
                std::filesystem::remove_all(DataFolder());
                std::filesystem::create_directories(DataFolder() + "db");
                const std::string place = ModelPlace();
                // The thing must lie in place before PickTestModel loads the model, and the
                // language is set before the window opens.
                test.make(place);
                CurrentLcid = language;
                PlugWired();
                NoticeWatcher watcher;
                Open();
                PickTestModel();
                ASSERT_TRUE(WaitForNotices(watcher, 1));
                const CString told = watcher.Texts()[0];
                const CString path(platform::FromUtf8(place).c_str());
                if (language == 1033) {
                    EXPECT_EQ(told, path + CString(platform::FromUtf8(test.english).c_str()));
                    EXPECT_EQ(watcher.Button(), CString(L"OK"));
                } else {
                    // The Chinese text joins path and reason with the full-width colon U+FF1A; the
                    // one added to the length takes in that character.
                    EXPECT_EQ(told.Left(path.GetLength() + 1), path + L"\uff1a") << platform::ToUtf8(told.GetString());
                    // The path itself holds Latin letters, so it is cut off before the search, and
                    // then the quoted words are taken out: for the damaged file, XML goes and no
                    // other Latin word may remain.
                    CString words = told.Mid(path.GetLength());
                    for (const wchar_t* word : test.quoted)
                        words.Replace(word, L"");
                    EXPECT_FALSE(HasLatinBeside(words, CString())) << platform::ToUtf8(told.GetString());
                    EXPECT_EQ(watcher.Button(), CString(L"\u786e\u5b9a"));
                }
                Close();
                m_hid.ClearCurrentHandle();
                m_hid.CloseAll();
                hidsim::Bus::Instance().Reset();
                CurrentLcid = 1033;
                // Both languages and all cases share one path, and mkfifo fails if something
                // already exists there, so the place is cleared after each round.
                std::filesystem::remove(place);
            }
        }
    }

    // The dialog object exists without a window at first. Emptying the message queue must bring up
    // no box; once Create has made the window, the waiting notice must appear, and just once.
    TEST_F(UserNoticeTest, ANoticeFromBeforeTheWindowWaitsForItsLoop)
    {
        NoticeWatcher watcher;
        m_dialog = std::make_unique<TestMainDlg>(m_hid, m_database);
        m_dialog->m_notices.Report(L"told early");
        MSG message;
        // PeekMessageW returns at once when the queue is empty, so this handles what is pending
        // without waiting for more.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        EXPECT_TRUE(watcher.Texts().empty()) << "no box without the window";
        ASSERT_NE(m_dialog->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
        ASSERT_TRUE(WaitForNotices(watcher, 1));
        EXPECT_EQ(watcher.Texts(), std::vector<CString> { L"told early" });
    }

    // Refusals of a mouse that has gone since are not shown; other notices waiting with them are.
    TEST_F(UserNoticeTest, RefusalsStillWaitingWhenTheMouseGoesAreNotShown)
    {
        // No window exists yet, so all the notices are still waiting when the refusals are
        // withdrawn. Refusals stand before and after the first file notice, which shows that both
        // go, while that notice and the one reported later keep their order.
        NoticeWatcher watcher;
        m_dialog = std::make_unique<TestMainDlg>(m_hid, m_database);
        m_dialog->m_notices.ReportMouseRefusal(L"refused first");
        m_dialog->m_notices.Report(L"a file");
        m_dialog->m_notices.ReportMouseRefusal(L"refused again");
        m_dialog->m_notices.WithdrawMouseRefusals();
        m_dialog->m_notices.Report(L"another file");
        ASSERT_NE(m_dialog->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
        ASSERT_TRUE(WaitForNotices(watcher, 2));
        EXPECT_EQ(watcher.Texts(), (std::vector<CString> { L"a file", L"another file" }));
    }

    // The watcher ends on the boxes' thread while it waits for that thread to answer a box: the answer is
    // served while it ends, and the box is closed.
    TEST_F(UserNoticeTest, AWatcherEndingWhileABoxShowsAnswersItInsteadOfWaitingForever)
    {
        CUIMessageBox box(L"shown as the watcher ends", L"");
        ASSERT_NE(box.CreateMessageBox(nullptr, CUIMessageBox::kOneButton, UserNotices::kWindowName), nullptr);
        box.ShowWindow(SW_SHOWNORMAL);
        {
            // The inner scope ends the watcher right here, on the thread that created the box and
            // before that thread runs the box's modal loop.
            NoticeWatcher watcher;
        }
        // The watcher is gone by now and nobody else presses a button, so IDOK can only stem from
        // the answer it gave while ending.
        EXPECT_EQ(box.ShowModal(SW_SHOWNORMAL), static_cast<UINT>(IDOK));
    }
}
}
