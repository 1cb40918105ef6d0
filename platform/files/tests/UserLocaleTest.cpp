/*
 * Checks how locale names turn into Windows language ids, first by passing names directly and then
 * through the process environment. The environment test runs in a fixture that clears the three
 * locale variables beforehand and restores them afterwards, so the machine's own locale cannot
 * change the result.
 */
#include "platform/files/UserLocale.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct LocaleCase {
    const char* locale;
    LANGID expected;
};

TEST(UserLocaleTest, LocaleNamesMapToWindowsLanguageIds)
{
    // The territory matters for zh (2052 or 1028) and en (1033 or 2057), while de_LU shares 1031
    // with de_DE. Names without a known language, the empty one included, fall back to 1033.
    const LocaleCase cases[] = {
        { "zh_CN.UTF-8", 2052 },
        { "zh_TW.UTF-8", 1028 },
        { "en_US.UTF-8", 1033 },
        { "en_GB", 2057 },
        { "de_DE.UTF-8@euro", 1031 },
        { "de_LU.UTF-8", 1031 },
        { "ja", 1041 },
        { "sr_RS@latin", 0x241A },
        { "C", 1033 },
        { "POSIX", 1033 },
        { "C.UTF-8", 1033 },
        { "", 1033 },
        { "xx_YY", 1033 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::LanguageIdFromLocale(c.locale), c.expected) << c.locale;
}

class UserLocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
            const char* value = std::getenv(name);
            // An unset variable is stored as an empty string, which TearDown reads as the sign to
            // unset it.
            m_saved.emplace_back(name, value ? value : "");
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(UserLocaleEnvironment, InterfaceLanguagePrefersLcAllThenLcMessagesThenLang)
{
    EXPECT_EQ(GetUserDefaultUILanguage(), 1033);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultUILanguage(), 1031);
    EXPECT_EQ(GetUserDefaultLCID(), 1031u);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultUILanguage(), 1036);
    // LC_MESSAGES moves only the interface language: that is now 1036, while the LCID still
    // follows LANG at 1031. LC_ALL then overrides both.
    EXPECT_EQ(GetUserDefaultLCID(), 1031u);
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(GetUserDefaultUILanguage(), 2052);
    EXPECT_EQ(GetUserDefaultLCID(), 2052u);
}

}
