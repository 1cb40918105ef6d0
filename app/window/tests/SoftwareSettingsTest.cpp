// The software settings layout as the program builds it: its controls, the program options they store,
// the autostart entry, the language switch over every page, the way back and the reset of every setting.
#include "app/device/protocol/KeyFunctionType.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/WaitDlg.h"
#include "app/storage/settings/AutorunEntry.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/window/ExchangeFileDialog.h"
#include "app/window/LanguageChoices.h"
#include "app/window/MacroDisplayName.h"
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/NoticeWatcher.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/WinError.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/files/tests/UnwritableFolder.h"
#include "platform/inet/tests/LocalHttpsServer.h"
#include "platform/registry/AutostartEntry.h"
#include "platform/registry/Registry.h"
#include "platform/shell/tests/FakePrograms.h"
#include "platform/text/WideNumber.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MPanel.h"
#include "ui/core/Manager.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MButton2.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>

namespace windowtest::softwaresettings {
namespace {

    namespace fs = std::filesystem;

    // Id of the button on the frame itself that OpenSettings clicks. The ids given to Layout are
    // looked up on the settings page instead.
    constexpr UINT kSettingsButton = 40;

    // A file that is missing or cannot be opened reads as empty text, since the failed stream
    // hands over no characters. ExecLine relies on this to answer with an empty string when there
    // is no autostart entry.
    std::string ReadText(const fs::path& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The option's text as the settings file holds it, whatever the run holds; empty when it has none.
    std::wstring FileOption(const wchar_t* name)
    {
        // The key is read directly, not through ReadSettingInt, because the two may differ: after
        // a failed write the run answers with what was chosen while the file still holds the old
        // text.
        HKEY key = nullptr;
        const CString path = L"SOFTWARE\\" + DUI::Manager::GetDeviceName();
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        wchar_t text[128] {};
        // The size offered to the read is one character less than the zeroed buffer, 127 of 128,
        // so the text ends with a null even if the stored value comes without one.
        DWORD size = sizeof(text) - sizeof(wchar_t);
        const LONG status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
        RegCloseKey(key);
        // A value that cannot be read gives the same empty text as a missing key, so a caller
        // cannot tell the two apart.
        return status == ERROR_SUCCESS ? text : L"";
    }

    // Fixture for the settings layout. It cuts the offered languages to English and Chinese so
    // that the language combo has known rows, opens the layout through a real click on the frame,
    // and reads results back from the controls, the stored options and the autostart entry on
    // disk. The tests open the window themselves, which lets them store options or change the
    // current language first.
    class SoftwareSettingsTest : public MainFrameTest {
    protected:
        void SetUp() override
        {
            MainFrameTest::SetUp();
            m_languages = SupportedLanguages;
            // The list is shared by the whole process, so the previous one is kept in m_languages
            // and put back by TearDown. It must be cut before a test calls OpenFrame, because the
            // combo is filled as the window is built.
            SupportedLanguages = { { 1033, 1 }, { 2052, 1 } };
            // Several tests store options before they open a window, so the key that holds the
            // options is made here.
            ASSERT_TRUE(CreateApplicationKey());
        }

        void TearDown() override
        {
            // The base fixture is taken down first, while the languages the test ran with are
            // still in place. Only then do the shared values go back; tests leave CurrentLcid at
            // 1041 or 2052, which would otherwise reach the next test.
            MainFrameTest::TearDown();
            SupportedLanguages = m_languages;
            CurrentLcid = 1033;
        }

        DUI::MControl* Layout(UINT id) { return m_frame->m_software_settings_page->GetControl(id); }

        // A click where the control is, as the user gives it.
        void Click(DUI::MControl* control)
        {
            // These assertions end only this helper, not the test that called it: a click on a
            // missing or hidden control is reported as a failure and then simply does not happen.
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->IsVisible()) << control->GetControlID();
            // The control's rectangle is relative to the window's client area, while the simulated
            // mouse works in screen coordinates, hence the conversion before the move and the
            // click.
            POINT point = control->GetRect().CenterPoint();
            ClientToScreen(m_frame->GetSafeHwnd(), &point);
            Screen().MoveMouse(point);
            Screen().Click(platform::MouseButton::Left, point);
            // The click only queues messages. They are dispatched here, so the handler's effects
            // can be checked as soon as Click returns.
            HandleQueuedMessages();
        }

        // Runs until the queue is empty, including messages that the handlers post meanwhile. It
        // does not wait for work still under way elsewhere; tests that depend on such work use
        // PumpUntil or RunTasks.
        static void HandleQueuedMessages()
        {
            const testing_support::WaitDeadline stuck;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }

        // Works from the home page and from the device pages. The settings button is hidden while
        // the layout is open, so a second call without going back first fails in Click.
        void OpenSettings()
        {
            Click(m_frame->GetControl(kSettingsButton));
            ASSERT_TRUE(m_frame->m_software_settings_page->IsVisible());
        }

        // Chooses the language as the combo's handler gets it: the item selected, then its notification.
        void ChooseLanguage(int languageId)
        {
            ASSERT_TRUE(m_frame->m_language_combo->SelectData(languageId));
            // 275 is the language combo's id. As the handler is called directly, the language can
            // be chosen without the settings layout being open, which several tests make use of.
            m_frame->OnMessage(275, DUI::NotifyActionDone, 0, 0);
        }

        // HOME must be set, because a path cannot be made from a null pointer. The folder above
        // the entry is also what the failure tests replace by a file or make unwritable.
        static fs::path AutostartEntry()
        {
            return fs::path(std::getenv("HOME")) / ".config/autostart/Vextor Mouse.desktop";
        }

        // Gives the value of the entry's Exec line without its line end, or an empty string if
        // there is no entry or no such line.
        static std::string ExecLine()
        {
            const std::string text = ReadText(AutostartEntry());
            // The leading line break ties the match to the start of a line, so a key that merely
            // ends in "Exec=" is not taken.
            const size_t start = text.find("\nExec=");
            if (start == std::string::npos)
                return {};
            // The 6 skips the line break and "Exec=". In "[Desktop Entry]\nExec=/a -autorun\n" the
            // match is at 15, the value starts at 21 and the next line break is at 32, which
            // leaves 32 - 15 - 6 = 11 characters. Without a closing line break the count becomes
            // huge and substr stops at the end of the text.
            return text.substr(start + 6, text.find('\n', start + 6) - start - 6);
        }

        // Builds the expected value from the program's own command line: it is split into
        // arguments and quoted again by the rules of desktop entries. An error in these shared
        // helpers would not show in such a comparison, which is why one test also looks for the
        // path from /proc/self/exe.
        static std::string ExpectedExec(bool hidden)
        {
            return platform::registry::DesktopExecValue(
                platform::registry::SplitCommandLine(AutorunCommandLine(RunningProgramPath(), hidden).GetString()));
        }

        std::map<int, int> m_languages;
    };

    // OfferedLanguages goes by its own fixed order, not by the ids: the map sorts 1033 before
    // 2052, yet Chinese comes first. The id 9999 is supported but not in the fixed list, so it is
    // dropped, and an empty map offers nothing.
    TEST(LanguageChoicesTest, TheFixedListInItsOrderKeepsTheListedLanguages)
    {
        struct Case {
            std::map<int, int> supported;
            std::vector<std::wstring> names;
        };
        const Case cases[] = {
            { { { 1033, 1 }, { 2052, 1 } }, { L"简体中文", L"English" } },
            { { { 1034, 1 }, { 1041, 1 }, { 9999, 1 } }, { L"Españo", L"日本語にほんご" } },
            { {}, {} },
        };
        for (const Case& test : cases) {
            std::vector<std::wstring> names;
            for (const LanguageChoice& choice : OfferedLanguages(test.supported))
                names.push_back(choice.name);
            EXPECT_EQ(names, test.names);
        }
        std::map<int, int> all;
        for (int id : { 2052, 1028, 1025, 1031, 1033, 1034, 1036, 1040, 1041, 1045, 1049, 1057, 1058, 1066, 2070 })
            all[id] = 1;
        // All fifteen ids must come back as choices; a language taken out of the fixed list would
        // lower the count.
        EXPECT_EQ(OfferedLanguages(all).size(), 15u);
    }

