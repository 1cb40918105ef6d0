/*
 * Checks the shipped config.xml and the model files against what the program's readers, the skin
 * folder, the device rules and the factory key table expect. XmlDocument is walked like a cursor:
 * FindElement goes on from the element found last, and EnterElement and LeaveElement change the
 * level. The order of the calls is therefore part of what is tested, and an element in the wrong
 * place fails like a missing one. ConfigFile tests start inside the config element, ModelFile
 * tests inside the mouse element of one model; the last test reads the layout through
 * ModelDefinition instead.
 */
#include "app/config/ModelDefinition.h"
#include "app/device/protocol/KeyFunctionTable.h"
#include "app/res/tests/ResourceFiles.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <regex>
#include <set>
#include <vector>

namespace {

// One way a model is connected: value 0 is by cable, 1 through the receiver. The vid and pid are
// written in hexadecimal in the file, while value is decimal and devId stays text.
struct ModeEntry {
    int value = 0;
    long vid = 0;
    long pid = 0;
    CString devId;
};

// A model as config.xml lists it. The attribute is also the name of the model's own file,
// device/<attribute>.xml, and image is a file in the device folder of the skin.
struct ModelEntry {
    CString name;
    int deviceType = 0;
    CString attribute;
    CString image;
    std::vector<ModeEntry> modes;
};

// Like Decimal below, reading stops at the first character that is no digit of the base, and text
// without a leading number gives 0.
long Hex(const CString& text) { return std::wcstol(text, nullptr, 16); }
int Decimal(const CString& text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

// The vendor and product ids the device rules give the user access to.
std::set<std::pair<long, long>> RuleIds()
{
    std::set<std::pair<long, long>> ids;
    auto rules = ReadFileBytes(std::filesystem::path(VEXTOR_SOURCE_DIR) / "app/device/hid/70-vextor-mouse.rules");
    // Both ids must stand on one line with the vendor first, because the dot does not match a line
    // break. A line with idVendor}=="1209" and idProduct}=="0001" gives the pair 0x1209, 0x0001.
    const std::regex rule(R"re(idVendor\}=="([0-9a-fA-F]{4})".*idProduct\}=="([0-9a-fA-F]{4})")re");
    for (std::sregex_iterator match(rules->begin(), rules->end(), rule), end; match != end; ++match)
        ids.emplace(std::stol((*match)[1], nullptr, 16), std::stol((*match)[2], nullptr, 16));
    return ids;
}

// Entries are compared as text so that a failed expectation prints their bytes in a readable form.
std::string Hex(const KeyFunctionTable::Entry& entry)
{
    std::string text;
    for (std::uint8_t byte : entry) {
        // Two digits and the closing zero that snprintf writes.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// The prefix is 8 characters long, so the length check refuses a link that consists of nothing
// else.
bool IsHttps(const CString& url) { return url.Left(8) == L"https://" && url.GetLength() > 8; }

// Keeps the low byte of each character, which is exact for ASCII text such as the file names,
// numbers and links checked here.
std::string Narrow(const CString& text)
{
    std::string narrow;
    for (int i = 0; i < text.GetLength(); ++i)
        narrow += static_cast<char>(text[i]);
    return narrow;
}

// The configuration file read in the order the program's two readers walk it.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name is appended without a separator, so GetExeFolder has to end in one.
        ASSERT_TRUE(m_doc.LoadFile(GetExeFolder() + L"config.xml"));
        ASSERT_TRUE(m_doc.FindElement(L"config"));
        ASSERT_TRUE(m_doc.EnterElement());
    }

    // Reads the models and leaves the cursor behind the device element on the config level, so a
    // caller can go on to search for what follows it. Without a device element that can be entered
    // the list is empty.
    std::vector<ModelEntry> ReadModels()
    {
        std::vector<ModelEntry> models;
        if (!m_doc.FindElement(L"device") || !m_doc.EnterElement())
            return models;
        while (m_doc.FindElement(L"mouse")) {
            ModelEntry model { m_doc.GetAttribute(L"name"), Decimal(m_doc.GetAttribute(L"device_type")),
                m_doc.GetAttribute(L"device_attr"), m_doc.GetAttribute(L"image"), {} };
            m_doc.EnterElement();
            while (m_doc.FindElement(L"mode")) {
                model.modes.push_back({ Decimal(m_doc.GetAttribute(L"value")), Hex(m_doc.GetAttribute(L"vid")),
                    Hex(m_doc.GetAttribute(L"pid")), m_doc.GetAttribute(L"dev_id") });
            }
            // Returns to the level of the mouse elements; otherwise the next search for a mouse
            // would run among the modes of this one.
            m_doc.LeaveElement();
            models.push_back(model);
        }
        m_doc.LeaveElement();
        return models;
    }

    XmlDocument m_doc;
};

TEST_F(ConfigFile, OffersEnglishAndChineseWithEnglishFirst)
{
    ASSERT_TRUE(m_doc.FindElement(L"language.info"));
    EXPECT_EQ(Decimal(m_doc.GetAttribute(L"default_lan")), 1033);
    ASSERT_TRUE(m_doc.EnterElement());
    // A set, so the order and repeats of the lan elements do not matter to the comparison, just
    // which ids occur.
    std::set<int> languages;
    while (m_doc.FindElement(L"lan"))
        languages.insert(Decimal(m_doc.GetAttribute(L"value")));
    EXPECT_EQ(languages, (std::set<int> { 1033, 2052 }));
    // The language id is also the file name: 1033 needs language/1033.lan.
    for (int language : languages)
        EXPECT_TRUE(
            std::filesystem::is_regular_file(ProgramFolder() / "language" / (std::to_string(language) + ".lan")));
}

TEST_F(ConfigFile, ListsAWiredModelAndAModelWithItsReceiver)
{
    // The result matters less than the move: the search for device goes on from here, so
    // language.info has to stand before it.
    ASSERT_TRUE(m_doc.FindElement(L"language.info"));
    auto models = ReadModels();
    ASSERT_EQ(models.size(), 2u);

    EXPECT_EQ(models[0].deviceType, 101) << "the device type the program selects at start";
    ASSERT_EQ(models[0].modes.size(), 1u);
    EXPECT_EQ(models[0].modes[0].value, 0);

    ASSERT_EQ(models[1].modes.size(), 2u);
    EXPECT_EQ(models[1].modes[0].value, 0);
    EXPECT_EQ(models[1].modes[1].value, 1);

    // These sets collect one value per model. If two models shared a device type or an attribute,
    // a set would end up smaller than the list of models.
    std::set<int> types;
    std::set<std::wstring> attributes;
    const auto ruleIds = RuleIds();
    // Should the pattern match nothing in the rules file, the test stops here instead of reporting
    // each id as missing.
    ASSERT_FALSE(ruleIds.empty());
    for (const ModelEntry& model : models) {
        SCOPED_TRACE(Narrow(model.name));
        EXPECT_FALSE(model.name.IsEmpty());
        types.insert(model.deviceType);
        attributes.insert(model.attribute.GetString());
        EXPECT_TRUE(std::filesystem::is_regular_file(SkinFile("device/" + Narrow(model.image))));
        EXPECT_TRUE(std::filesystem::is_regular_file(ProgramFolder() / "device" / (Narrow(model.attribute) + ".xml")));
        for (const ModeEntry& mode : model.modes) {
            // The ids of the simulated mouse and of the device rules: 1209:0001 by cable, 1209:0002 the receiver.
            EXPECT_EQ(mode.vid, 0x1209);
            EXPECT_EQ(mode.pid, mode.value == 0 ? 0x0001 : 0x0002);
            EXPECT_EQ(mode.devId.GetLength(), 4) << "a device id tells models apart behind one receiver";
            EXPECT_TRUE(ruleIds.contains({ mode.vid, mode.pid })) << "the device rules do not open this interface";
        }
    }
    EXPECT_EQ(types.size(), models.size());
    EXPECT_EQ(attributes.size(), models.size());
    // By cable both models have the same vendor and product id, so the device id is what is left
    // to tell them apart.
    EXPECT_NE(models[0].modes[0].devId, models[1].modes[0].devId);
}

TEST_F(ConfigFile, NamesTheProgramItsVersionAndItsLinks)
{
    ASSERT_TRUE(m_doc.FindElement(L"language.info"));
    // Called to move the cursor past device; the models themselves are not needed.
    ReadModels();
    ASSERT_TRUE(m_doc.FindElement(L"software")) << "software stands after device, where the window's reader looks";
    EXPECT_EQ(m_doc.GetAttribute(L"caption"), CString(L"Vextor Mouse"));
    // At least two groups of digits joined by dots: "1.0" and "1.2.3" pass, "1" does not.
    EXPECT_TRUE(std::regex_match(Narrow(m_doc.GetAttribute(L"version")), std::regex(R"(\d+(\.\d+)+)")));
    ASSERT_TRUE(m_doc.EnterElement());
    // The names are listed in the order they must have in the file, since each search goes on from
    // the link found before.
    for (const wchar_t* link : { L"website", L"feedback", L"qa", L"store", L"upgrade" }) {
        ASSERT_TRUE(m_doc.FindElement(link)) << Narrow(link) << " missing or out of order";
        CString url = m_doc.GetAttribute(L"url");
        EXPECT_TRUE(IsHttps(url)) << Narrow(url);
        EXPECT_NE(url.Find(L"example.com"), -1) << Narrow(url);
    }
    // The cursor still stands on upgrade, the last link of the loop, so this is its url.
    EXPECT_EQ(m_doc.GetAttribute(L"url").Right(1), CString(L"/")) << "the version file name is appended directly";
    ASSERT_TRUE(m_doc.FindElement(L"copyright"));
    EXPECT_FALSE(m_doc.GetAttribute(L"info").IsEmpty());
}

// One model file, walked in the order the model loader reads it.
class ModelFile : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override
    {
        // The parameter is the bare model name: "VX1" opens device/VX1.xml.
        ASSERT_TRUE(m_doc.LoadFile(GetExeFolder() + L"device/" + CString(GetParam()) + L".xml"));
        ASSERT_TRUE(m_doc.FindElement(L"mouse"));
        ASSERT_TRUE(m_doc.EnterElement());
    }

    XmlDocument m_doc;
};

TEST_P(ModelFile, NamesItsPictureLightAndFirmware)
{
    ASSERT_TRUE(m_doc.FindElement(L"image_file"));
    EXPECT_TRUE(std::filesystem::is_regular_file(SkinFile("device/" + Narrow(m_doc.GetAttribute(L"mouse_img")))));
    ASSERT_TRUE(m_doc.FindElement(L"menu"));
    EXPECT_EQ(m_doc.GetAttribute(L"light"), CString(L"1"));
    ASSERT_TRUE(m_doc.FindElement(L"firmware"));
    CString url = m_doc.GetAttribute(L"url");
    EXPECT_TRUE(IsHttps(url));
    EXPECT_NE(url.Right(1), CString(L"/")) << "the loader appends \"/mouse/version\"";
}

TEST_P(ModelFile, ListsEveryKeyWithItsCalloutAndDefault)
{
    ASSERT_TRUE(m_doc.FindElement(L"image_file"));
    ASSERT_TRUE(m_doc.FindElement(L"mouse_key"));
    ASSERT_TRUE(m_doc.EnterElement());
    int keys = 0;
    int leftClicks = 0;
    std::set<int> keyValues;
    // The form is first#second#y, the two horizontal ends of the callout line and its height.
    const std::regex rect(R"((\d+)#(\d+)#(\d+))");
    while (m_doc.FindElement(L"key")) {
        ++keys;
        SCOPED_TRACE(keys);
        for (const wchar_t* attribute :
            { L"name", L"key_value", L"direction", L"func_desc", L"func_type", L"func_value" })
            EXPECT_TRUE(std::regex_match(Narrow(m_doc.GetAttribute(attribute)), std::regex(R"(\d+)")))
                << Narrow(attribute);
        std::smatch points;
        std::string text = Narrow(m_doc.GetAttribute(L"rect"));
        // The match has to succeed before the groups are turned into numbers, as std::stoi throws
        // on empty text.
        ASSERT_TRUE(std::regex_match(text, points, rect)) << text;
        // The callout's label must fit the 500 x 330 picture control on its side of the line.
        int first = std::stoi(points[1]), second = std::stoi(points[2]), y = std::stoi(points[3]);
        bool right = Decimal(m_doc.GetAttribute(L"direction")) == 1;
        EXPECT_LT(first, second);
        // The label takes 67 pixels beyond the outer end of the line. On the right second may be
        // at most 433 (433 + 67 = 500), on the left first must be at least 67. A direction other
        // than 1 counts as left.
        EXPECT_TRUE(right ? second + 67 <= 500 : first - 67 >= 0) << text;
        // The label reaches 13 pixels above and below the line, so y runs from 13 to 317.
        EXPECT_TRUE(y >= 13 && y + 13 <= 330) << text;
        keyValues.insert(Decimal(m_doc.GetAttribute(L"key_value")));
        if (Decimal(m_doc.GetAttribute(L"func_type")) == 1 && Decimal(m_doc.GetAttribute(L"func_value")) == 1)
            ++leftClicks;
    }
    EXPECT_GE(keys, 5);
    // The set drops repeated values, so it is as large as the key count just when all values
    // differ.
    EXPECT_EQ(keyValues.size(), static_cast<size_t>(keys)) << "key values repeat";
    EXPECT_EQ(leftClicks, 1) << "one key defaults to left click";
}

TEST_P(ModelFile, GivesTheDefaultsOfDpiRateSleepAndLight)
{
    ASSERT_TRUE(m_doc.FindElement(L"mouse_info"));
    ASSERT_TRUE(m_doc.EnterElement());
    ASSERT_TRUE(m_doc.FindElement(L"dpi_info"));
    int count = Decimal(m_doc.GetAttribute(L"dpi_count"));
    int current = Decimal(m_doc.GetAttribute(L"default_dpi"));
    EXPECT_TRUE(count >= 1 && count <= 6);
    // The default stage counts from 0 while the elements are named from dpi_1. With a count of 4,
    // the highest valid default is 3, which is dpi_4.
    EXPECT_TRUE(current >= 0 && current < count);
    ASSERT_TRUE(m_doc.EnterElement());
    // All six stages must be present in ascending order, even when dpi_count is lower.
    for (int stage = 1; stage <= 6; ++stage) {
        CString name;
        name.Format(L"dpi_%d", stage);
        ASSERT_TRUE(m_doc.FindElement(name)) << stage;
        EXPECT_GT(Decimal(m_doc.GetAttribute(L"value")), 0);
        EXPECT_TRUE(std::regex_match(Narrow(m_doc.GetAttribute(L"color")), std::regex("#[0-9A-Fa-f]{6}")));
    }
    // Back to the level of mouse_info, where report_rate and the elements after it are searched.
    ASSERT_TRUE(m_doc.LeaveElement());
    ASSERT_TRUE(m_doc.FindElement(L"report_rate"));
    EXPECT_TRUE((std::set<int> { 1, 2, 4, 8 }).contains(Decimal(m_doc.GetAttribute(L"default_value"))));
    ASSERT_TRUE(m_doc.FindElement(L"sleep_light"));
    EXPECT_TRUE((std::set<int> { 6, 12, 30, 60, 120, 180 }).contains(Decimal(m_doc.GetAttribute(L"value"))))
        << "one of the sleep choices";
    for (const wchar_t* flag : { L"move_wakeup", L"move_closelight" }) {
        ASSERT_TRUE(m_doc.FindElement(flag)) << Narrow(flag);
        EXPECT_TRUE(m_doc.GetAttribute(L"value") == L"0" || m_doc.GetAttribute(L"value") == L"1");
    }
    ASSERT_TRUE(m_doc.FindElement(L"light_info"));
    ASSERT_TRUE(m_doc.EnterElement());
    int modes = 0;
    for (int mode = 1; mode <= 6; ++mode) {
        CString name;
        name.Format(L"light_%d", mode);
        ASSERT_TRUE(m_doc.FindElement(name)) << mode;
        // Adds 1 for a mode that is enabled. All six must be listed, but two enabled ones are
        // enough.
        modes += Decimal(m_doc.GetAttribute(L"enable")) == 1;
    }
    EXPECT_GE(modes, 2);
}

// A key's value is the mouse's own button (its place in the key table), and its default is what that button does
// from the factory: a key without a row does on the mouse what the page shows, and choosing a key's default
// again changes nothing on the mouse.
TEST_P(ModelFile, EachKeyDefaultIsTheFactoryEntryOfItsButton)
{
    ModelLayout layout;
    ASSERT_TRUE(ModelDefinition::ReadLayout(GetExeFolder() + L"device/" + CString(GetParam()) + L".xml", layout).Ok());
    ASSERT_TRUE(layout.keys);
    const KeyFunctionTable factory;
    std::vector<KeyRow*> defaults;
    for (ModelKey& key : *layout.keys) {
        SCOPED_TRACE("key named by text " + std::to_string(key.nameId));
        EXPECT_TRUE(key.keyValue >= 0 && key.keyValue < KeyFunctionTable::kReportedButtons)
            << key.keyValue << " is no button the key table reaches";
        KeyRow* row = &key.defaultRow;
        // Each key is applied to a fresh table, so a wrong default cannot be hidden by the row of
        // another key.
        KeyFunctionTable alone;
        alone.Apply(std::span(&row, 1), {});
        EXPECT_EQ(Hex(alone.At(key.keyValue)), Hex(factory.At(key.keyValue)));
        defaults.push_back(row);
    }
    // Applies all defaults together and compares the whole table, which also shows a row that
    // changes a button other than its own. The pointers in defaults stay valid because layout
    // lives until the end of the test.
    KeyFunctionTable stored;
    stored.Apply(defaults, {});
    for (int button = 0; button < KeyFunctionTable::kButtons; ++button)
        EXPECT_EQ(Hex(stored.At(button)), Hex(factory.At(button))) << "button " << button;
}

// A model file is covered by the ModelFile tests once its name stands in this list.
INSTANTIATE_TEST_SUITE_P(EachModel, ModelFile, ::testing::Values(L"VX1", L"VX2"));

}
