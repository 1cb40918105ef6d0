// Macro names made with one language's default words, shown with another's.
#include "app/window/MacroNames.h"

#include "app/storage/settings/LanguageStrings.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Language {
    const wchar_t* custom;
    const wchar_t* copy;
};
const Language kEnglish { L"Custom", L"Copy" };
const Language kChinese { L"自定义", L"复制" };
const Language kTraditional { L"自定義", L"複製" };
const Language kNoFile { L"", L"" };

std::string Utf8(const CString& text) { return platform::ToUtf8(text.GetString()); }

CString Shown(const CString& name, const Language& language)
{
    return LocalizeMacroName(name, language.custom, language.copy, KnownMacroNameWords());
}

TEST(MacroNamesTest, MadeNamesTakeTheShownLanguagesWords)
{
    struct Case {
        const wchar_t* name;
        const Language& language;
        const wchar_t* shown;
    };
    const Case cases[] = {
        { L"Custom3", kChinese, L"自定义3" },
        { L"Custom3 Copy", kChinese, L"自定义3  复制" },
        { L"自定义3  复制", kEnglish, L"Custom3  Copy" },
        { L"Custom3 Copy", kEnglish, L"Custom3 Copy" },
        { L"Macro复制", kEnglish, L"Macro Copy" },
        { L"Macro 复制", kEnglish, L"Macro  Copy" },
        { L"Macro 复制", kTraditional, L"Macro  複製" },
        // The copy word at the end is the one replaced.
        { L"Copy 2 Copy", kChinese, L"Copy 2  复制" },
        { L"Copy of mine", kChinese, L"Copy of mine" },
        { L"My Copy here", kChinese, L"My Copy here" },
        // The longest known word wins.
        { L"Пользовательский7", kEnglish, L"Custom7" },
        { L"Пользоват7", kEnglish, L"Custom7" },
        { L"Benutzerdefiniert1", kChinese, L"自定义1" },
        { L"custom1", kChinese, L"custom1" },
        { L"Fire", kChinese, L"Fire" },
        // Without a language file the names show as stored.
        { L"Custom3 Copy", kNoFile, L"Custom3 Copy" },
        { L"", kChinese, L"" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Utf8(test.name) + " in " + Utf8(test.language.custom));
        EXPECT_EQ(Utf8(Shown(test.name, test.language)), Utf8(test.shown));
    }
}

// Switching back and forth settles at once: a name of the current language keeps its single space until a
// switch away and back gives it the two of a made copy's name, and then nothing grows with further switches.
TEST(MacroNamesTest, AShownNameSwitchedBackAndForthSettles)
{
    const Language* languages[] = { &kChinese, &kEnglish, &kTraditional };
    for (const wchar_t* stored : { L"Custom3 Copy", L"Macro 1  Copy", L"自定义2 复制", L"Copy 2 Copy" }) {
        SCOPED_TRACE(Utf8(stored));
        CString shown = Shown(stored, kEnglish);
        std::vector<CString> settled;
        for (const Language* language : languages)
            settled.push_back(shown = Shown(shown, *language));
        for (int round = 2; round <= 4; ++round) {
            for (size_t i = 0; i < std::size(languages); ++i) {
                shown = Shown(shown, *languages[i]);
                EXPECT_EQ(Utf8(shown), Utf8(settled[i])) << "round " << round;
                EXPECT_EQ(shown.Find(L"   "), -1);
            }
        }
    }
    EXPECT_EQ(Utf8(Shown(L"Custom3 Copy", kChinese)), Utf8(Shown(Shown(L"Custom3 Copy", kTraditional), kChinese)));
}

TEST(MacroNamesTest, TheLanguageFilesBesideTheProgramAddTheirWords)
{
    const MacroNameWords& known = KnownMacroNameWords();
    for (int language : { 1033, 2052 }) {
        CurrentLcid = language;
        const CString custom = GetLanguageString(L"LAN", 351);
        const CString copy = GetLanguageString(L"LAN", 31);
        ASSERT_FALSE(custom.IsEmpty());
        EXPECT_NE(std::find(known.customWords.begin(), known.customWords.end(), custom), known.customWords.end());
        EXPECT_NE(std::find(known.copyWords.begin(), known.copyWords.end(), copy), known.copyWords.end());
    }
    CurrentLcid = 2052;
    EXPECT_EQ(Utf8(LocalizeMacroName(L"Custom3 Copy")), Utf8(L"自定义3  复制"));
    CurrentLcid = 1031;
    EXPECT_EQ(Utf8(LocalizeMacroName(L"Custom3 Copy")), "Custom3 Copy") << "a language without a file";
}

}
