/*
 * Checks how a model's XML file is turned into a layout and into defaults, and how the rect text
 * of a key becomes a callout line. Each file test writes its XML into a folder of its own and
 * reads it back through ModelDefinition. Fields the XML leaves out are expected to stay unset,
 * which the tests keep apart from zero, false or an empty list. Several cases pin down that
 * elements are read in document order, so moving an element changes the result.
 */
#include "app/config/ModelDefinition.h"
#include "app/config/tests/ConfigTestFolder.h"

#include <gtest/gtest.h>

namespace {

// The complete model shared by the layout test and the defaults test. Its gaps are deliberate test
// input: light_3 and light_5 are absent, only four DPI stages are given, and the third key has a
// name that is not a number and no func_value. Changing one of them changes what both tests
// expect.
const std::string FullModel
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<mouse>\r\n"
      "<image_file mouse_img=\"v1.png\"/>\r\n"
      "<menu light=\"1\"/>\r\n"
      "<firmware url=\"https://example.org/fw\"/>\r\n"
      "<mouse_key>\r\n"
      "<key name=\"101\" key_value=\"1\" direction=\"0\" rect=\"120#300#85\" func_desc=\"201\" func_type=\"1\" "
      "func_value=\"1\"/>\r\n"
      "<key name=\"102\" key_value=\"2\" direction=\"1\" rect=\"120#300\" func_desc=\"202\" func_type=\"1\" "
      "func_value=\"2\"/>\r\n"
      "<key name=\"x\" key_value=\"3\" rect=\"85\"/>\r\n"
      "</mouse_key>\r\n"
      "<mouse_info>\r\n"
      "<light_info><light_1 enable=\"1\"/><light_2 enable=\"0\"/><light_4 enable=\"2\"/><light_6 enable=\"1\"/>"
      "</light_info>\r\n"
      "<dpi_info default_dpi=\"2\" dpi_count=\"4\">\r\n"
      "<dpi_1 value=\"400\" color=\"#FF0000\"/><dpi_2 value=\"800\" color=\"#00FF00\"/>"
      "<dpi_3 value=\"1600\" color=\"#0000FF\"/><dpi_4 value=\"3200\" color=\"#FF8000\"/>\r\n"
      "</dpi_info>\r\n"
      "<report_rate default_value=\"1\"/>\r\n"
      "<sleep_light value=\"3\"/><move_wakeup value=\"0\"/><move_closelight value=\"1\"/>\r\n"
      "</mouse_info>\r\n"
      "</mouse>\r\n";

TEST(ModelDefinitionTest, PathIsTheDeviceFolderBesideTheProgram)
{
    EXPECT_EQ(ModelDefinition::PathFor(L"/opt/vextor/", L"v1"), CString(L"/opt/vextor/device/v1.xml"));
}

// Ok() and the presence of the key list are asserted, not just expected, because the lines after
// them dereference the optional list and index into it.
TEST(ModelDefinitionTest, LayoutTakesPictureLightFirmwareKeysAndLightModes)
{
    ConfigTestFolder folder;
    ModelLayout layout;
    ASSERT_TRUE(ModelDefinition::ReadLayout(folder.Write("device/v1.xml", FullModel), layout).Ok());
    EXPECT_EQ(layout.mouseImage, CString(L"v1.png"));
    EXPECT_EQ(layout.hasLight, true);
    EXPECT_EQ(layout.firmwareUrl, CString(L"https://example.org/fw"));
    ASSERT_TRUE(layout.keys);
    ASSERT_EQ(layout.keys->size(), 3u);
    const ModelKey& first = (*layout.keys)[0];
    EXPECT_EQ(first.nameId, 101);
    EXPECT_EQ(first.keyValue, 1);
    EXPECT_EQ(first.descriptionId, 201);
    EXPECT_EQ(first.defaultRow.key_code, 1);
    EXPECT_EQ(first.defaultRow.layout_value, 1);
    EXPECT_EQ(first.defaultRow.layout_desc, CString(L"101"));
    EXPECT_EQ(first.defaultRow.macro_type, 1);
    EXPECT_EQ(first.defaultRow.macro_value, 1);
    EXPECT_EQ(first.defaultRow.macro_desc, CString(L"201"));
    EXPECT_EQ((*layout.keys)[1].direction, 1);
    const ModelKey& third = (*layout.keys)[2];
    EXPECT_EQ(third.nameId, 0) << "a name that is not a number";
    EXPECT_EQ(third.defaultRow.layout_desc, CString(L"x")) << "kept as written";
    EXPECT_EQ(third.defaultRow.macro_value, 0);

    // Entry n stands for light_(n+1). light_3 and light_5 are missing from the XML and stay unset,
    // while light_4 with enable="2" is present and reads as false, so a value other than 1 is not
    // the same as an absent element.
    const std::optional<bool> expected[] = { true, false, std::nullopt, false, std::nullopt, true };
    for (int mode = 0; mode < ModelLayout::LightModes; ++mode)
        EXPECT_EQ(layout.lightEnable[mode], expected[mode]) << "light_" << mode + 1;
}

TEST(ModelDefinitionTest, CalloutLines)
{
    struct Case {
        const wchar_t* rect;
        CPoint start, end;
    };
    // The last number, up to the third, is the shared y of both points; the numbers before it are
    // the start x and the end x. "120#300#85" runs from (120,85) to (300,85), "120#300" has no end
    // x and so ends at (0,300), and "85" gives only the y. Text that is not a number counts as 0,
    // and the fourth number of "1#2#3#4" is ignored.
    const Case cases[] = {
        { L"120#300#85", { 120, 85 }, { 300, 85 } },
        { L"120#300", { 120, 300 }, { 0, 300 } },
        { L"85", { 0, 85 }, { 0, 85 } },
        { L"", { 0, 0 }, { 0, 0 } },
        { L"#a#", { 0, 0 }, { 0, 0 } },
        { L"1#2#3#4", { 1, 3 }, { 2, 3 } },
    };
    for (const Case& c : cases) {
        CPoint start, end;
        ModelDefinition::ParseCalloutLine(c.rect, start, end);
        EXPECT_EQ(start.x, c.start.x) << CStringA(c.rect).GetString();
        EXPECT_EQ(start.y, c.start.y) << CStringA(c.rect).GetString();
        EXPECT_EQ(end.x, c.end.x) << CStringA(c.rect).GetString();
        EXPECT_EQ(end.y, c.end.y) << CStringA(c.rect).GetString();
    }
}

TEST(ModelDefinitionTest, MissingSectionsStayUnset)
{
    struct Case {
        const char* name;
        std::string body;
        bool image, light, firmware, keys;
    };
    // The four flags say which fields must hold a value. light="2" sets hasLight to false rather
    // than leaving it unset, and an empty mouse_key element gives a list with no keys rather than
    // no list. A firmware element that stands before image_file is passed over although the image
    // is still found.
    const Case cases[] = {
        { "empty mouse", "", false, false, false, false },
        { "menu light 2 means none", "<menu light=\"2\"/>", false, true, false, false },
        { "firmware before image is not read", "<firmware url=\"u\"/><image_file mouse_img=\"i\"/>", true, false, false,
            false },
        { "empty key list", "<mouse_key/>", false, false, false, true },
    };
    for (const Case& c : cases) {
        ConfigTestFolder folder;
        ModelLayout layout;
        ASSERT_TRUE(ModelDefinition::ReadLayout(folder.Write("m.xml", "<mouse>" + c.body + "</mouse>"), layout).Ok());
        EXPECT_EQ(layout.mouseImage.has_value(), c.image) << c.name;
        EXPECT_EQ(layout.hasLight.has_value(), c.light) << c.name;
        // None of the cases turns the light on, so both an unset value and a stored false must
        // come out as false here.
        EXPECT_FALSE(layout.hasLight.value_or(false)) << c.name;
        EXPECT_EQ(layout.firmwareUrl.has_value(), c.firmware) << c.name;
        EXPECT_EQ(layout.keys.has_value(), c.keys) << c.name;
        EXPECT_TRUE(!layout.keys || layout.keys->empty()) << c.name;
    }
}

// The defaults are kept as the text of the attributes, so the numbers are compared as strings.
TEST(ModelDefinitionTest, DefaultsTakeStagesRateAndPowerOptions)
{
    ConfigTestFolder folder;
    ModelDefaults defaults;
    ASSERT_TRUE(ModelDefinition::ReadDefaults(folder.Write("device/v1.xml", FullModel), defaults).Ok());
    EXPECT_TRUE(defaults.hasDpiInfo);
    EXPECT_EQ(defaults.defaultDpi, CString(L"2"));
    EXPECT_EQ(defaults.dpiCount, CString(L"4"));
    ASSERT_TRUE(defaults.stages[3]);
    EXPECT_EQ(defaults.stages[3]->value, CString(L"3200"));
    EXPECT_EQ(defaults.stages[3]->color, CString(L"#FF8000"));
    // The stages count from 0: dpi_4 is stages[3], and the two entries after it have no element in
    // the XML and stay empty.
    EXPECT_FALSE(defaults.stages[4]);
    EXPECT_FALSE(defaults.stages[5]);
    EXPECT_EQ(defaults.reportRate, CString(L"1"));
    EXPECT_EQ(defaults.sleepLight, CString(L"3"));
    EXPECT_EQ(defaults.moveWakeup, CString(L"0"));
    EXPECT_EQ(defaults.moveCloseLight, CString(L"1"));
}

// A missing mouse_info or dpi_info section is not an error: reading still succeeds and the fields
// concerned stay unset.
TEST(ModelDefinitionTest, DefaultsWithoutMouseInfoOrDpiInfo)
{
    ConfigTestFolder folder;
    ModelDefaults none;
    ASSERT_TRUE(ModelDefinition::ReadDefaults(folder.Write("a.xml", "<mouse><menu/></mouse>"), none).Ok());
    EXPECT_FALSE(none.hasDpiInfo);
    EXPECT_FALSE(none.reportRate);

    // A separate object, so that nothing read from the first file can show up in the checks of the
    // second.
    ModelDefaults rateOnly;
    ASSERT_TRUE(ModelDefinition::ReadDefaults(
        folder.Write("b.xml",
            "<mouse><mouse_info><sleep_light value=\"2\"/><report_rate default_value=\"4\"/>"
            "</mouse_info></mouse>"),
        rateOnly)
                    .Ok());
    EXPECT_FALSE(rateOnly.hasDpiInfo);
    EXPECT_EQ(rateOnly.reportRate, CString(L"4"));
    EXPECT_FALSE(rateOnly.sleepLight) << "read in order after the report rate";
}

}
