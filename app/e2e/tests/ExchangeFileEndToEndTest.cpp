// Profile and macro files as a person meets their failures: a file the import refuses and an export that cannot
// write are told in a box, and an import whose mouse is unplugged while its file is chosen goes to no other mouse.
// The settings file found damaged at a start is told once, in the desktop's language.
#include "app/e2e/tests/DesktopTest.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace e2etest::exchange {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The name every file of these tests would give what it imports.
const std::string kTravelled = "Travelled";

class ExchangeFileEndToEndTest : public DesktopTest {
protected:
    // The names a model's database holds in the table's column; nothing when it cannot be read.
    static std::vector<e2e::DatabaseRow> Names(ProgramRun& program, const std::string& model, const std::string& table)
    {
        return program.Query(model, "SELECT name FROM " + table).value_or(std::vector<e2e::DatabaseRow> {});
    }

    static bool Holds(const std::vector<e2e::DatabaseRow>& rows, const std::string& name)
    {
        for (const e2e::DatabaseRow& row : rows) {
            if (row.at(0) == name)
                return true;
        }
        return false;
    }
};

TEST_F(ExchangeFileEndToEndTest, ARefusedProfileFileAndAFailedExportAreToldInABox)
{
    FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const std::filesystem::path fifo = program.HomeFolder() / "pipe.xml";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path macroFile = program.HomeFolder() / "macro.xml";
    std::ofstream(macroFile) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\"m\" "
                                "macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n"
                                "<macroitems/>\r\n</macro>\r\n";
    const std::filesystem::path folder = program.HomeFolder() / "folder.xml";
    std::filesystem::create_directory(folder);
    const std::filesystem::path damaged = program.HomeFolder() / "damaged.xml";
    std::ofstream(damaged) << "<profile><profileinfo><Mouse>";
    const std::optional<std::string> profileName = program.Text(kProfileButton);
    ASSERT_TRUE(profileName);

    struct Case {
        const char* what;
        const std::string& button;
        std::filesystem::path file;
        std::string told;
    };
    const Case cases[] = {
        { "a FIFO", kProfileImport, fifo,
            "Nothing was imported.\nWhat was chosen is a named pipe (FIFO), not a file.\npipe.xml" },
        { "a macro file", kProfileImport, macroFile,
            "Nothing was imported.\nThe file is not a profile file.\nmacro.xml" },
        { "a damaged file", kProfileImport, damaged,
            "Nothing was imported.\nThe file is damaged: it is not well-formed XML.\ndamaged.xml" },
        { "an export into a missing folder", kProfileExport, program.HomeFolder() / "missing" / "out.xml",
            "The file could not be written (The system cannot find the path specified).\nout.xml" },
        { "an export onto a folder", kProfileExport, folder,
            "The file could not be written.\nWhat was chosen is a folder, not a file.\nfolder.xml" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(ProfileFile(program, c.button, chooser, c.file));
        EXPECT_EQ(AnswerBox(program), c.told);
        EXPECT_EQ(program.Text(kProfileButton), profileName) << "the profile keeps its name";
    }
    EXPECT_FALSE(std::filesystem::exists(program.HomeFolder() / "missing"));
    EXPECT_EQ(program.Stop(), 0);
}

// The cable pulled while the file of an import is chosen: the window moves to the receiver's mouse, another model
// with a database of its own, and the import is refused with a word instead of landing there.
TEST_F(ExchangeFileEndToEndTest, AnImportWhoseMouseWentWhileItsFileWasChosenLandsInNoOtherMouse)
{
    const std::string macroFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro>\r\n<macroinfo macro_name=\""
        + kTravelled
        + "\" macro_type=\"0\" play_times=\"1\" delay_type=\"1\" delay_time=\"0\"/>\r\n<macroitems>\r\n"
          "<item desc=\"a\" index=\"0\" type=\"2\" value=\"65\" timestamp=\"1\"/>\r\n"
          "<item desc=\"a\" index=\"1\" type=\"3\" value=\"65\" timestamp=\"1\"/>\r\n</macroitems>\r\n</macro>\r\n";
    const std::string profileFile
        = "<profile><profileinfo><Mouse><sleep_light value=\"30\"/></Mouse></profileinfo></profile>";
    struct Case {
        const char* what;
        std::string contents;
        // Opens what the import starts from, and starts it.
        std::function<bool(ProgramRun&)> start;
        const char* table;
    };
    const Case cases[] = {
        { "a macro import", macroFile,
            [&](ProgramRun& program) { return AddMacro(program) && MacroMenuItem(program, 0, kImportMacroItem); },
            "t_macro_data" },
        { "a profile import", profileFile,
            [&](ProgramRun& program) {
                return OpenProfileList(program) && ClickAndCloseProfileList(program, kProfileImport);
            },
            "t_profile_data" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFileChooser chooser;
        ProgramRun program(*m_desktop);
        ASSERT_TRUE(StartAndOpenMouse(program));
        ASSERT_TRUE(Settled(program));
        const std::filesystem::path file = program.HomeFolder() / (kTravelled + ".xml");
        std::ofstream(file) << c.contents;
        ASSERT_FALSE(program.Query("VX2", "SELECT 1")) << "the receiver's model is not open yet";

        ASSERT_TRUE(chooser.Hold());
        ASSERT_TRUE(c.start(program));
        ASSERT_TRUE(WaitUntil([&] { return chooser.Waiting(); })) << "the file chooser is open";
        ASSERT_TRUE(Control(program, { "unplug", "wired" }));
        ASSERT_TRUE(WaitUntil([&] { return program.Query("VX2", "SELECT 1").has_value() && program.Settled(); }))
            << "the window moved to the receiver's mouse";
        ASSERT_TRUE(chooser.Release(file));
        const std::optional<std::string> told = AnswerBox(program);
        ASSERT_TRUE(told) << "the import says why nothing was imported";
        EXPECT_EQ(*told,
            "Nothing was imported.\nThe mouse changed while the file was being chosen. Open the page of the mouse it "
            "is for and try again.\n"
                + file.filename().string());
        EXPECT_FALSE(Holds(Names(program, "VX2", c.table), kTravelled)) << "nothing landed in the other model";
        EXPECT_FALSE(Holds(Names(program, kModel, c.table), kTravelled));
        EXPECT_EQ(program.Stop(), 0);
    }
}

// A settings file that does not read back whole is set aside and the options go back to their defaults: the start
// that found it says so, where it was kept, in the desktop's language (the stored one went with the file); the next
// start has nothing to tell.
TEST_F(ExchangeFileEndToEndTest, ADamagedSettingsFileIsToldOnceInTheDesktopsLanguage)
{
    struct Case {
        int language;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        { 1033, { "The settings file", "/vextor-mouse/registry", "was damaged", "registry.corrupt-", "defaults" } },
        { 2052, { "设置文件", "/vextor-mouse/registry", "已损坏", "registry.corrupt-", "默认值" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        e2e::ProgramOptions options;
        options.language = c.language;
        ProgramRun program(*m_desktop, options);
        std::filesystem::create_directories(program.SettingsFile().parent_path());
        std::ofstream(program.SettingsFile(), std::ios::binary) << std::string("\x00\xFF not the settings", 19);
        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNoticeBox); })) << program.Log();
        StillWindow(program, kNoticeBox);
        const std::optional<std::string> told = program.Text(kNoticeText);
        ASSERT_TRUE(told);
        for (const std::string& word : c.words)
            EXPECT_NE(told->find(word), std::string::npos) << *told << "\nlacks " << word;
        EXPECT_FALSE(
            e2e::SavePng(StillWindow(program, kNoticeBox), "e2e_damaged_settings_" + std::to_string(c.language))
                .empty());
        ASSERT_TRUE(ClickIn(program, kNoticeBox, kOkButton));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kNoticeBox); }));
        std::vector<std::string> setAside;
        for (const auto& entry : std::filesystem::directory_iterator(program.SettingsFile().parent_path())) {
            if (entry.path().filename().string().starts_with("registry.corrupt-"))
                setAside.push_back(entry.path().filename().string());
        }
        ASSERT_EQ(setAside.size(), 1u) << "the damaged file is kept";
        EXPECT_NE(told->find(setAside.front()), std::string::npos) << *told;
        EXPECT_EQ(program.Setting(L"LCID"), std::to_wstring(c.language)) << "the desktop's language";
        EXPECT_EQ(program.Stop(), 0);

        ASSERT_TRUE(program.Start());
        ASSERT_TRUE(program.WaitForWindow());
        ASSERT_TRUE(Settled(program));
        EXPECT_FALSE(Shown(program, kNoticeBox)) << "told once";
        EXPECT_EQ(program.Stop(), 0);
    }
}

}
