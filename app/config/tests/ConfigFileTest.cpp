/*
 * Checks the three readers of the program's XML files against real files in a temporary folder.
 * One table of broken files is run through each reader, and the expected problem, path and message
 * are compared. Further tests cover the values of a complete file, the forward search, the change
 * of global state and the hand-over to the device manager. Tests that change the globals use a
 * fixture that puts them back.
 */
#include "app/config/DeviceConfig.h"
#include "app/config/ModelDefinition.h"
#include "app/config/StartupConfig.h"
#include "app/config/tests/ConfigTestFolder.h"
#include "app/device/hid/HidDeviceManager.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/core/Manager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Holds several spellings of the ids: 1209 and 0X1209 are the same number, and 00a2zz is read as
// 0xA2. The second device element must be passed over, and the second model has no mode.
const std::string Config = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<config>\r\n"
                           "<language.info default_lan=\"2052\">\r\n"
                           "<lan value=\"1033\"/><lan value=\"2052\"/><lan value=\"1041\"/>\r\n"
                           "</language.info>\r\n"
                           "<device>\r\n"
                           "<mouse name=\"Vextor V1\" device_type=\"7\" device_attr=\"v1\" image=\"v1.png\">\r\n"
                           "<mode value=\"0\" desc=\"USB\" vid=\"1209\" pid=\"0x0001\" dev_id=\"M001\" "
                           "hid_interface=\"2\"/>\r\n"
                           "<mode value=\"1\" desc=\"2.4G\" vid=\"0X1209\" pid=\"00a2zz\" dev_id=\"M001\"/>\r\n"
                           "</mouse>\r\n"
                           "<mouse name=\"Vextor V2\" device_type=\"8\" device_attr=\"v2\" image=\"v2.png\"/>\r\n"
                           "</device>\r\n"
                           "<device><mouse name=\"ignored\"/></device>\r\n"
                           "<software caption=\"Vextor Mouse\" version=\"1.2.3\">\r\n"
                           "<website url=\"https://example.org/\"/>\r\n"
                           "<feedback url=\"https://example.org/feedback\"/>\r\n"
                           "<qa url=\"https://example.org/qa\"/>\r\n"
                           "<store url=\"https://example.org/store\"/>\r\n"
                           "<upgrade url=\"https://example.org/upgrade\"/>\r\n"
                           "<copyright info=\"(c) Vextor\"/>\r\n"
                           "</software>\r\n"
                           "</config>\r\n";

// The smallest useful model file: a single section, so a successful read would set mouseImage and
// the failure tests can see the difference.
const std::string Model
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mouse>\r\n<image_file mouse_img=\"v1.png\"/>\r\n"
      "</mouse>\r\n";

struct ProblemCase {
    const char* name;
    std::string bytes; // nothing is written when the name is "missing"
    XmlFileStatus::Problem problem;
};

