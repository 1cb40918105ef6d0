/*
 * Checks which fonts fontconfig picks once the program's fonts.conf and its Open Sans files are
 * added to the system's configuration. SetUp builds a configuration for each test, and Match asks
 * it for a family the way a text renderer would, noting in m_covers whether the font found has a
 * given character.
 */
#include "app/res/tests/ResourceFiles.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The system's configuration with the program's file loaded on top, as the program does at start.
class ProgramFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_config.reset(FcInitLoadConfigAndFonts());
        ASSERT_TRUE(m_config);
        auto file = ProgramFolder() / "font" / "fonts.conf";
        ASSERT_TRUE(FcConfigParseAndLoad(m_config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue));
        // Comes after the program's file is loaded, so that font folders named there are included.
        ASSERT_TRUE(FcConfigBuildFonts(m_config.get()));
        for (const char* face : { "OpenSans-Regular.ttf", "OpenSans-Semibold.ttf" }) {
            const auto font = ProgramFolder() / "font" / face;
            ASSERT_TRUE(FcConfigAppFontAddFile(m_config.get(), reinterpret_cast<const FcChar8*>(font.c_str()))) << face;
        }
    }

    // The family and the pattern that the configuration picks for the name.
    std::string Match(const char* family, FcChar32 character = 0)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        // fontconfig expects this order: the rules of the configuration, then the defaults, then
        // the match.
        FcConfigSubstitute(m_config.get(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(m_config.get(), pattern, &result);
        std::string name;
        FcChar8* found = nullptr;
        // The text found belongs to the match, so it is copied before the pattern is destroyed.
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch)
            name = reinterpret_cast<const char*>(found);
        FcCharSet* characters = nullptr;
        // Runs when a character was asked for; otherwise m_covers keeps its value.
        if (character && match && FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch)
            m_covers = FcCharSetHasChar(characters, character);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return name;
    }

    std::unique_ptr<FcConfig, void (*)(FcConfig*)> m_config { nullptr, FcConfigDestroy };
    bool m_covers = false;
};

TEST_F(ProgramFonts, OpenSansFilesLieBesideTheProgram)
{
    for (const char* file : { "OpenSans-Regular.ttf", "OpenSans-Semibold.ttf" })
        EXPECT_TRUE(std::filesystem::is_regular_file(ProgramFolder() / "font" / file)) << file;
}

TEST_F(ProgramFonts, LatinFamiliesTheWindowsNameBecomeOpenSans)
{
    for (const char* family : { "Segoe UI", "Arial", "Open Sans" })
        EXPECT_EQ(Match(family), "Open Sans") << family;
    // The semibold face must be reported under the plain family name.
    EXPECT_EQ(Match("Open Sans Semibold"), "Open Sans");
}

TEST_F(ProgramFonts, HeitiBecomesAFontWithChineseCharacters)
{
    // The first character of the family name asked for below. Which font is picked may depend on
    // the system, so the test asks for coverage and not for a name.
    constexpr FcChar32 Hei = 0x9ED1;
    std::string family = Match("黑体", Hei);
    EXPECT_FALSE(family.empty());
    EXPECT_TRUE(m_covers) << family << " has no Chinese characters";
}

}