    TEST_F(SoftwareSettingsTest, TheLayoutHasItsControlsWithTheirTextsAndImages)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        struct Case {
            UINT id;
            DUI::MControl* stored;
            int titleId; // 0: no title checked
            int frames; // 0: no image
        };
        // Each row ties a layout id to the window's member for it, so the test finds both a
        // control missing from the layout and a member bound to the wrong one. Buttons and the
        // combo have images of 4 frames here, check boxes and radios 8.
        const Case cases[] = {
            { 269, w.m_software_settings_background, 0, 1 },
            { 270, w.m_return_button, 0, 4 },
            { 272, w.m_sw_update_text, 0, 0 },
            { 273, w.m_sw_check_button, 612, 4 },
            { 274, w.m_language_label, 600, 0 },
            { 275, w.m_language_combo, 0, 4 },
            { 276, w.m_show_tips_check, 632, 8 },
            { 277, w.m_start_caption, 603, 0 },
            { 278, w.m_autorun_check, 604, 8 },
            { 279, w.m_autorun_minimize_check, 605, 8 },
            { 280, w.m_start_separator_down, 0, 0 },
            { 281, w.m_start_separator_across, 0, 0 },
            { 282, w.m_exit_mode_caption, 607, 0 },
            { 283, w.m_exit_hide_radio, 608, 8 },
            { 284, w.m_exit_quit_radio, 609, 8 },
            { 285, w.m_links_caption, 2, 0 },
            { 286, w.m_website_link, 3, 0 },
            { 287, w.m_feedback_link, 615, 0 },
            { 288, w.m_qa_link, 616, 0 },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.id);
            ASSERT_NE(test.stored, nullptr);
            EXPECT_EQ(Layout(test.id), test.stored);
            // Not each control has to carry a font or an image, so a null result is accepted here
            // and becomes a failure only where the row asks for a title or for frames.
            auto* font = dynamic_cast<DUI::MControlFont*>(test.stored);
            if (test.titleId) {
                ASSERT_NE(font, nullptr);
                // An unknown text id could give an empty text, and an untitled control would then
                // agree with it. The text is therefore required to hold something before the two
                // are compared.
                EXPECT_FALSE(Text(test.titleId).IsEmpty());
                EXPECT_EQ(font->GetTitle(), Text(test.titleId));
            }
            if (test.frames) {
                ASSERT_NE(font, nullptr);
                EXPECT_NE(font->GetImage(), nullptr) << "its skin image is loaded";
                EXPECT_EQ(font->GetFrameCount(), test.frames);
            }
        }
        EXPECT_EQ(w.m_settings_version_text->GetTitle(), Text(17) + L": v1.0.0");
        EXPECT_TRUE(w.m_sw_update_text->GetTitle().IsEmpty()) << "nothing is known of an update before a check";
        // Sharing one group name is what joins the two radios, so that choosing one clears the
        // other.
        EXPECT_EQ(w.m_exit_hide_radio->GetGroupName(), CString(L"IDC_SET_STC_EXITMODE"));
        EXPECT_EQ(w.m_exit_quit_radio->GetGroupName(), CString(L"IDC_SET_STC_EXITMODE"));
    }

    TEST_F(SoftwareSettingsTest, TheLanguageComboListsTheConfiguredLanguagesAndSelectsTheCurrentOne)
    {
        struct Case {
            int current;
            int selected; // -1: nothing selected
        };
        for (const Case& test : { Case { 1033, 1 }, Case { 2052, 0 }, Case { 1041, -1 } }) {
            SCOPED_TRACE(test.current);
            // Set before the window opens, because the combo selects its row while it is built.
            // 2052 is row 0 and 1033 row 1 by the fixed order; 1041 is not among the fixture's two
            // languages, so no row is selected.
            CurrentLcid = test.current;
            OpenFrame();
            DUI::MComboBox* combo = m_frame->m_language_combo;
            ASSERT_EQ(combo->GetItemCount(), 2);
            EXPECT_EQ(combo->GetItemText(0), CString(L"简体中文"));
            EXPECT_EQ(combo->GetItemData(0), 2052);
            EXPECT_EQ(combo->GetItemText(1), CString(L"English"));
            EXPECT_EQ(combo->GetItemData(1), 1033);
            EXPECT_EQ(combo->GetCurSel(), test.selected);
            // The window is destroyed and released in each round, so that the next OpenFrame
            // builds a new one that reads the changed language.
            m_frame->DestroyWindow();
            m_frame.reset();
        }
    }

    // What the start boxes and the close-button radios show for the stored options.
    TEST_F(SoftwareSettingsTest, TheStartAndCloseOptionsShowWhatIsStored)
    {
        struct Case {
            const char* what;
            bool entry;
            const wchar_t* minimise; // null: no value
            const wchar_t* exitMode;
            int autorun;
            int minimiseCheck;
            int minimiseEnabled;
            int hideRadio;
            int quitRadio;
        };
        // The last row holds the rule that is easy to miss: a stored start minimised counts only
        // along with an autostart entry. With "1" stored but no entry, the box is both unchecked
        // and disabled.
        const Case cases[] = {
            { "nothing stored", false, nullptr, nullptr, 0, 0, 0, 0, 1 },
            { "entry, minimised", true, L"1", L"1", 1, 1, 1, 1, 0 },
            { "entry, not minimised", true, L"0", L"0", 1, 0, 1, 0, 1 },
            { "minimised without an entry", false, L"1", L"0", 0, 0, 0, 0, 1 },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // The rounds share one home folder, so the entry made in an earlier round has to go
            // before a round that expects none.
            UnregisterAutorun();
            if (test.entry) {
                // Both rows with an entry register the same one, so the difference in their
                // minimise boxes can come only from the stored option.
                ASSERT_EQ(RegisterAutorun(false), ERROR_SUCCESS);
            }
            // Both options are written in every round, even where the row has none, so that no
            // round sees the values of the one before.
            WriteSettingString(L"autorun_minimize", test.minimise ? test.minimise : L"");
            WriteSettingString(L"exit_mode", test.exitMode ? test.exitMode : L"");
            OpenFrame();
            DeviceMainDlg& w = *m_frame;
            EXPECT_EQ(w.m_autorun_check->GetCheck(), test.autorun);
            EXPECT_EQ(w.m_autorun_minimize_check->GetCheck(), test.minimiseCheck);
            EXPECT_EQ(w.m_autorun_minimize_check->IsEnabled(), test.minimiseEnabled);
            EXPECT_EQ(w.m_exit_hide_radio->GetCheck(), test.hideRadio);
            EXPECT_EQ(w.m_exit_quit_radio->GetCheck(), test.quitRadio);
            m_frame->DestroyWindow();
            m_frame.reset();
        }
    }

    // Either box rewrites the entry: the program's own path, quoted, "-autorun", and "-hide" while minimised.
    TEST_F(SoftwareSettingsTest, TheStartBoxesWriteTheAutostartEntry)
    {
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        struct Step {
            const char* what;
            DUI::MControl* box;
            bool entry;
            bool hidden;
            int minimiseCheck;
            int minimiseEnabled;
            int minimiseStored; // -1: not looked at
        };
        // The steps build on each other and must stay in this order. Turning the start off also
        // clears start minimised: its box is unchecked and disabled and the stored option becomes
        // 0. Turning the start on again therefore gives an entry without "-hide", although the
        // entry before had it.
        const Step steps[] = {
            { "start with the desktop", w.m_autorun_check, true, false, 0, 1, -1 },
            { "minimised", w.m_autorun_minimize_check, true, true, 1, 1, 1 },
            { "not minimised", w.m_autorun_minimize_check, true, false, 0, 1, 0 },
            { "minimised again", w.m_autorun_minimize_check, true, true, 1, 1, 1 },
            { "no start with the desktop", w.m_autorun_check, false, false, 0, 0, 0 },
            { "start with the desktop again", w.m_autorun_check, true, false, 0, 1, 0 },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            Click(step.box);
            // The file on disk and the program's own answer, asked a few lines below, are checked
            // apart, so an entry written to another place would show.
            EXPECT_EQ(fs::exists(AutostartEntry()), step.entry);
            if (step.entry) {
                EXPECT_EQ(ExecLine(), ExpectedExec(step.hidden));
            }
            EXPECT_EQ(IsAutorunRegistered(), step.entry);
            EXPECT_EQ(w.m_autorun_minimize_check->GetCheck(), step.minimiseCheck);
            EXPECT_EQ(w.m_autorun_minimize_check->IsEnabled(), step.minimiseEnabled);
            if (step.minimiseStored >= 0) {
                EXPECT_EQ(ReadSettingInt(L"autorun_minimize"), step.minimiseStored);
            }
        }
        // This check does not go through ExpectedExec: the path comes from the kernel's link to
        // the running program, so a wrong RunningProgramPath is noticed.
        EXPECT_NE(ExecLine().find(fs::read_symlink("/proc/self/exe").string() + " -autorun"), std::string::npos)
            << "this very program: " << ExecLine();
    }

    TEST_F(SoftwareSettingsTest, TheSaveNoticeBoxAndTheCloseRadiosStoreTheirOptions)
    {
        WriteSettingString(L"showDPITips", L"1");
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        EXPECT_EQ(w.m_show_tips_check->GetCheck(), 1) << "the stored option";
        Click(w.m_show_tips_check);
        // One box drives two flags of the window, the DPI tips and the wait shown while saving.
        // Both must follow each click, while a single option, showDPITips, is stored for them.
        EXPECT_EQ(w.m_show_dpi_tips, 0);
        EXPECT_EQ(w.m_show_save_wait, 0);
        EXPECT_EQ(ReadSettingInt(L"showDPITips"), 0);
        Click(w.m_show_tips_check);
        EXPECT_EQ(w.m_show_dpi_tips, 1);
        EXPECT_EQ(w.m_show_save_wait, 1);
        EXPECT_EQ(ReadSettingInt(L"showDPITips"), 1);

        Click(w.m_exit_hide_radio);
        EXPECT_EQ(w.m_exit_quit_radio->GetCheck(), 0);
        // For exit_mode, 1 puts the window away on closing and 0 ends the program.
        EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
        {
            // The test's desktop has no notification area: the window is minimised, which a box says.
            NoticeWatcher answerer(CUIMessageBox::kWindowName);
            Click(w.m_close_button);
            EXPECT_EQ(answerer.Texts().size(), 1u);
        }
        EXPECT_TRUE(IsIconic(w.GetSafeHwnd())) << "the close button puts the window away";
        EXPECT_TRUE(m_frame->exitCodes.empty());
        // Without a notification area there is no icon to click, so the icon's notification is
        // handed to the window directly. It has to undo the minimising as well as show the window.
        w.OnTrayNotify(WM_LBUTTONDOWN);
        EXPECT_TRUE(IsWindowVisible(w.GetSafeHwnd()) && !IsIconic(w.GetSafeHwnd()))
            << "the icon's click brings it back";

        Click(w.m_exit_quit_radio);
        EXPECT_EQ(w.m_exit_hide_radio->GetCheck(), 0);
        EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
        Click(w.m_close_button);
        // The exit codes are collected by the test's frame, so the request to end can be checked
        // as a list: a single entry of 0, where hiding the window left the list empty.
        EXPECT_EQ(m_frame->exitCodes, std::vector<UINT> { 0 }) << "the close button ends the program";
    }

    // A full disk (a file-size limit stands for it, and binds root too) keeps the options out of the settings
    // file: the person hears of it once in the language shown, however many options fail, and the file keeps what
    // it held. The run goes by what was chosen: the close button puts the window away.
    TEST_F(SoftwareSettingsTest, OptionsTheSettingsFileDoesNotTakeAreToldOnce)
    {
        struct Case {
            int language;
            std::vector<std::string> words;
        };
        const Case cases[] = {
            { 1033, { ".config/vextor-mouse/registry", "could not be written", "will not be kept" } },
            { 2052, { ".config/vextor-mouse/registry", "无法写入设置文件", "程序选项的更改将无法保存" } },
        };
        // The values the file holds before the disk is "full". The clicks below must leave them in
        // the file although the run moves on to exit_mode 1.
        WriteSettingString(L"showDPITips", L"1");
        WriteSettingString(L"exit_mode", L"0");
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        for (const Case& test : cases) {
            SCOPED_TRACE(test.language);
            // The language is chosen before the limit is set, because the choice itself stores an
            // option; under the limit it would be one more failing write.
            ChooseLanguage(test.language);
            NoticeWatcher watcher;
            {
                rlimit saved {};
                getrlimit(RLIMIT_FSIZE, &saved);
                // A write beyond the size limit raises SIGXFSZ, which ends the process by default.
                // Ignored, the write fails with an error instead, as it would on a full disk.
                const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
                rlimit tiny = saved;
                // Only the soft limit is lowered. The hard limit stays as it was, so the soft one
                // can be raised again without special rights.
                tiny.rlim_cur = 16;
                setrlimit(RLIMIT_FSIZE, &tiny);
                // Three writes fail in a row. The tips box goes from 1 to 0 and back to 1, the
                // close option goes to 1, so the run ends with showDPITips at 1 and exit_mode at
                // 1.
                Click(w.m_show_tips_check);
                Click(w.m_exit_hide_radio);
                Click(w.m_show_tips_check);
                // The limit applies to the whole process, not just to the settings file, so it is
                // lifted straight after the clicks. The signal's handling follows second, so that
                // no moment is left with the limit on and the signal deadly.
                setrlimit(RLIMIT_FSIZE, &saved);
                signal(SIGXFSZ, previousHandler);
            }
            ASSERT_TRUE(PumpUntil([&] { return !watcher.Texts().empty(); }));
            // Once the first notice is there, the remaining tasks are run before the count, so
            // that a second notice still on its way would be seen.
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(watcher.Texts().size(), 1u) << "told once";
            const std::string told = platform::ToUtf8(watcher.Texts().front().GetString());
            for (const std::string& words : test.words)
                EXPECT_NE(told.find(words), std::string::npos) << told;
            EXPECT_EQ(FileOption(L"showDPITips"), L"1");
            // FileOption and ReadSettingInt part ways here: the file still says 0 while the run
            // answers 1. This pair of checks is why the test needs both ways of reading.
            EXPECT_EQ(FileOption(L"exit_mode"), L"0") << "the file keeps what it held";
            EXPECT_EQ(ReadSettingInt(L"showDPITips"), 1);
            EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1) << "the run reads back what was chosen";
        }
        NoticeWatcher answerer(CUIMessageBox::kWindowName);
        // Closing now follows the run's exit_mode of 1. Had the window gone by the file's 0, an
        // exit code would have been recorded.
        Click(w.m_close_button);
        EXPECT_TRUE(IsIconic(w.GetSafeHwnd())) << "the close button does what the page shows";
        EXPECT_TRUE(m_frame->exitCodes.empty());
    }

    // An autostart entry that cannot be written is told with its file and the reason in the language shown; once it
    // can, it is written without a word.
    TEST_F(SoftwareSettingsTest, AnAutostartEntryThatCannotBeWrittenIsTold)
    {
        struct Case {
            int language;
            std::vector<std::string> words;
        };
        const Case cases[] = {
            { 1033,
                { ".config/autostart/Vextor Mouse.desktop", "could not be written", "The directory name is invalid",
                    "will not start with the desktop" } },
            { 2052,
                { ".config/autostart/Vextor Mouse.desktop", "无法写入自启动项", "（文件夹名称无效）",
                    "程序将不会随桌面启动" } },
        };
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        // A file where the entries' folder belongs, which binds root too.
        const fs::path folder = AutostartEntry().parent_path();
        for (const Case& test : cases) {
            SCOPED_TRACE(test.language);
            ChooseLanguage(test.language);
            NoticeWatcher watcher;
            // Whatever the earlier round left is removed, the parent folder is made sure of, and a
            // plain file takes the name of the entries' folder. The folder can then be neither
            // created nor entered, so writing the entry fails.
            fs::remove_all(folder);
            fs::create_directories(folder.parent_path());
            std::ofstream(folder) << "not a folder";
            Click(w.m_autorun_check);
            ASSERT_TRUE(PumpUntil([&] { return !watcher.Texts().empty(); }));
            const std::string told = platform::ToUtf8(watcher.Texts().front().GetString());
            for (const std::string& words : test.words)
                EXPECT_NE(told.find(words), std::string::npos) << told;
            EXPECT_FALSE(IsAutorunRegistered());
            EXPECT_EQ(w.m_autorun_check->GetCheck(), 0) << "the box shows that the program will not start";

            // With the file gone the folder can be made, so the same box now succeeds. The second
            // click adds "-hide", which is why the entry is compared with the hidden form.
            fs::remove(folder);
            Click(w.m_autorun_check);
            Click(w.m_autorun_minimize_check);
            ASSERT_TRUE(RunTasks());
            EXPECT_TRUE(IsAutorunRegistered());
            EXPECT_EQ(ExecLine(), ExpectedExec(true));
            // The watcher has been collecting since the failure, so a count of one shows that
            // neither the successful start nor the minimise box brought another notice.
            EXPECT_EQ(watcher.Texts().size(), 1u) << "nothing more to tell";
            // Leaves the box unchecked and the entry removed, so that in the next language the
            // first click is again an attempt to turn the start on.
            Click(w.m_autorun_check);
            EXPECT_FALSE(IsAutorunRegistered());
        }
    }

    // Each click that fails to change the autostart entry is told, again at the next try, and the boxes go back to
    // what the entry does; at every step the stored start minimised would build the boxes so again. A file where the
    // entries' folder belongs fails a write; a folder that takes no change fails a removal and a rewrite, for root
    // too.
    TEST_F(SoftwareSettingsTest, EachFailedChangeOfTheAutostartEntryIsToldAndTheBoxesShowWhatHolds)
    {
        // What stands in the way of the entry during a step's click: a plain file in place of its
        // folder, or a folder that refuses changes.
        enum class Fault { None, FileForFolder, FolderTakesNoChange };
        struct Step {
            const char* what;
            Fault fault;
            bool startBox; // the box clicked: start with the desktop, else start minimised
            CString told; // empty: nothing
            bool entry;
            bool hidden;
        };
        // The entry and hidden columns give the state after the step, not what the click wanted.
        // When the folder refuses the removal, the entry stays with its "-hide", so both remain
        // true and both boxes must return to checked. The steps depend on each other: the refusals
        // need the entry that the third and fourth steps make.
        const Step steps[] = {
            { "start, a file for the folder", Fault::FileForFolder, true, AutorunWriteProblem(ERROR_DIRECTORY), false,
                false },
            { "start again", Fault::FileForFolder, true, AutorunWriteProblem(ERROR_DIRECTORY), false, false },
            { "start", Fault::None, true, {}, true, false },
            { "minimised", Fault::None, false, {}, true, true },
            { "no start, the folder refusing", Fault::FolderTakesNoChange, true,
                AutorunRemoveProblem(ERROR_ACCESS_DENIED), true, true },
            { "no start again", Fault::FolderTakesNoChange, true, AutorunRemoveProblem(ERROR_ACCESS_DENIED), true,
                true },
            { "not minimised, the folder refusing", Fault::FolderTakesNoChange, false,
                AutorunChangeProblem(ERROR_ACCESS_DENIED), true, true },
            { "no start", Fault::None, true, {}, false, false },
        };
        // Left from an entry removed elsewhere: not what a new entry does.
        WriteSettingString(L"autorun_minimize", L"1");
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        const fs::path folder = AutostartEntry().parent_path();
        NoticeWatcher watcher;
        std::vector<CString> told;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            // The file is put in place anew for each step that needs it, and taken away by the
            // first later step that does not, so that this step can create the folder.
            if (step.fault == Fault::FileForFolder) {
                fs::remove_all(folder);
                fs::create_directories(folder.parent_path());
                std::ofstream(folder) << "not a folder";
            } else if (fs::is_regular_file(folder)) {
                fs::remove(folder);
            }
            {
                // The folder refuses changes only within this block. It accepts them again before
                // the notices are awaited and before the next step begins.
                std::optional<testing_support::UnwritableFolder> refusing;
                if (step.fault == Fault::FolderTakesNoChange) {
                    refusing.emplace(folder);
                    // If the folder could still be changed, for instance by root, the click would
                    // succeed and the step would show nothing about a refusal.
                    ASSERT_TRUE(refusing->Holds());
                }
                Click(step.startBox ? w.m_autorun_check : w.m_autorun_minimize_check);
            }
            if (!step.told.IsEmpty()) {
                told.push_back(step.told);
                // The expected notices add up over all steps: one after the first, two after the
                // second, still two after the successes, five at the end. Comparing the whole list
                // checks the texts, their order and that a repeated failure is told again.
                EXPECT_TRUE(PumpUntil([&] { return watcher.Texts().size() == told.size(); }));
            }
            ASSERT_TRUE(RunTasks());
            EXPECT_EQ(watcher.Texts(), told);
            EXPECT_EQ(IsAutorunRegistered(), step.entry);
            if (step.entry) {
                EXPECT_EQ(ExecLine(), ExpectedExec(step.hidden));
            }
            EXPECT_EQ(w.m_autorun_check->GetCheck(), step.entry ? 1 : 0);
            EXPECT_EQ(w.m_autorun_minimize_check->IsEnabled(), step.entry ? 1 : 0);
            EXPECT_EQ(w.m_autorun_minimize_check->GetCheck(), step.hidden ? 1 : 0);
            // A stored start minimised counts only with an entry. After the third step the entry
            // exists and hidden is false, so the "1" stored before the window opened must have
            // been cleared; if it had stayed, the next start would show the box checked.
            EXPECT_EQ(step.entry && ReadSettingInt(L"autorun_minimize") == 1, step.hidden) << "the stored option";
        }
    }

    TEST_F(SoftwareSettingsTest, TheReturnButtonLeadsBackToThePagesOrTheHomePage)
    {
        auto mouse = PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        OpenSettings();
        EXPECT_FALSE(w.m_settings_button->IsVisible());
        Click(w.m_return_button);
        EXPECT_FALSE(w.m_software_settings_page->IsVisible());
        EXPECT_TRUE(w.m_settings_button->IsVisible());
        EXPECT_TRUE(w.m_maximize_button->IsVisible());
        EXPECT_TRUE(w.m_home_page->IsVisible()) << "from the home tab back to it";
        EXPECT_FALSE(w.m_tab_strip->IsVisible());

        // 56 is the device list, and a click on a card opens that mouse's key page. From there the
        // way back has to lead to the pages instead of the home page.
        w.OnMessage(56, DUI::CDeviceList::CardClicked, 0, 0);
        ASSERT_TRUE(w.m_key_page->IsVisible());
        OpenSettings();
        EXPECT_FALSE(w.m_key_page->IsVisible());
        Click(w.m_return_button);
        EXPECT_TRUE(w.m_tab_strip->IsVisible());
        EXPECT_TRUE(w.m_tab_background->IsVisible());
        EXPECT_EQ(w.m_tab_strip->GetSelectItem(), 1);
        EXPECT_TRUE(w.m_key_page->IsVisible()) << "from the pages back to the key page";
        EXPECT_TRUE(w.m_battery->IsVisible());

        hidsim::Bus::Instance().Unplug(*mouse);
        // The window learns of the unplugging through its messages, so the test waits for its flag
        // before it opens the layout. Otherwise the return button might still find a device and
        // lead to the key page.
        ASSERT_TRUE(PumpUntil([&] { return !w.m_devices_present; }));
        OpenSettings();
        Click(w.m_return_button);
        EXPECT_TRUE(w.m_home_page->IsVisible()) << "without a device always to the home page";
        EXPECT_EQ(w.m_tab_strip->GetSelectItem(), 0);
    }

    // The status bar and the layout's caption above its links say the same: with the layout open only the
    // caption shows it; whichever way the layout goes, the status bar says it again.
    TEST_F(SoftwareSettingsTest, TheSaveStatementShowsOnceWithTheLayoutOpen)
    {
        auto mouse = PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        ASSERT_EQ(w.m_status_text->GetTitle(), Text(2));
        ASSERT_EQ(w.m_links_caption->GetTitle(), Text(2));
        // Counts the places where the statement can be seen. The caption counts only if its page
        // is visible too. Comparing the status bar's result with 0 turns any non-zero answer into
        // exactly 1, so the sum is 0, 1 or 2.
        auto shown = [&] {
            const bool onLayout = w.m_software_settings_page->IsVisible() && w.m_links_caption->IsVisible();
            return static_cast<int>(onLayout) + static_cast<int>(w.m_status_text->IsVisible() != 0);
        };
        EXPECT_EQ(shown(), 1) << "the status bar";
        // The order matters: unplugging the mouse cannot be undone within the test, so it comes
        // last.
        const std::pair<const char*, std::function<void()>> waysBack[] = {
            { "the return button", [&] { Click(w.m_return_button); } },
            { "the home page for an unplugged mouse",
                [&] {
                    hidsim::Bus::Instance().Unplug(*mouse);
                    // No button is clicked on this way: the window leaves the open layout by
                    // itself once the mouse is gone. A failed wait ends only this lambda, and the
                    // checks after it then report the layout as still open.
                    ASSERT_TRUE(PumpUntil([&] { return !w.m_software_settings_page->IsVisible(); }));
                } },
        };
        for (const auto& [name, goBack] : waysBack) {
            SCOPED_TRACE(name);
            OpenSettings();
            EXPECT_EQ(shown(), 1);
            EXPECT_FALSE(w.m_status_text->IsVisible());
            goBack();
            EXPECT_FALSE(w.m_software_settings_page->IsVisible());
            EXPECT_TRUE(w.m_status_text->IsVisible());
        }
    }

    // The language ids of every text the switch sets, by the control that shows it.
    TEST_F(SoftwareSettingsTest, ALanguageSwitchRetitlesEveryControlAndKeepsTheVersionLines)
    {
        auto mouse = PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        struct Title {
            DUI::MControlFont* control;
            int textId;
        };
        // A control whose title follows the language needs a row here, or a forgotten retitling
        // goes unnoticed. The same text id may appear in several rows, such as 558 for the reset
        // controls.
        const Title titles[] = {
            { w.m_caption_text, 1 },
            { w.m_status_text, 2 },
            { w.m_reset_button, 558 },
            { w.m_device_state_text, 51 },
            { w.m_no_device_text, 56 },
            { w.m_settings_title, 76 },
            { w.m_reset_label, 558 },
            { w.m_fw_update_button, 578 },
            { w.m_app_update_button, 578 },
            { w.m_settings_reset_button, 558 },
            { w.m_app_version_text, 552 },
            { w.m_sw_check_button, 612 },
            { w.m_language_label, 600 },
            { w.m_show_tips_check, 632 },
            { w.m_start_caption, 603 },
            { w.m_autorun_check, 604 },
            { w.m_autorun_minimize_check, 605 },
            { w.m_exit_mode_caption, 607 },
            { w.m_exit_hide_radio, 608 },
            { w.m_exit_quit_radio, 609 },
            { w.m_links_caption, 2 },
            { w.m_website_link, 3 },
            { w.m_feedback_link, 615 },
            { w.m_qa_link, 616 },
            { w.m_key_caption, 100 },
            { w.m_key_list_caption, 101 },
            { w.m_reset_keys_button, 102 },
            { w.m_function_labels[0], 105 },
            { w.m_function_labels[1], 116 },
            { w.m_function_labels[2], 125 },
            { w.m_function_labels[3], 126 },
            { w.m_function_labels[4], 140 },
            { w.m_function_labels[5], 150 },
            { w.m_function_labels[6], 160 },
            { w.m_function_labels[7], 182 },
            { w.m_function_labels[8], 139 },
            { w.m_combo_key_button, 11 },
            { w.m_fire_key_button, 11 },
            { w.m_disable_key_button, 139 },
            { w.m_combo_caption, 160 },
            { w.m_combo_save_button, 38 },
            { w.m_fire_caption, 182 },
            { w.m_fire_count_label, 185 },
            { w.m_fire_interval_label, 186 },
            { w.m_fire_note, 187 },
            { w.m_fire_save_button, 38 },
            { w.m_dpi_title, 250 },
            { w.m_dpi_stages_title, 251 },
            { w.m_dpi_stages_help, 252 },
            { w.m_dpi_apply_button, 254 },
            { w.m_rate_title, 255 },
            { w.m_rate_help, 256 },
            { w.m_dpi_count_label, 260 },
            { w.m_liftoff_title, 501 },
            { w.m_liftoff_help, 502 },
            { w.m_sensor_title, 503 },
            { w.m_sensor_checks[0], 515 },
            { w.m_sensor_checks[1], 516 },
            { w.m_sensor_checks[2], 517 },
            { w.m_response_title, 525 },
            { w.m_power_title, 531 },
            { w.m_sleep_label, 532 },
            { w.m_wakeup_check, 533 },
            { w.m_close_light_check, 534 },
            { w.m_pointer_title, 535 },
            { w.m_pointer_button, 536 },
            { w.m_light_title, 265 },
            { w.m_light_mode_title, 266 },
            { w.m_light_effect_title, 267 },
            { w.m_brightness_caption, 268 },
            { w.m_speed_caption, 269 },
            { w.m_preset_caption, 270 },
            { w.m_field_caption, 271 },
            { w.m_slot_caption, 272 },
        };
        const std::pair<DUI::MControl*, int> tooltips[]
            = { { w.m_close_button, 5 }, { w.m_minimize_button, 6 }, { w.m_maximize_button, 7 },
                  { w.m_settings_button, 11 }, { w.m_restore_key_button, 104 }, { w.m_combo_close_button, 183 },
                  { w.m_fire_close_button, 183 }, { w.m_dpi_restore_button, 253 }, { w.m_rate_restore_button, 257 } };
        // The items of the page's combos by their language ids; 0 stands for the fixed texts after them.
        const std::pair<DUI::MComboBox*, std::vector<int>> comboItems[] = {
            { w.m_mouse_function_combo, { 106, 107, 108, 109, 110, 180 } },
            { w.m_multimedia_combo, { 117, 118, 119, 120, 121, 122, 123, 124 } },
            { w.m_shortcut_combo, { 127, 128, 129, 130, 131, 132, 133, 134, 31, 36, 32 } },
            { w.m_dpi_function_combo, { 142, 0, 0 } },
            { w.m_special_combo, { 151, 181 } },
        };
        // The loops below run over these lists. An empty one would let them pass without a single
        // comparison.
        ASSERT_FALSE(w.m_default_keys.empty()) << "the model's keys are listed";
        ASSERT_GT(w.m_light_mode_combo->GetItemCount(), 0);
        OpenSettings();
        const CString englishFirmware = w.m_fw_version_text->GetTitle();
        ASSERT_EQ(englishFirmware, L"Firmware version: v1.00");
        // Chinese first and English second makes both rounds real changes and ends in the starting
        // language, so the firmware line can be compared with its first wording after the loop.
        for (int language : { 2052, 1033 }) {
            SCOPED_TRACE(language);
            ChooseLanguage(language);
            EXPECT_EQ(CurrentLcid, language);
            EXPECT_EQ(ReadSettingInt(L"LCID"), language);
            for (const Title& title : titles) {
                ASSERT_NE(title.control, nullptr);
                EXPECT_FALSE(Text(title.textId).IsEmpty()) << title.textId;
                EXPECT_EQ(title.control->GetTitle(), Text(title.textId)) << title.control->GetControlID();
            }
            EXPECT_TRUE(w.m_fw_update_text->GetTitle().IsEmpty()) << "no firmware location: nothing was checked";
            EXPECT_TRUE(w.m_sw_update_text->GetTitle().IsEmpty()) << "no check has run";
            for (const auto& [control, textId] : tooltips)
                EXPECT_EQ(control->GetTooltip(), Text(textId)) << control->GetControlID();
            EXPECT_EQ(static_cast<DUI::MEdit*>(w.m_capture_edit)->GetTipInfo(), Text(162));
            EXPECT_TRUE(w.m_capture_edit->GetTitle().IsEmpty()) << "the prompt is the hint, never the key's name";
            for (const auto& [combo, textIds] : comboItems) {
                ASSERT_EQ(combo->GetItemCount(), static_cast<int>(textIds.size())) << combo->GetControlID();
                for (size_t i = 0; i < textIds.size(); ++i) {
                    // Entries of 0 are skipped because their texts do not come from the language
                    // tables. The item count checked above still covers them, and "DPI +" is
                    // checked by its wording below.
                    if (textIds[i]) {
                        EXPECT_EQ(combo->GetItemText(static_cast<int>(i)), Text(textIds[i])) << combo->GetControlID();
                    }
                }
            }
            EXPECT_EQ(w.m_dpi_function_combo->GetItemText(1), CString(L"DPI +"));
            const int sleepMinutes[] = { 1, 2, 5, 10, 20, 30 };
            ASSERT_EQ(w.m_sleep_combo->GetItemCount(), 6);
            for (int i = 0; i < 6; ++i) {
                CString item;
                // The minutes are joined with the translated unit, so the third item, for example,
                // is "5 " followed by text 537.
                item.Format(L"%d %s", sleepMinutes[i], Text(537).GetString());
                EXPECT_EQ(w.m_sleep_combo->GetItemText(i), item);
            }
            EXPECT_EQ(w.m_sensor_help->GetTitle(),
                Text(503) + L"\n" + Text(505) + L"\n" + Text(506) + L"\n" + Text(509) + L"\n\n" + Text(507) + L"\n"
                    + Text(508) + L"\n\n" + Text(511) + L"\n" + Text(512));
            for (size_t i = 0; i < w.m_default_keys.size(); ++i) {
                const KeyRow& model = w.m_default_keys[i];
                // The model stores a text id written as digits in layout_desc, not a name. Turning
                // it into a number and looking it up gives the name in the language now shown.
                const CString name = Text(_wtoi(model.layout_desc.GetString()));
                EXPECT_FALSE(name.IsEmpty()) << i;
                EXPECT_EQ(w.m_key_list->GetItemKeyName(static_cast<int>(i)), name);
                KeyRow stored;
                // A key the profile has stored is described by its stored function; for the others
                // the model's macro_desc gives the text id of the default function. The key list
                // and the picture must both show this result.
                const CString function = m_database.GetKey(w.m_profile, model.key_code, stored).Found()
                    ? w.FormatKeyFunction(stored)
                    : Text(_wtoi(model.macro_desc.GetString()));
                EXPECT_EQ(w.m_key_list->GetItemKeyDesc(static_cast<int>(i)), function) << i;
                EXPECT_EQ(w.m_key_callouts->GetItemText(static_cast<int>(i)), function)
                    << "the picture shows the function";
            }
            std::vector<LightRow*> lights;
            EXPECT_TRUE(m_database.ListLights(w.m_profile, lights).Found());
            ASSERT_EQ(w.m_light_mode_combo->GetItemCount(), static_cast<int>(lights.size()));
            // The reserved field of a light row holds the text id of its mode's name, and the
            // combo lists the modes in the order of the database rows.
            for (size_t i = 0; i < lights.size(); ++i)
                EXPECT_EQ(w.m_light_mode_combo->GetItemText(static_cast<int>(i)), Text(lights[i]->reserved)) << i;
            // ListLights hands out rows that the caller has to free; they are needed until the
            // last comparison above.
            FreeRows(lights);
            for (int tab = 0; tab < w.m_tab_strip->GetItemCount(); ++tab)
                EXPECT_EQ(w.m_tab_strip->GetItemInfo(tab)->text, Text(71 + tab));
            EXPECT_EQ(w.m_fw_version_text->GetTitle(), Text(551) + L": v1.00") << "the firmware version is kept";
            // Equal to the first English line exactly when the language is English. This shows
            // that the caption really changed, while the check above shows that the version number
            // stayed.
            EXPECT_EQ(w.m_fw_version_text->GetTitle() == englishFirmware, language == 1033);
            EXPECT_EQ(w.m_version_text->GetTitle(), Text(17) + L": v1.0.0");
            EXPECT_EQ(w.m_settings_version_text->GetTitle(), Text(17) + L": v1.0.0");
            EXPECT_EQ(w.m_font_name, CString(L"Open Sans Semibold"));
            Paint();
            SavePng(language == 2052 ? "settings_page_2052" : "settings_page_1033");
        }
        EXPECT_EQ(w.m_fw_version_text->GetTitle(), englishFirmware);
    }

    // The light modes are named again on every switch: also for a model without lights, and with no mouse.
    TEST_F(SoftwareSettingsTest, TheLightModesAreRenamedWithoutALitMouse)
    {
        PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        struct Case {
            const char* what;
            int hasLight;
            bool present;
        };
        for (const Case& test : { Case { "a model without lights", 0, true }, Case { "no mouse", 1, false } }) {
            // The flags are set on the window directly, while the profile and its light rows
            // remain. The renaming thus meets a state without lights or without a mouse, yet still
            // has modes to name.
            w.m_has_light = test.hasLight;
            w.m_devices_present = test.present;
            for (int language : { 2052, 1033 }) {
                SCOPED_TRACE(std::string(test.what) + " " + std::to_string(language));
                ChooseLanguage(language);
                std::vector<LightRow*> lights;
                EXPECT_TRUE(m_database.ListLights(w.m_profile, lights).Found());
                // Without rows the comparison would pass with nothing compared.
                ASSERT_FALSE(lights.empty());
                ASSERT_EQ(w.m_light_mode_combo->GetItemCount(), static_cast<int>(lights.size()));
                for (size_t i = 0; i < lights.size(); ++i)
                    EXPECT_EQ(w.m_light_mode_combo->GetItemText(static_cast<int>(i)), Text(lights[i]->reserved)) << i;
                FreeRows(lights);
            }
        }
    }

    // Names made with a language's default words follow the language, alike in the macro list, the key
    // page's macro choice and the key list, and come back unchanged.
    TEST_F(SoftwareSettingsTest, MacroNamesFollowTheLanguageInEveryList)
    {
        PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        std::vector<int> macroIds;
        // The first two names contain default words, "Custom" and "Copy", which are shown in the
        // current language. "Sniper" contains none and must read the same in both.
        for (const wchar_t* name : { L"Custom 1", L"Work Copy", L"Sniper" }) {
            macroIds.push_back(m_database.AddMacro(CString(name)));
            ASSERT_GT(macroIds.back(), 0);
        }
        // The last keys of the model play the macros, in the macros' order.
        ASSERT_GE(w.m_default_keys.size(), macroIds.size());
        // With 8 model keys and 3 macros the result is 5, so keys 5, 6 and 7 play them. The check
        // above keeps this unsigned subtraction from wrapping around when a model has fewer keys
        // than macros.
        const size_t firstMacroKey = w.m_default_keys.size() - macroIds.size();
        for (size_t i = 0; i < macroIds.size(); ++i) {
            MacroRow macro;
            ASSERT_TRUE(m_database.GetMacro(macroIds[i], macro).Found());
            KeyRow key;
            key.profile = w.m_profile;
            key.key_code = w.m_default_keys[firstMacroKey + i].key_code;
            key.macro_type = kMacroFunction;
            // For a macro function the key's value is the macro's database id, while macro_desc
            // takes the name as it is stored, not as a language shows it.
            key.macro_value = macroIds[i];
            key.macro_desc = macro.name;
            ASSERT_GT(m_database.SaveKey(key), 0);
        }
        // The macros and keys went straight into the database, past the window, so both pages have
        // to read them again before their lists are compared.
        w.RefreshMacroPage();
        w.RefreshKeyPage();
        ASSERT_EQ(w.m_macro_list->GetItemCount(), 3);
        // The last row is chosen, not the first, so that a list that falls back to its start after
        // the switch is noticed.
        w.m_macro_list->SetCurSel(2);
        // Returns the macro list's names and on the way checks that the other two lists agree. Row
        // i of the macro list belongs to row i of the macro choice and to row firstMacroKey + i of
        // the key list.
        auto names = [&] {
            std::vector<CString> shown;
            for (int i = 0; i < w.m_macro_list->GetItemCount(); ++i) {
                shown.push_back(w.m_macro_list->GetItemText(i));
                EXPECT_EQ(w.m_macro_combo->GetItemText(i), shown.back()) << i;
                EXPECT_EQ(w.m_key_list->GetItemKeyDesc(static_cast<int>(firstMacroKey) + i), shown.back()) << i;
            }
            return shown;
        };
        const std::vector<CString> english = names();
        ChooseLanguage(2052);
        std::vector<CString> expected;
        for (const wchar_t* stored : { L"Custom 1", L"Work Copy", L"Sniper" })
            expected.push_back(MacroDisplayName(stored, Text(kMacroCustomWordId), Text(kMacroCopyWordId)));
        EXPECT_EQ(names(), expected);
        // The expected names come from MacroDisplayName itself, so the first is also checked
        // against its wording: the translated word followed by the untouched " 1". The next line
        // makes sure that the two languages really differ.
        EXPECT_EQ(expected.front(), Text(351) + L" 1");
        EXPECT_NE(expected.front(), english.front());
        EXPECT_EQ(expected.back(), CString(L"Sniper"));
        EXPECT_EQ(w.m_macro_list->GetCurSel(), 2) << "the chosen macro stays chosen";
        ChooseLanguage(1033);
        EXPECT_EQ(names(), english);
    }

    // Every page of the window after a switch, for the eye: the texts in the new language's font, none cut.
    TEST_F(SoftwareSettingsTest, ThePagesInAnotherLanguageAsTheyLook)
    {
        PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        DeviceMainDlg& w = *m_frame;
        ChooseLanguage(2052);
        // A device has to be selected before its pages are shown, so the wired model is chosen as
        // the device list would do it.
        w.m_device_list->SetSelectDevice(kWiredModel);
        w.OnDeviceSelected();
        const std::pair<int, const char*> pages[]
            = { { 1, "key_page_2052" }, { 2, "dpi_page_2052" }, { 3, "macro_page_2052" }, { 4, "light_page_2052" } };
        for (const auto& [tab, name] : pages) {
            w.m_tab_strip->SetSelectItem(tab);
            Paint();
            SavePng(name);
        }
        EXPECT_EQ(w.m_key_caption->GetTitle(), Text(100));
        EXPECT_TRUE(w.m_light_title->IsVisible());
    }

    // The check's result reaches the window through the hand-over; a switch meanwhile reads a settled state.
    TEST_F(SoftwareSettingsTest, ASwitchWhileTheProgramCheckRunsShowsItsStateInTheNewLanguage)
    {
        testing_support::LocalHttpsServer server;
        ASSERT_TRUE(server.Running());
        // Lets the program accept the local server's certificate. Like the folder that points at
        // the server, it is in place before the window opens.
        ScopedEnvironmentVariable trust("VEXTOR_EXTRA_CA_BUNDLE", server.CertificateFile());
        TestConfigFolder config(server.Url("/app/"), {});
        testing_support::HttpsReply held { 200, "1.0.1" };
        held.holdAfter = 2;
        server.Serve("/app/version", held);
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        // The offer of the new version is answered with Cancel, so the test ends at the offer and
        // no update is begun.
        NoticeWatcher answerer(CUIMessageBox::kWindowName, NoticeAnswer::Cancel);
        Click(w.m_sw_check_button);
        // The check asks the window for its address before it connects: the window answers while it waits.
        ASSERT_TRUE(PumpUntil([&] { return server.WaitUntilHolding(std::chrono::milliseconds(0)); }));
        // The switch falls between the request and its result: the reply is held until Release is
        // called below, so the line must still be empty in the new language.
        ChooseLanguage(2052);
        EXPECT_TRUE(w.m_sw_update_text->GetTitle().IsEmpty()) << "no result yet";
        server.Release();
        // Built after the switch, so this is the Chinese wording; the result must arrive in the
        // language shown now, not in the one the check was started in.
        const CString newer = Text(582) + L": v1.0.1";
        EXPECT_TRUE(PumpUntil([&] { return w.m_sw_update_text->GetTitle() == newer; }));
        EXPECT_TRUE(PumpUntil([&] { return answerer.Texts().size() == 1; })) << "the offer of the new version";
        ChooseLanguage(1033);
        EXPECT_EQ(w.m_sw_update_text->GetTitle(), Text(582) + L": v1.0.1");
        // Compares the English caption with the start of the line built in Chinese. If both
        // languages had the same text, the checks before would not show that the line was
        // translated again.
        EXPECT_NE(Text(582), newer.Left(Text(582).GetLength())) << "in the other language";
    }

    // The result of a check reads in green; a failed check is told in another colour.
    TEST_F(SoftwareSettingsTest, AFailedUpdateCheckIsNotToldInTheGreenOfItsResults)
    {
        constexpr Gdiplus::ARGB kGreen = 0xFF00C800;
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        struct Case {
            DeviceMainDlg::UpdateState state;
            int textId;
            bool green;
        };
        // The failed state is shown twice, the second time after a green result, so a colour that
        // merely stays from the state before is caught.
        for (const Case& test :
            { Case { DeviceMainDlg::CheckNotDone, 586, false }, Case { DeviceMainDlg::NotNewer, 580, true },
                Case { DeviceMainDlg::CheckNotDone, 586, false }, Case { DeviceMainDlg::NewerAvailable, 582, true } }) {
            SCOPED_TRACE(test.state);
            w.m_sw_update_state = test.state;
            // The state is set by hand and then shown, which tests the wording and colour of each
            // outcome without a server.
            w.ShowSoftwareUpdateState();
            // Only the start of the line is compared, since a version may follow the caption, as
            // in the line for a newer version.
            EXPECT_TRUE(w.m_sw_update_text->GetTitle().Left(Text(test.textId).GetLength()) == Text(test.textId));
            EXPECT_EQ(w.m_sw_update_text->GetTextColor().GetValue() == kGreen, test.green);
        }
    }

    // Another process may ask for the texts again; the combo keeps its languages.
    TEST_F(SoftwareSettingsTest, TheReloadMessageAppliesTheCurrentLanguage)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        // Changing the value alone retitles nothing. The texts follow when the posted message is
        // handled, hence the wait below.
        CurrentLcid = 2052;
        PostMessageW(w.GetSafeHwnd(), DeviceMainDlg::WM_RELOADLANGUAGE, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return w.m_autorun_check->GetTitle() == Text(604); }));
        EXPECT_EQ(w.m_device_state_text->GetTitle(), Text(50)) << "no mouse, in the new language";
        EXPECT_EQ(w.m_language_combo->GetItemCount(), 2);
    }

    TEST_F(SoftwareSettingsTest, TheUpdateButtonsOfTheDevicePageTellOrCheck)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        NoticeWatcher answerer(CUIMessageBox::kWindowName);
        ASSERT_TRUE(w.m_firmware_url.IsEmpty());
        // The start queues tasks of its own. They are finished first, so that the empty queue at
        // the end shows that the two clicks added none.
        ASSERT_TRUE(RunTasks()) << "the start's own tasks are done before the clicks";
        EXPECT_EQ(w.OnMessage(245, DUI::NotifyActionDone, 0, 0), 1);
        EXPECT_EQ(w.OnMessage(246, DUI::NotifyActionDone, 0, 0), 1);
        EXPECT_EQ(answerer.Texts(), (std::vector<CString> { Text(580), Text(580) }));
        EXPECT_TRUE(w.m_task_queue.Empty()) << "no firmware location: nothing to check";
    }

    // On a desktop without the programs that open web addresses and show file dialogs, a link or an exchange
    // file tells what is missing instead of doing nothing.
    TEST_F(SoftwareSettingsTest, ALinkOrAFileDialogThatCannotBeShownSaysWhatIsMissing)
    {
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        // A set of programs to which none is added, so that neither the opener of web addresses
        // nor the file dialog can be found. It must exist before the link is used.
        testing_support::FakePrograms nothing;
        w.m_website_url = L"https://example.com/home";
        NoticeWatcher answerer(CUIMessageBox::kWindowName);
        EXPECT_EQ(w.OnMessage(286, DUI::NotifyActionDone, 0, 0), 1);
        // The filter is a list of null-terminated pairs, a label and a pattern. The literal's own
        // terminator adds the second null that closes the list. With no dialog to show, the answer
        // is an empty path, the same as when no file is chosen.
        EXPECT_TRUE(AskExchangeFile(w.GetSafeHwnd(), ExchangeFileDialog::Open, L"Profile (*.xml)\0*.xml\0").IsEmpty());
        const std::vector<CString> told = answerer.Texts();
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0], Text(587) + L"\n" + w.m_website_url);
        EXPECT_NE(told[0].Find(L"xdg-open"), -1) << "names the missing program";
        EXPECT_EQ(told[1], Text(588));
        EXPECT_NE(told[1].Find(L"zenity"), -1);
    }

    // The links wait for the desktop's handler to say whether it opened the page: a handler that finds no browser
    // is told as a link that could not be opened, one that opened it is not.
    TEST_F(SoftwareSettingsTest, ALinkTellsWhenTheDesktopsHandlerCouldNotOpenIt)
    {
        OpenFrame();
        OpenSettings();
        DeviceMainDlg& w = *m_frame;
        w.m_website_url = L"https://example.com/home";
        w.m_feedback_url = L"https://example.com/feedback";
        w.m_qa_url = L"https://example.com/qa";
        struct Case {
            const char* what;
            UINT link;
            const CString& url;
            const char* handler;
            bool told;
        };
        // A shell script in the role of the desktop's opener: it prints its complaint with the
        // address it was given and ends with 3. The status decides whether the link is told as
        // failed; the opened cases end with 0.
        const char* const noBrowser = "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3";
        const Case cases[] = {
            { "web site, opened", 286, w.m_website_url, "exit 0", false },
            { "web site, no browser", 286, w.m_website_url, noBrowser, true },
            { "feedback, no browser", 287, w.m_feedback_url, noBrowser, true },
            { "questions, no browser", 288, w.m_qa_url, noBrowser, true },
            { "questions, opened", 288, w.m_qa_url, "exit 0", false },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // Made anew in every round, so that each round has just its own handler and none left
            // from the one before.
            testing_support::FakePrograms programs;
            programs.Add("xdg-open", test.handler);
            NoticeWatcher answerer(CUIMessageBox::kWindowName);
            EXPECT_EQ(w.OnMessage(test.link, DUI::NotifyActionDone, 0, 0), 1);
            // The notices can be read straight away, because the link's handler returns only after
            // the opener has ended and any box has been answered.
            const std::vector<CString> told = answerer.Texts();
            if (test.told) {
                EXPECT_EQ(told, std::vector<CString> { Text(587) + L"\n" + test.url });
            } else {
                EXPECT_TRUE(told.empty());
            }
        }
    }

    // While the handler decides, the window serves what other threads hand it; here the handler decides only after
    // the window has served another thread.
    TEST_F(SoftwareSettingsTest, TheWindowAnswersWhileTheDesktopsHandlerDecides)
    {
        OpenFrame();
        DeviceMainDlg& w = *m_frame;
        w.m_website_url = L"https://example.com/home";
        testing_support::FakePrograms programs;
        const std::string answer = programs.PathOf("answer");
        // Opening a named pipe for reading blocks until someone opens it for writing. The script
        // therefore hangs here until the helper thread answers, without any delay to tune.
        ASSERT_EQ(mkfifo(answer.c_str(), 0600), 0);
        // The script ends with the number it reads, so the "0" written below counts as a page that
        // was opened.
        programs.Add("xdg-open", "read -r code < \"" + answer + "\"\nexit \"$code\"");
        std::atomic<bool> opening { false };
        std::atomic<bool> servedWhileOpening { false };
        // Set before the answer is written: the handler, which ends once it has read it, cannot end before.
        std::atomic<bool> answering { false };
        testing_support::HelperThread other("hands the window a call, then answers the handler", [&] {
            // This call waits until the window's thread serves it. That thread is the test's own,
            // which next handles messages inside the link's handler, when opening is already true.
            // A handler that blocked the window would leave all three waiting: the window for the
            // script, the script for the answer, the helper for the window.
            RunOnWindowThread(w.GetSafeHwnd(), [&] { servedWhileOpening = opening.load(); });
            answering = true;
            std::ofstream(answer) << "0\n";
        });
        NoticeWatcher answerer(CUIMessageBox::kWindowName);
        opening = true;
        EXPECT_EQ(w.OnMessage(286, DUI::NotifyActionDone, 0, 0), 1);
        opening = false;
        // Read before the helper is joined, so it proves that the answer was under way when the
        // link's handler returned. After the join it would be true in any case.
        EXPECT_TRUE(answering) << "the link waited for the handler, which waited for the window";
        other.Join();
        EXPECT_TRUE(servedWhileOpening);
        EXPECT_TRUE(answerer.Texts().empty()) << "the handler opened the page";
    }

    // Adds to the settings fixture what a reset must wipe, a macro and a renamed profile, and ways
    // to read both back from the database. The tests compare this state after a refused and after
    // a confirmed reset.
    class ResetTest : public SoftwareSettingsTest {
    protected:
        // A macro that only the user made, and a renamed profile.
        void ChangeDatabase()
        {
            ASSERT_GT(m_database.AddMacro(CString(L"Mine")), 0);
            ASSERT_TRUE(m_database.RenameProfile(2, L"Work"));
        }

        std::vector<CString> ProfileNames()
        {
            std::vector<ProfileRow*> rows;
            EXPECT_TRUE(m_database.ListProfiles(rows).Found());
            std::vector<CString> names;
            // The names are copied out before the rows are freed, so the list stays valid for the
            // caller.
            for (ProfileRow* row : rows)
                names.push_back(row->name);
            FreeRows(rows);
            return names;
        }

        int MacroCount()
        {
            std::vector<MacroRow*> rows;
            EXPECT_TRUE(m_database.ListMacros(rows).Found());
            const int count = static_cast<int>(rows.size());
            FreeRows(rows);
            return count;
        }
    };

    TEST_F(ResetTest, WithoutAMouseTheResetOnlyTellsSo)
    {
        OpenFrame();
        NoticeWatcher answerer(CUIMessageBox::kWindowName);
        // The reset returns 0 when nothing was reset. The single notice shows that the question of
        // whether to reset is not even asked without a mouse.
        EXPECT_EQ(m_frame->OnMessage(46, DUI::NotifyActionDone, 0, 0), 0);
        EXPECT_EQ(answerer.Texts(), std::vector<CString> { Text(57) });
    }

    TEST_F(ResetTest, ACancelledResetLeavesTheDatabase)
    {
        PlugWired();
        ASSERT_TRUE(OpenFrameAndRead());
        ChangeDatabase();
        NoticeWatcher answerer(CUIMessageBox::kWindowName, NoticeAnswer::Cancel);
        EXPECT_EQ(m_frame->OnMessage(247, DUI::NotifyActionDone, 0, 0), 0);
        EXPECT_EQ(answerer.Texts(), std::vector<CString> { Text(571) });
        EXPECT_EQ(MacroCount(), 1);
        // Profile 2 is the second row, at index 1. Its new name and the remaining macro show that
        // cancelling left both changes of ChangeDatabase alone.
        EXPECT_EQ(ProfileNames().at(1), CString(L"Work"));
        EXPECT_EQ(m_frame->m_first_read_done, 1);
    }

    // The reset makes the database in use afresh with its default profiles and waits for the mouse's reset,
    // which ends the wait however soon it ends.
    TEST_F(ResetTest, AConfirmedResetMakesTheDatabaseAfreshAndWaitsForTheMouse)
    {
        // Both reset buttons, the one with id 46 and the one with id 247, must do the same, so
        // each goes through a complete round with a new mouse and window.
        for (UINT button : { 46u, 247u }) {
            SCOPED_TRACE(button);
            PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            ChangeDatabase();
            // Noted before the reset, because the database is made anew in the same file: a reset
            // that moved to another one would also show default profiles.
            const std::string file = m_database.m_path;
            NoticeWatcher answerer(CUIMessageBox::kWindowName);
            EXPECT_EQ(m_frame->OnMessage(button, DUI::NotifyActionDone, 0, 0), 1);
            // The question is the only notice, so a reset that succeeds adds no message of its
            // own.
            EXPECT_EQ(answerer.Texts(), std::vector<CString> { Text(571) });
            EXPECT_EQ(m_database.m_path, file) << "the database in use";
            EXPECT_EQ(MacroCount(), 0);
            EXPECT_EQ(
                ProfileNames(), (std::vector<CString> { L"Profile 1", L"Profile 2", L"Profile 3", L"Profile 4" }));
            ASSERT_NE(m_frame->m_wait_dlg.Spinner(), nullptr) << "the spinner waited";
            // The spinner object is kept after its window has gone, so the pair of checks tells a
            // wait that ended from one that never began.
            EXPECT_FALSE(IsWindow(m_frame->m_wait_dlg.Spinner()->GetSafeHwnd())) << "and the task's end closed it";
            // The order of this clean-up matters: the window goes first, then the manager's
            // handles, and the bus last. The next round can then plug in a mouse on an empty bus.
            m_frame->DestroyWindow();
            m_frame.reset();
            // The bus forgets its handles: the manager closes its own first.
            m_hid.ClearCurrentHandle();
            m_hid.CloseAll();
            hidsim::Bus::Instance().Reset();
        }
    }

}
}