// whole is a valid file of the kind under test, cut in half for the truncated case. otherRoot must
// be a root element which that reader does not accept.
std::vector<ProblemCase> ProblemCases(const std::string& whole, const char* otherRoot)
{
    return {
        { "missing", "", XmlFileStatus::Problem::Missing },
        { "empty", "", XmlFileStatus::Problem::Empty },
        { "truncated", whole.substr(0, whole.size() / 2), XmlFileStatus::Problem::Malformed },
        { "malformed", "<config><device></config>", XmlFileStatus::Problem::Malformed },
        { "binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), XmlFileStatus::Problem::Malformed },
        { "only blanks", "  \r\n", XmlFileStatus::Problem::Malformed },
        { "other root", std::string("<") + otherRoot + "/>", XmlFileStatus::Problem::WrongRoot },
        { "huge", "<config>" + std::string(4 * 1024 * 1024, ' ') + "</config>", XmlFileStatus::Problem::TooLarge },
    };
}

// Runs for each broken file. The message must contain the path, wherever it stands; Find gives -1
// when it does not.
void ExpectProblem(const XmlFileStatus& status, const ProblemCase& c, const CString& path)
{
    EXPECT_FALSE(status.Ok()) << c.name;
    EXPECT_EQ(status.GetProblem(), c.problem) << c.name;
    EXPECT_EQ(status.Path(), path);
    EXPECT_GE(status.Message().Find(path), 0) << c.name << ": " << CStringA(status.Message()).GetString();
}

// For the missing case only the path is built and no file is created, so the reader meets a path
// with nothing there. An empty file, in contrast, is written with no bytes.
CString WriteCase(const ConfigTestFolder& folder, const ProblemCase& c, const std::string& name)
{
    if (std::string(c.name) == "missing")
        return folder.PathOf(name);
    return folder.Write(name, c.bytes);
}

TEST(ConfigFileTest, UnusableConfigurationFilesReportWhyAndReadNothing)
{
    for (const ProblemCase& c : ProblemCases(Config, "mouse")) {
        ConfigTestFolder folder;
        const CString path = WriteCase(folder, c, "config.xml");
        StartupConfig startup;
        // Old values are planted before the read, so the checks below prove that a failed read
        // clears them and does not merely leave a fresh object alone.
        startup.caption = L"left from before";
        ExpectProblem(StartupConfig::Read(path, startup), c, path);
        EXPECT_FALSE(startup.defaultLanguage);
        EXPECT_TRUE(startup.languages.empty());
        EXPECT_FALSE(startup.caption);
        DeviceConfig devices;
        // Two blank models and a version stand in for an earlier configuration, which must be gone
        // after the failure.
        devices.devices.resize(2);
        devices.swVersion = L"left from before";
        ExpectProblem(DeviceConfig::Read(path, L"/skins/device/", devices), c, path);
        EXPECT_TRUE(devices.devices.empty()) << c.name;
        EXPECT_TRUE(devices.swVersion.IsEmpty()) << c.name;
    }
}

TEST(ConfigFileTest, UnusableModelFilesReportWhyAndReadNothing)
{
    // Taken by value, because the oversized case is changed below.
    for (ProblemCase c : ProblemCases(Model, "config")) {
        // Swaps in the root element that model files need, so that the size is the only thing
        // wrong with the file.
        if (c.problem == XmlFileStatus::Problem::TooLarge)
            c.bytes = "<mouse>" + std::string(4 * 1024 * 1024, ' ') + "</mouse>";
        ConfigTestFolder folder;
        const CString path = WriteCase(folder, c, "device/v1.xml");
        ModelLayout layout;
        // Both readers get the same file, as each loads it for itself and must reach the same
        // verdict.
        ExpectProblem(ModelDefinition::ReadLayout(path, layout), c, path);
        EXPECT_FALSE(layout.mouseImage) << c.name;
        ModelDefaults defaults;
        ExpectProblem(ModelDefinition::ReadDefaults(path, defaults), c, path);
        EXPECT_FALSE(defaults.hasDpiInfo) << c.name;
    }
}

// A folder in place of the file is told as one.
TEST(ConfigFileTest, FolderInPlaceOfTheFileCannotBeRead)
{
    ConfigTestFolder folder;
    std::filesystem::create_directory(folder.Root() + "/config.xml");
    StartupConfig startup;
    // The kind is looked up before size or content, so a folder is not reported as unreadable or
    // malformed.
    const XmlFileStatus status = StartupConfig::Read(folder.PathOf("config.xml"), startup);
    EXPECT_EQ(status.GetProblem(), XmlFileStatus::Problem::NotAFile);
    EXPECT_EQ(status.Kind(), FileKind::Folder);
    EXPECT_EQ(status.Message(), folder.PathOf("config.xml") + L": this is a folder, not a file.");
}

TEST(ConfigFileTest, StartupReadTakesLanguagesAndCaption)
{
    ConfigTestFolder folder;
    StartupConfig startup;
    ASSERT_TRUE(StartupConfig::Read(folder.Write("config.xml", Config), startup).Ok());
    EXPECT_EQ(startup.defaultLanguage, 2052);
    // The file lists 1033, 2052, 1041; the map orders them by key, and 1 is the value stored for
    // each.
    EXPECT_EQ(startup.languages, (std::map<int, int> { { 1033, 1 }, { 1041, 1 }, { 2052, 1 } }));
    EXPECT_EQ(startup.caption, CString(L"Vextor Mouse"));
    // A status that never went through Load has no problem, so its message is empty.
    EXPECT_TRUE(XmlFileStatus().Message().IsEmpty());
}

// Each body is a valid file, so the read is Ok even when a section is not found; only the
// optionals show what was missed.
TEST(ConfigFileTest, StartupReadSearchesForward)
{
    struct Case {
        const char* name;
        std::string body;
        std::optional<int> language;
        std::optional<CString> caption;
    };
    // In the first case the search for language.info has already passed software, so the caption
    // stays unset. In the third both elements exist without attributes, which gives 0 and an empty
    // caption, both set. "12ab" shows that reading a number stops at the first other character.
    const Case cases[] = {
        { "software first, then languages", "<software caption=\"A\"/><language.info default_lan=\"1033\"/>", 1033,
            std::nullopt },
        { "no languages", "<software caption=\"B\"/>", std::nullopt, CString(L"B") },
        { "software without caption", "<language.info/><software/>", 0, CString() },
        { "other elements are skipped", "<x/><language.info default_lan=\"12ab\"/><y/><software caption=\"C\"/>", 12,
            CString(L"C") },
    };
    for (const Case& c : cases) {
        ConfigTestFolder folder;
        StartupConfig startup;
        ASSERT_TRUE(StartupConfig::Read(folder.Write("config.xml", "<config>" + c.body + "</config>"), startup).Ok());
        EXPECT_EQ(startup.defaultLanguage, c.language) << c.name;
        EXPECT_EQ(startup.caption, c.caption) << c.name;
    }
}

// Remembers the globals that ApplyStartupConfig changes and restores them after each test. The
// members are initialised before the test body runs, so they hold the earlier state, and the
// destructor runs even when an ASSERT ends the body early. Without this, later tests in the same
// process would see the changed language and device name.
class ApplyStartupConfigTest : public testing::Test {
protected:
    ~ApplyStartupConfigTest() override
    {
        CurrentLcid = m_lcid;
        SupportedLanguages = m_languages;
        DUI::Manager::SetDeviceName(m_deviceName);
    }

    int m_lcid = CurrentLcid;
    std::map<int, int> m_languages = SupportedLanguages;
    CString m_deviceName = DUI::Manager::GetDeviceName();
};

TEST_F(ApplyStartupConfigTest, SetsLanguagesLanguageAndDeviceName)
{
    ConfigTestFolder folder;
    // A language the file does not list; the size of 3 below shows that the set is replaced and
    // not added to.
    SupportedLanguages = { { 9999, 1 } };
    ASSERT_TRUE(ApplyStartupConfig(folder.Write("config.xml", Config)).Ok());
    EXPECT_EQ(CurrentLcid, 2052);
    EXPECT_EQ(SupportedLanguages.size(), 3u);
    EXPECT_EQ(DUI::Manager::GetDeviceName(), CString(L"Vextor Mouse"));
}

TEST_F(ApplyStartupConfigTest, UnreadableFileLeavesTheDefaultsAndNoLanguages)
{
    ConfigTestFolder folder;
    DUI::Manager::SetDeviceName(L"Default Name");
    CurrentLcid = 1041;
    SupportedLanguages = { { 9999, 1 } };
    // The elements are never closed, so loading fails and the caption "x" must not reach the
    // device name.
    const XmlFileStatus status = ApplyStartupConfig(folder.Write("config.xml", "<config><software caption=\"x\">"));
    EXPECT_EQ(status.GetProblem(), XmlFileStatus::Problem::Malformed);
    EXPECT_TRUE(SupportedLanguages.empty());
    EXPECT_EQ(CurrentLcid, 1041);
    EXPECT_EQ(DUI::Manager::GetDeviceName(), CString(L"Default Name"));
}

TEST(ConfigFileTest, DeviceReadTakesModelsModesVersionAndLinks)
{
    ConfigTestFolder folder;
    DeviceConfig config;
    // The prefix ends with a slash because it is joined to the picture name as it stands.
    ASSERT_TRUE(DeviceConfig::Read(folder.Write("config.xml", Config), L"/p/skins/device/", config).Ok());
    ASSERT_EQ(config.devices.size(), 2u) << "only the first device element counts";
    EXPECT_EQ(config.devices[0].name, CString(L"Vextor V1"));
    EXPECT_EQ(config.devices[0].device_type, 7);
    EXPECT_EQ(config.devices[0].device_attr, CString(L"v1"));
    EXPECT_EQ(config.devices[0].image, CString(L"/p/skins/device/v1.png"));
    // The mode and ids stay 0 here although the model has modes, since those are written to a copy
    // that goes into the other list.
    EXPECT_EQ(config.devices[0].mode, 0);
    EXPECT_EQ(config.devices[0].vid, 0);
    EXPECT_EQ(config.devices[0].reserved2, -1);
    EXPECT_EQ(config.devices[1].device_type, 8);

    ASSERT_EQ(config.modes.size(), 2u) << "the second model has no modes";
    const DeviceListEntry& wired = config.modes[0];
    // A mode repeats the name of its model, so it can be used without looking up the device entry.
    EXPECT_EQ(wired.name, CString(L"Vextor V1"));
    EXPECT_EQ(wired.mode, 0);
    EXPECT_EQ(wired.desc, CString(L"USB"));
    EXPECT_EQ(wired.vid, 0x1209);
    EXPECT_EQ(wired.pid, 0x0001);
    EXPECT_EQ(wired.dev_id, CString(L"M001"));
    EXPECT_EQ(wired.hid_interface, CString(L"2"));
    const DeviceListEntry& receiver = config.modes[1];
    EXPECT_EQ(receiver.mode, 1);
    EXPECT_EQ(receiver.vid, 0x1209) << "upper-case prefix";
    EXPECT_EQ(receiver.pid, 0xA2) << "reading stops at the first non-hexadecimal character";
    EXPECT_TRUE(receiver.hid_interface.IsEmpty());

    EXPECT_EQ(config.caption, CString(L"Vextor Mouse"));
    EXPECT_EQ(config.swVersion, CString(L"1.2.3"));
    EXPECT_EQ(config.websiteUrl, CString(L"https://example.org/"));
    EXPECT_EQ(config.feedbackUrl, CString(L"https://example.org/feedback"));
    EXPECT_EQ(config.qaUrl, CString(L"https://example.org/qa"));
    EXPECT_EQ(config.storeUrl, CString(L"https://example.org/store"));
    EXPECT_EQ(config.upgradeUrl, CString(L"https://example.org/upgrade"));
    EXPECT_EQ(config.copyright, CString(L"(c) Vextor"));
}

// Covers both levels of the forward search: the sections below config, and the links within
// software.
TEST(ConfigFileTest, DeviceReadSearchesForward)
{
    ConfigTestFolder folder;
    DeviceConfig late;
    // The search for device goes past software, and the later search for software does not turn
    // back.
    ASSERT_TRUE(DeviceConfig::Read(
        folder.Write("late.xml", "<config><software version=\"9\"/><device><mouse name=\"m\"/></device></config>"), L"",
        late)
                    .Ok());
    EXPECT_EQ(late.devices.size(), 1u);
    EXPECT_TRUE(late.swVersion.IsEmpty()) << "software before device is not found";

    DeviceConfig links;
    ASSERT_TRUE(DeviceConfig::Read(folder.Write("links.xml",
                                       "<config><software><qa url=\"q\"/><website url=\"w\"/><store url=\"s\"/>"
                                       "<copyright info=\"c\"/></software></config>"),
        L"", links)
                    .Ok());
    EXPECT_EQ(links.websiteUrl, CString(L"w"));
    EXPECT_TRUE(links.qaUrl.IsEmpty()) << "qa before website is not read";
    EXPECT_EQ(links.storeUrl, CString(L"s"));
    EXPECT_EQ(links.copyright, CString(L"c"));
}

TEST(ConfigFileTest, ModesBecomeTheManagersSupportedInterfaces)
{
    ConfigTestFolder folder;
    DeviceConfig config;
    ASSERT_TRUE(DeviceConfig::Read(folder.Write("config.xml", Config), L"", config).Ok());
    HidDeviceManager manager;
    // An entry of type 99 that is not in the file. If the table were only extended, the last
    // lookup would return 99 instead of 0.
    manager.AddSupportedDevice({ 0x1, 0x1, CString(), 99, 0, CString() });
    config.RegisterSupportedDevices(manager);
    // The type 7 belongs to the mouse element, so finding it through either mode shows that modes
    // carry their model's type into the table.
    EXPECT_EQ(manager.LookupDeviceType(0x1209, 0x0001, L"M001"), 7);
    EXPECT_EQ(manager.LookupDeviceType(0x1209, 0xA2, L"M001"), 7);
    EXPECT_EQ(manager.LookupDeviceType(0x1, 0x1, L""), 0) << "the table was cleared first";
}

}
