// Export and import of a profile through the desktop portal's file chooser, faked on a private bus.
#include "app/storage/database/tests/StoreReads.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/window/KeyFunctionName.h"
#include "app/window/tests/AnswerProbe.h"
#include "app/window/tests/EnglishInChinese.h"
#include "app/window/tests/MainWindowFixture.h"
#include "app/window/tests/NoticeWatcher.h"

#include "platform/files/tests/HostileFiles.h"
#include "platform/files/tests/UnwritableFolder.h"
#include "platform/shell/tests/FakePortal.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace windowtest {
namespace {

    using testing_support::FakePortal;

    // Every row of a profile as text, to compare a profile before and after.
    std::vector<std::wstring> ProfileRows(ProfileDatabase& database, int profile)
    {
        std::vector<std::wstring> rows;
        // ListKeys fills the vector with row pointers the caller has to release through FreeRows,
        // so the values are copied into text first.
        std::vector<KeyRow*> keys;
        EXPECT_TRUE(database.ListKeys(profile, keys).Found());
        for (const KeyRow* key : keys)
            rows.push_back(L"key " + std::to_wstring(key->key_code) + L" " + std::to_wstring(key->macro_type) + L" "
                + std::to_wstring(key->macro_value) + L" " + std::to_wstring(key->macro_value2) + L" "
                + key->macro_desc.GetString());
        FreeRows(keys);
        std::vector<LightRow*> lights;
        EXPECT_TRUE(database.ListLights(profile, lights).Found());
        for (const LightRow* light : lights)
            rows.push_back(L"light " + std::to_wstring(light->mode) + L" " + std::to_wstring(light->brightness) + L" "
                + std::to_wstring(light->speed) + L" " + std::to_wstring(light->color_value1));
        FreeRows(lights);
        // Which light is active is not among the fields taken from the light rows above, so it
        // gets a line of its own.
        rows.push_back(L"active light " + std::to_wstring(databasetest::ActiveLightMode(database, profile)));
        for (const wchar_t* key :
            { L"dpi_flag", L"dpi_index", L"dpi_count", L"dpi_group0_value", L"dpi_group5_value", L"dpi_group0_rgb",
                L"dpi_group5_rgb", L"button_respondtime", L"report_rate", L"sensor_flag", L"liftoff_height",
                L"scroll_flag", L"e-sports_flag", L"sleep_light", L"move_wakeup", L"move_closelight" }) {
            CString value;
            // Only a failed read is an error here; a setting that is not stored still adds its
            // line, so both pictures of a profile have the same lines to compare.
            EXPECT_FALSE(database.GetConfig(profile, key, value).Failed());
            rows.push_back(std::wstring(key) + L"=" + value.GetString());
        }
        return rows;
    }

    // A socket's file at the path, as a program that listened there leaves it; true when it is there.
    bool MakeSocketFile(const std::filesystem::path& path)
    {
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return false;
        // Zeroed first, and the name must be strictly shorter than the field, so the copied path
        // always ends in a zero.
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        const bool fits = name.size() < sizeof address.sun_path;
        if (fits)
            std::copy(name.begin(), name.end(), address.sun_path);
        // Binding is what creates the file; no listen is needed for that.
        const bool bound = fits && bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Closing the descriptor does not remove the bound file, so the path goes on naming a
        // socket nobody serves.
        close(listener);
        return bound;
    }

    // Opens the window on a simulated wired mouse and gives each test a folder under its own home
    // for the files that go in and out. The mouse is kept so that a test can see what an import
    // finally sent to it.
    class ProfileFileTest : public MainWindowTest {
    protected:
        void SetUp() override
        {
            MainWindowTest::SetUp();
            m_mouse = PlugWired();
            Open();
            // Tests take a picture of the profile and compare it later; work left over from
            // opening the window must not fall in between.
            ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
            m_folder = m_home.Path() + "/exchange";
            std::filesystem::create_directories(m_folder);
        }

        std::string m_folder;
        std::shared_ptr<hidsim::WiredMouse> m_mouse;
    };

