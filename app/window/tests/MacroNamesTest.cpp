// Macro names made with one language's default words, shown with another's.
#include "app/window/MacroNames.h"

#include "app/storage/settings/LanguageStrings.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The folder may hold what is no language file under a language file's name: each such file is left out and
// named, without waiting on it or reading it whole, and the other files still give their words.
TEST(MacroNamesTest, WhatIsNoLanguageFileInTheFolderIsLeftOutAndNamed)
{
    char pattern[] = "/tmp/vextor-languages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "60001.lan") << platform::ToUtf8(L"[LAN]\n31=Kopie\n351=Eigene\n");
    std::ofstream(folder / "large.lan") << "[LAN]\n351=Large\n;" << std::string(1 << 20, ' ') << "\n";
    std::filesystem::create_directory(folder / "folder.lan");
    std::ofstream(folder / "notes.txt") << "[LAN]\n351=Notes\n";
    // A link to /dev/zero and a sparse file of 130 MB are left to the tests that read in a child process: here a
    // read that takes them whole would take this process with it.
    const std::filesystem::path fifo = folder / "fifo.lan";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    MacroNameWords words;
    {
        testing_support::FifoWatchdog watchdog(fifo);
        words = ReadMacroNameWords(CString(platform::FromUtf8(folder.string() + "/").c_str()));
        watchdog.Done();
        EXPECT_FALSE(watchdog.Fired()) << "the FIFO was waited on";
    }
    std::filesystem::remove_all(folder);

    const auto has = [](const std::vector<CString>& list, const wchar_t* word) {
        return std::find(list.begin(), list.end(), CString(word)) != list.end();
    };
    EXPECT_TRUE(has(words.customWords, L"Eigene"));
    EXPECT_TRUE(has(words.copyWords, L"Kopie"));
    EXPECT_TRUE(has(words.customWords, L"Custom")) << "the words known without a file stay";
    EXPECT_FALSE(has(words.customWords, L"Large"));
    EXPECT_FALSE(has(words.customWords, L"Notes"));
    std::vector<std::string> skipped;
    for (const CString& problem : words.skipped)
        skipped.push_back(Utf8(problem));
    std::sort(skipped.begin(), skipped.end());
    const std::string at = folder.string() + "/";
    EXPECT_EQ(skipped,
        (std::vector<std::string> { at + "fifo.lan: the file cannot be read.",
            at + "folder.lan: the file cannot be read.", at + "large.lan: the file is larger than 1048576 bytes." }));
}

// A folder of many language files, or of large ones, is read in the files' name order only up to its bound of files
// and bytes; each file past it is left out and named, and gives no words.
TEST(MacroNamesTest, AFolderOfManyOrLargeLanguageFilesIsReadOnlyUpToItsBound)
{
    struct Case {
        const char* what;
        size_t files;
        // Bytes of each file; a comment fills what its texts leave.
        size_t bytes;
        size_t read;
    };
    constexpr size_t kLargest = 1 << 20;
    const Case cases[] = {
        { "large files", 10, kLargest, MacroNameWords::kMaxBytes / kLargest },
        { "many files", MacroNameWords::kMaxFiles + 8, 0, MacroNameWords::kMaxFiles },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        char pattern[] = "/tmp/vextor-languages-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::filesystem::path folder = pattern;
        const auto nameOf = [](size_t index) { return std::to_string(600 + index); };
        for (size_t i = 0; i < test.files; ++i) {
            std::string text = "[LAN]\n351=Word" + nameOf(i) + "\n";
            if (test.bytes > text.size() + 2)
                text += ";" + std::string(test.bytes - text.size() - 2, ' ') + "\n";
            std::ofstream(folder / (nameOf(i) + ".lan"), std::ios::binary) << text;
        }
        const MacroNameWords words = ReadMacroNameWords(CString(platform::FromUtf8(folder.string() + "/").c_str()));
        std::filesystem::remove_all(folder);

        std::vector<std::string> left;
        for (size_t i = 0; i < test.files; ++i) {
            const bool known = std::find(words.customWords.begin(), words.customWords.end(),
                                   CString(platform::FromUtf8("Word" + nameOf(i)).c_str()))
                != words.customWords.end();
            EXPECT_EQ(known, i < test.read) << nameOf(i);
            if (i >= test.read)
                left.push_back(folder.string() + "/" + nameOf(i) + ".lan: left out");
        }
        std::vector<std::string> skipped;
        for (const CString& problem : words.skipped)
            skipped.push_back(Utf8(problem).substr(0, Utf8(problem).find(": left out") + 10));
        EXPECT_EQ(skipped, left);
    }
}

}