    // The full round trip: fill profile 1 with known rows, export it, spoil it, import the file,
    // and compare the rows, the button's title and the mouse with what was exported.
    TEST_F(ProfileFileTest, ExportThenImportRestoresEveryRowAndQueuesTheProfileWrite)
    {
        KeyRow key;
        key.profile = 1;
        key.key_code = 3;
        key.macro_type = 2;
        key.macro_value = 0x41;
        // The text is made the way export and import make it; any other text would come back
        // different and the rows would not match.
        key.macro_desc = KeyFunctionName(key);
        EXPECT_TRUE(m_database.StoreKey(key));
        // Each mode gets its own values, so that lights swapped on the way would show: brightness
        // 2, 3 and 4, and colours 0, 0x123456 and 0x2468AC.
        for (int mode = 0; mode < 3; ++mode) {
            LightRow light;
            light.profile = 1;
            light.mode = mode;
            light.brightness = 2 + mode;
            light.color_value1 = 0x123456 * mode;
            EXPECT_GT(m_database.AddLight(light), 0);
        }
        EXPECT_TRUE(m_database.SetActiveLight(1, 2));
        EXPECT_TRUE(m_database.SetConfig(1, L"dpi_group5_value", L"7200"));
        const std::vector<std::wstring> exported = ProfileRows(m_database, 1);
        {
            // The fake chooser lives only for this block, so the import below meets a new one with
            // its own answer and its own list of calls.
            FakePortal portal;
            ASSERT_TRUE(portal.Exported());
            // An answer of 0 is a chosen file, here without an extension; 1 is used for a cancel.
            portal.Answer(0, "file://" + m_folder + "/Office");
            ASSERT_TRUE(m_dialog->ExportProfile(1));
            ASSERT_EQ(portal.Calls().size(), 1u);
            EXPECT_EQ(portal.Calls()[0].method, "SaveFile");
            EXPECT_NE(portal.Calls()[0].options.find("'current_name': <'Profile 1.xml'>"), std::string::npos)
                << "the profile's name is offered: " << portal.Calls()[0].options;
        }
        ASSERT_TRUE(std::filesystem::exists(m_folder + "/Office.xml")) << "the default extension is added";

        // Spoils something of each kind of row: the keys, a light, two settings and the active
        // light. Whatever the import failed to restore would then show in the comparison.
        EXPECT_TRUE(m_database.DeleteKeys(1));
        LightRow changed;
        ASSERT_TRUE(m_database.GetLight(1, 2, changed).Found());
        changed.brightness = 1;
        EXPECT_TRUE(m_database.UpdateLight(2, changed));
        EXPECT_TRUE(m_database.SetConfig(1, L"dpi_group5_value", L"400"));
        EXPECT_TRUE(m_database.SetConfig(1, L"report_rate", L"8"));
        EXPECT_TRUE(m_database.SetActiveLight(1, 0));
        // Without a real difference here the comparison after the import would prove nothing.
        ASSERT_NE(ProfileRows(m_database, 1), exported);
        ClearCapturedLog();
        {
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/Office.xml");
            ASSERT_TRUE(m_dialog->ImportProfile(1));
            EXPECT_EQ(portal.Calls()[0].method, "OpenFile");
        }
        EXPECT_EQ(ProfileRows(m_database, 1), exported);
        // The profile takes the file's name without its extension: Office.xml gives "Office".
        EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"Office"));
        // The import only queues the write to the mouse; the key entry can be checked once the
        // tasks have run.
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(m_mouse->GetMouse().Keys().KeyEntry(3), (hidsim::MouseKeys::Entry { 0x70, 0x00, 0x41 }))
            << "the imported profile goes to the mouse, its keys first";
    }

    // A key's text is made from what the mouse is sent, as the key page makes it: an import stores it so whatever the
    // file's label says, and an export writes it so whatever text an earlier version stored.
    TEST_F(ProfileFileTest, AKeysTextIsMadeFromItsCodesOnImportAndExport)
    {
        // Codes of two mouse keys and two keyboard keys. kForward and kUsageA are both 4 but
        // belong to different fields, key_code and macro_value.
        constexpr int kBack = 3;
        constexpr int kForward = 4;
        constexpr int kUsageA = 4;
        constexpr int kUsageC = 6;
        // The label disagrees with the codes on purpose: value 4 with modifier 1 is Ctrl + A,
        // while the file says Ctrl + C. The temporary stream closes at the end of the statement,
        // so the file is complete before the import opens it.
        std::ofstream(m_folder + "/Labelled.xml")
            << "<profile><profileinfo><keyitems><item key_code=\"4\" macro_type=\"2\" macro_value=\"4\" "
               "macro_value2=\"1\" macro_value3=\"0\" macro_desc=\"Ctrl + C\"/></keyitems></profileinfo></profile>";
        {
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/Labelled.xml");
            ASSERT_TRUE(m_dialog->ImportProfile(1));
        }
        KeyRow forward;
        ASSERT_TRUE(m_database.GetKey(1, kForward, forward).Found());
        EXPECT_EQ(forward.macro_value, kUsageA);
        EXPECT_EQ(forward.macro_desc, CString(L"Ctrl + A"));

        KeyRow back;
        back.profile = 1;
        back.key_code = kBack;
        back.macro_type = 2;
        back.macro_value = kUsageC;
        back.macro_value2 = 1;
        // A stale text for codes that mean Ctrl + C, stored as it stands, so the export has
        // something to put right.
        back.macro_desc = L"Ctrl + V";
        ASSERT_GT(m_database.SaveKey(back), 0);
        {
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/Exported.xml");
            ASSERT_TRUE(m_dialog->ExportProfile(1));
        }
        std::ifstream file(m_folder + "/Exported.xml");
        const std::string exported((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The whole element is compared as text, so the order and spacing of the attributes count
        // too.
        EXPECT_NE(exported.find("<item key_code=\"3\" macro_type=\"2\" macro_value=\"6\" macro_value2=\"1\" "
                                "macro_value3=\"0\" macro_desc=\"Ctrl + C\"/>"),
            std::string::npos)
            << exported;
        // This is the key imported above, so the corrected label is shown to last through storage
        // and export.
        EXPECT_NE(exported.find("<item key_code=\"4\" macro_type=\"2\" macro_value=\"4\" macro_value2=\"1\" "
                                "macro_value3=\"0\" macro_desc=\"Ctrl + A\"/>"),
            std::string::npos)
            << exported;
    }

    // The file holds the largest and the smallest 32-bit integer as the current stage and the
    // number of stages. The import must bring both into range, list each change in one box, and
    // send the corrected values to the mouse.
    TEST_F(ProfileFileTest, AnImportTellsTheValuesItBroughtIntoRangeAndTheMouseGetsThem)
    {
        std::ofstream(m_folder + "/Limits.xml")
            << "<profile><profileinfo><Mouse_DPI dpi_index=\"2147483647\" dpi_count=\"-2147483648\"/>"
               "</profileinfo></profile>";
        // In place before the import starts, because the box is expected to be among its texts as
        // soon as ImportProfile has returned.
        NoticeWatcher answerer(CUIMessageBox::kWindowName);
        {
            FakePortal portal;
            portal.Answer(0, "file://" + m_folder + "/Limits.xml");
            ASSERT_TRUE(m_dialog->ImportProfile(1));
        }
        ASSERT_EQ(answerer.Texts().size(), 1u);
        // After the heading comes one line for each value changed, old to new. With the number of
        // stages brought to 1, the first stage is the only one left to be current.
        EXPECT_EQ(answerer.Texts()[0],
            GetLanguageString(L"LAN", 445)
                + L"\nStage count last read from the mouse: \"\" \u2192 5\nCurrent DPI stage: 2147483647 \u2192 DPI 1"
                  L"\nStages: -2147483648 \u2192 1");
        ASSERT_TRUE(RunQueuedTasks());
        // The mouse counts its stages from 0, so index 0 is the stage the box calls DPI 1.
        EXPECT_EQ(m_mouse->GetMouse().Settings().dpiIndex, 0);
        EXPECT_EQ(m_mouse->GetMouse().Settings().dpiCount, 1);
    }

    // The chooser offers the profile's name as the file's, within the folder it shows.
    TEST_F(ProfileFileTest, AnExportOffersTheProfilesNameAsAFileOfTheShownFolder)
    {
        // The slash would make "Work" a folder in the offered path; it is expected to come out as
        // an underscore.
        ASSERT_TRUE(m_database.RenameProfile(2, L"Work/Play"));
        FakePortal portal;
        portal.Answer(1, "");
        EXPECT_FALSE(m_dialog->ExportProfile(2)) << "cancelled";
        ASSERT_EQ(portal.Calls().size(), 1u);
        EXPECT_NE(portal.Calls()[0].options.find("'current_name': <'Work_Play.xml'>"), std::string::npos)
            << portal.Calls()[0].options;
    }

    // Looks the text up at the moment of the call, so expected texts follow CurrentLcid and must
    // be built after a loop has set its language.
    CString Text(int id) { return GetLanguageString(L"LAN", id); }

    // What the box of a refused import says: nothing imported, why, and the file.
    CString Refused(int reasonId, const CString& file) { return Text(419) + L"\n" + Text(reasonId) + L"\n" + file; }
    // What the box of a failed export says: that the file could not be written and the system's reason, and the file.
    CString NotWritten(const CString& why, const CString& file)
    {
        // The reason fills the first place (%1) of the text; the second place gets nothing.
        return FillPlaces(Text(710), why, CString()) + L"\n" + file;
    }

    // Each bad file must be refused with its own reason, in exactly one box, and leave the rows
    // and the title alone. A cancel also changes nothing but shows no box.
    TEST_F(ProfileFileTest, CancelOrAnUnusableFileChangesNothingAndSaysWhy)
    {
        const std::vector<std::wstring> before = ProfileRows(m_database, 1);
        struct Case {
            const char* name;
            std::string content;
            int reason;
        };
        // The files fail in different ways: no content, a root element of another kind, a document
        // cut off inside a tag, and one that is well formed but over 5 MB, so that only its size
        // can be the reason.
        const Case cases[] = {
            { "empty.xml", "", 422 },
            { "other.xml", "<?xml version=\"1.0\"?>\r\n<macro name=\"x\"/>\r\n", 436 },
            { "damaged.xml",
                "<?xml version=\"1.0\"?>\r\n<profile><profileinfo name=\"x\"><keyitems><item key_code=", 424 },
            { "huge.xml", "<profile>" + std::string(5 * 1024 * 1024, ' ') + "</profile>", 435 },
        };
        for (const Case& test : cases) {
            std::ofstream(m_folder + "/" + test.name) << test.content;
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            {
                FakePortal portal;
                portal.Answer(0, "file://" + m_folder + "/" + test.name);
                EXPECT_FALSE(m_dialog->ImportProfile(1)) << test.name;
            }
            // Comparing the whole list also proves that no second box followed.
            EXPECT_EQ(
                boxes.Texts(), std::vector<CString> { Refused(test.reason, platform::FromUtf8(test.name).c_str()) })
                << test.name;
            EXPECT_EQ(ProfileRows(m_database, 1), before) << test.name;
            EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"Profile 1")) << test.name;
        }
        // A fresh watcher, so that the boxes of the refused files above do not count against the
        // cancel.
        NoticeWatcher boxes(CUIMessageBox::kWindowName);
        FakePortal portal;
        // One answer serves both calls below, the import's and the export's.
        portal.Answer(1, "");
        EXPECT_FALSE(m_dialog->ImportProfile(1)) << "cancelled";
        EXPECT_FALSE(m_dialog->ExportProfile(1)) << "cancelled";
        // Neither the refused files nor the cancels may leave a write to the mouse waiting.
        EXPECT_TRUE(m_dialog->m_task_queue.Empty());
        EXPECT_TRUE(boxes.Texts().empty()) << "a cancel is not told";
    }

    // What no import can read, in either language: a link to /dev/zero, a sparse file of 130 MB, a folder, a FIFO, a
    // socket, a file that may not be read and a file that is gone. The box tells each with its own reason in the
    // language shown, what stands at the name for what is no file.
    TEST_F(ProfileFileTest, AFileNoImportCanReadIsToldInTheLanguageShown)
    {
        using testing_support::HostileFiles;
        // Taken once, before either language's pass: no refusal may change the profile, so the
        // same picture holds for every case.
        const std::vector<std::wstring> before = ProfileRows(m_database, 1);
        const std::filesystem::path folder = m_folder;
        ASSERT_TRUE(HostileFiles::Make(HostileFiles::Kind::ZeroLink, folder / "zero.xml"));
        ASSERT_TRUE(HostileFiles::Make(HostileFiles::Kind::LargeFile, folder / "large.xml"));
        ASSERT_TRUE(HostileFiles::Make(HostileFiles::Kind::Fifo, folder / "pipe.xml"));
        std::filesystem::create_directories(folder / "folder.xml");
        ASSERT_TRUE(MakeSocketFile(folder / "socket.xml"));
        struct Case {
            const char* name;
            int reason;
        };
        // Each name is paired with the text of its reason. The file gone.xml is never created, and
        // large.xml shares its reason with the 5 MB file of the test above.
        const Case cases[] = { { "zero.xml", 1031 }, { "large.xml", 435 }, { "folder.xml", 1029 }, { "pipe.xml", 1030 },
            { "socket.xml", 1032 }, { "gone.xml", 420 } };
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(language) + " " + c.name);
                NoticeWatcher boxes(CUIMessageBox::kWindowName);
                {
                    FakePortal portal;
                    portal.Answer(0, "file://" + m_folder + "/" + c.name);
                    EXPECT_FALSE(m_dialog->ImportProfile(1));
                }
                const CString file(platform::FromUtf8(c.name).c_str());
                EXPECT_EQ(boxes.Texts(), std::vector<CString> { Refused(c.reason, file) });
                EXPECT_EQ(ProfileRows(m_database, 1), before);
                if (language == 2052) {
                    // The file's own name is in Latin letters, so it is passed along to be left
                    // out of the search.
                    EXPECT_FALSE(HasLatinBeside(boxes.Texts(), file)) << "no English reason in a Chinese box";
                }
            }
        }
        EXPECT_EQ(Text(419), CString(L"未导入任何内容。")) << "the texts were the Chinese ones";
        // The language is shared state, so it is set back to English before the test ends.
        CurrentLcid = 1033;
        EXPECT_TRUE(m_dialog->m_task_queue.Empty());
    }

    // A file whose name gives no name a profile may have is imported, the profile keeping its own name: the import
    // tells so with the rule of names, in the language shown.
    TEST_F(ProfileFileTest, AnImportFromAFileWhoseNameGivesNoProfileNameKeepsTheNameAndTellsTheRule)
    {
        // The name before the extension is three spaces, which leaves nothing to call the profile;
        // the content is a valid setting that can still be imported.
        std::ofstream(m_folder + "/   .xml") << "<profile><Mouse><report_rate value=\"2\"/></Mouse></profile>";
        const CString path(platform::FromUtf8(m_folder + "/   .xml").c_str());
        for (const int language : { 1033, 2052 }) {
            SCOPED_TRACE(language);
            CurrentLcid = language;
            // Both the name and the rate are set anew for each language; otherwise the second pass
            // would find the rate already at 2 and could not tell that the import had stored it.
            ASSERT_TRUE(m_database.RenameProfile(1, L"Kept"));
            ASSERT_TRUE(m_database.SetConfig(1, L"report_rate", L"1"));
            // Made without the message box's window name, unlike the watchers of the refused
            // imports: this import succeeds and its message is a notice.
            NoticeWatcher boxes;
            {
                FakePortal portal;
                // The chooser answers with a URI, so the three spaces are written as %20 and must
                // be decoded to find the file.
                portal.Answer(0, "file://" + m_folder + "/%20%20%20.xml");
                ASSERT_TRUE(m_dialog->ImportProfile(1));
            }
            // The notice may come after the import has returned, so the window is pumped until it
            // is there.
            ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }));
            // The notice names the file by its full path, where the boxes of refused files give
            // only its name.
            EXPECT_EQ(boxes.Texts(),
                std::vector<CString> { path + L"\n" + Text(1222) + L"\n" + Text(ProfileNames::NameRuleId) });
            CString name;
            ASSERT_TRUE(ProfileNames::Read(m_database, 1, name).Found());
            EXPECT_EQ(name, CString(L"Kept"));
            CString rate;
            ASSERT_TRUE(m_database.GetConfig(1, L"report_rate", rate).Found());
            EXPECT_EQ(rate, CString(L"2")) << "the rest was imported";
            if (language == 2052) {
                EXPECT_FALSE(HasLatinBeside(boxes.Texts(), path)) << "no English words in a Chinese box";
            }
        }
        CurrentLcid = 1033;
    }

    // An export that cannot write its file says so with its reason and the file's name, as a macro's export does, in
    // the language shown: the system's reason, or what stands at the name where that is no file.
    TEST_F(ProfileFileTest, AFailedExportIsToldWithItsReasonAndItsFile)
    {
        std::filesystem::create_directories(m_folder + "/kept");
        std::filesystem::create_directories(m_folder + "/folder.xml");
        // The link's target is its own name, so following it never reaches a file and the system
        // gives up.
        std::filesystem::create_symlink("loop.xml", m_folder + "/loop.xml");
        ASSERT_TRUE(testing_support::HostileFiles::Make(
            testing_support::HostileFiles::Kind::ZeroLink, std::filesystem::path(m_folder) / "zero.xml"));
        ASSERT_TRUE(MakeSocketFile(m_folder + "/socket.xml"));
        // The cases fall into two groups: those the system refuses, and those where something that
        // is no ordinary file stands at the chosen name. The flag picks which form of text the box
        // is expected to have.
        const struct {
            const char* path;
            // The system's reason, or (with chosen) what stands at the name.
            int why;
            bool chosen;
        } cases[] = {
            { "/no/such/folder/Office.xml", 1002, false },
            { "/kept/Office.xml", 1004, false },
            { "/folder.xml", 1029, true },
            { "/zero.xml", 1031, true },
            { "/socket.xml", 1032, true },
            { "/loop.xml", 1026, false },
        };
        // Made after everything the folder should hold is in place, and kept in scope while the
        // exports run.
        const testing_support::UnwritableFolder unwritable(m_folder + "/kept");
        // The /kept case means nothing unless writes there really are refused, so this is checked
        // first.
        ASSERT_TRUE(unwritable.Holds());
        for (const int language : { 1033, 2052 }) {
            CurrentLcid = language;
            for (const auto& test : cases) {
                SCOPED_TRACE(std::to_string(language) + " " + test.path);
                NoticeWatcher boxes(CUIMessageBox::kWindowName);
                {
                    FakePortal portal;
                    portal.Answer(0, "file://" + m_folder + test.path);
                    EXPECT_FALSE(m_dialog->ExportProfile(1));
                }
                const std::string path(test.path);
                // The box names only the last part of the path: "/no/such/folder/Office.xml" is
                // shown as "Office.xml".
                const CString file(platform::FromUtf8(path.substr(path.rfind('/') + 1)).c_str());
                // For something that is no file, the box gives a heading, what stands there and
                // the name on three lines; for a system error, the reason is set inside the
                // sentence.
                EXPECT_EQ(boxes.Texts(),
                    std::vector<CString> { test.chosen ? Text(434) + L"\n" + Text(test.why) + L"\n" + file
                                                       : NotWritten(Text(test.why), file) });
                if (language == 2052) {
                    EXPECT_FALSE(HasLatinBeside(boxes.Texts(), file)) << "no English reason in a Chinese box";
                }
            }
        }
        EXPECT_EQ(Text(710), CString(L"无法写入该文件（%1）。")) << "the texts were the Chinese ones";
        CurrentLcid = 1033;
        // A failed export must not create the missing folders on its way.
        EXPECT_FALSE(std::filesystem::exists(m_folder + "/no"));
        // Nor may it leave a partial or temporary file behind.
        EXPECT_TRUE(std::filesystem::is_empty(m_folder + "/kept"));
    }

    // A path longer than the 260 characters of the class library's buffers is written and read back whole; one
    // longer than the system takes is refused with its own word, neither as a cancel nor as a missing chooser.
    TEST_F(ProfileFileTest, ALongPathIsWrittenAndReadAndOneBeyondTheSystemsLimitIsToldAsTooLong)
    {
        // The name is 246 + 4 = 250 characters, which still fits the 255 bytes Linux file systems
        // commonly allow for one name; the folder in front takes the whole path past 260.
        const std::string longFile = m_folder + "/" + std::string(246, 'L') + ".xml";
        ASSERT_GT(longFile.size(), MAX_PATH);
        // Taken before the export, so it is the content the file should bring back.
        const std::vector<std::wstring> exported = ProfileRows(m_database, 1);
        {
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            FakePortal portal;
            portal.Answer(0, "file://" + longFile);
            EXPECT_TRUE(m_dialog->ExportProfile(1));
            EXPECT_TRUE(std::filesystem::exists(longFile));
            // Changes a setting between the export and the import, so the comparison shows that
            // the long path was really read.
            EXPECT_TRUE(m_database.SetConfig(1, L"report_rate", L"8"));
            EXPECT_TRUE(m_dialog->ImportProfile(1));
            EXPECT_EQ(ProfileRows(m_database, 1), exported);
            EXPECT_TRUE(boxes.Texts().empty());
        }
        // The folder's name alone is PATH_MAX characters long, so the path is over the limit
        // however the rest is counted.
        const std::string tooLong = "/" + std::string(PATH_MAX, 'd') + "/Office.xml";
        NoticeWatcher boxes(CUIMessageBox::kWindowName);
        {
            FakePortal portal;
            portal.Answer(0, "file://" + tooLong);
            EXPECT_FALSE(m_dialog->ExportProfile(1));
            EXPECT_FALSE(m_dialog->ImportProfile(1));
        }
        // The same text twice, once from the export and once from the import, each of which got
        // the same answer from the chooser.
        EXPECT_EQ(boxes.Texts(), (std::vector<CString> { Text(489), Text(489) }));
        EXPECT_EQ(ProfileRows(m_database, 1), exported);
    }

    // A FIFO chosen as the profile to import is refused at once: the import never waits for a writer, and the
    // profile stays as it was.
    TEST_F(ProfileFileTest, AFifoChosenForImportIsRefusedWithoutWaiting)
    {
        const std::vector<std::wstring> before = ProfileRows(m_database, 1);
        const std::string fifo = m_folder + "/pipe.xml";
        // Nobody has the FIFO open for writing, so an ordinary blocking open for reading would
        // wait here without end.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        NoticeWatcher boxes(CUIMessageBox::kWindowName);
        {
            FakePortal portal;
            portal.Answer(0, "file://" + fifo);
            // Started after the FIFO exists and before the import, so that it covers the whole
            // call; Done ends the watch before Fired is read.
            testing_support::FifoWatchdog watchdog(fifo);
            EXPECT_FALSE(m_dialog->ImportProfile(1));
            watchdog.Done();
            EXPECT_FALSE(watchdog.Fired()) << "the import waited on the FIFO";
        }
        EXPECT_EQ(boxes.Texts(), std::vector<CString> { Refused(1030, L"pipe.xml") });
        EXPECT_EQ(ProfileRows(m_database, 1), before);
        EXPECT_EQ(m_dialog->profileButton->GetTitle(), CString(L"Profile 1"));
        // A refused import must not queue a write of the profile to the mouse.
        EXPECT_TRUE(m_dialog->m_task_queue.Empty());
    }

    // A FIFO chosen as the file to export to is refused at once: the export never waits for a reader, and the FIFO
    // stays as it was.
    TEST_F(ProfileFileTest, AFifoChosenForExportIsRefusedWithoutWaiting)
    {
        const std::string fifo = m_folder + "/pipe.xml";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        NoticeWatcher boxes(CUIMessageBox::kWindowName);
        {
            FakePortal portal;
            portal.Answer(0, "file://" + fifo);
            // Here the side that could hang is the writer: an ordinary open for writing waits
            // until someone reads.
            testing_support::FifoWatchdog watchdog(fifo, testing_support::FifoWatchdog::Waiting::Writer);
            EXPECT_FALSE(m_dialog->ExportProfile(1));
            watchdog.Done();
            EXPECT_FALSE(watchdog.Fired()) << "the export waited on the FIFO";
        }
        EXPECT_EQ(boxes.Texts(), std::vector<CString> { Text(434) + L"\n" + Text(1030) + L"\npipe.xml" });
        // The export must not have put an ordinary file in the FIFO's place.
        EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    }

    // A large file of key items, most of them for keys the mouse lacks, is stored while the window answers, is sent
    // to the mouse, and the person hears how many items were left out.
    TEST_F(ProfileFileTest, ALargeFileIsImportedWithTheWindowAnsweringAndSaysWhatWasLeftOut)
    {
        // The 8000 items run through 100 key codes, so each code comes 80 times. The mouse has 6
        // of those keys, which leaves 94 * 80 = 7520 items for keys it lacks.
        constexpr int kItems = 8000;
        constexpr int kCodes = 100;
        constexpr int kModelKeys = 6;
        const std::string path = m_folder + "/Large.xml";
        {
            std::ofstream file(path);
            file << "<profile><profileinfo><keyitems>";
            for (int item = 0; item < kItems; ++item)
                file << "<item key_code=\"" << item % kCodes << "\" macro_type=\"2\" macro_value=\"" << 4 + item % 20
                     << "\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"k\"/>";
            file << "</keyitems></profileinfo></profile>";
        }
        // Each key is given many times: the keys left out lead the box that lists them.
        NoticeWatcher watcher(CUIMessageBox::kWindowName);
        const auto start = std::chrono::steady_clock::now();
        // Aimed at the window while the import runs on this thread, to measure whether the window
        // goes on answering.
        AnswerProbe probe(m_dialog->GetSafeHwnd());
        // Gives the path directly, without a chooser, so the time measured is the import's alone.
        const bool done = m_dialog->ImportProfileFrom(CString(platform::FromUtf8(path).c_str()));
        const auto took = std::chrono::steady_clock::now() - start;
        // The probe is stopped before its record is judged, so that no more answers are added
        // meanwhile.
        probe.Stop();
        ASSERT_TRUE(done);
        // The window must have answered over the whole time the import took, with 100 ms as the
        // limit handed to the probe.
        EXPECT_TRUE(probe.AnsweredThroughout(took, std::chrono::milliseconds(100)));

        std::vector<KeyRow*> keys;
        EXPECT_TRUE(m_database.ListKeys(1, keys).Found());
        // One row for each key the mouse has: the 80 repeats of a code end as a single row.
        EXPECT_EQ(static_cast<int>(keys.size()), kModelKeys) << "the keys the mouse has";
        FreeRows(keys);
        ASSERT_TRUE(PumpUntil([&] { return !watcher.Texts().empty(); }));
        const std::string told = platform::ToUtf8(watcher.Texts()[0].GetString());
        EXPECT_NE(told.find(": given more than once in the file; the last one was taken."), std::string::npos) << told;
        // The number told must be 8000 - 8000 / 100 * 6 = 7520, the items left out rather than the
        // 94 keys they name.
        EXPECT_NE(
            told.find(std::to_string(kItems - kItems / kCodes * kModelKeys) + " key assignments"), std::string::npos)
            << told;
        ASSERT_TRUE(RunQueuedTasks());
        // The items for key 3 are numbered 3, 103 and so on up to 7903. For that one 7903 % 20 is
        // 3, so the value expected in the entry's third byte is 4 + 3 = 7.
        EXPECT_EQ(m_mouse->GetMouse().Keys().KeyEntry(3)[2], 4 + (kItems - kCodes + 3) % 20)
            << "the last item of a key the mouse has reaches it";
    }

}
}
