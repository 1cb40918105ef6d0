/*
 * Tests the lookup of texts by language id, the report on a language file that is no use, and the
 * choice of language at start-up. The file tests write a .lan file beside the test program, set
 * CurrentLcid to its id and then ask for texts or for the problem, since both follow CurrentLcid.
 * Each of them takes its own range of ids above FirstTestLanguage, so no test meets the texts of
 * another. The start-up tests write no language file: they prepare LANG, SupportedLanguages and
 * the store, then call InitLanguageId.
 */
#include "app/storage/settings/LanguageStrings.h"

#include "SettingsFixture.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/base/tests/WaitDeadline.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ids no real language file uses, so the program's own files beside the test are never touched.
constexpr int FirstTestLanguage = 60001;

// Each character becomes one 16-bit unit, low byte first, after the mark FF FE: U+7248 gives 48
// 72. Characters above U+FFFF would lose their upper bits, so the texts must stay below that.
std::string Utf16Le(std::wstring_view text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t ch : text) {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>((ch >> 8) & 0xFF);
    }
    return bytes;
}

// The same units with the high byte first, after the mark FE FF: U+7248 gives 72 48.
std::string Utf16Be(std::wstring_view text)
{
    std::string bytes = "\xFE\xFF";
    for (wchar_t ch : text) {
        bytes += static_cast<char>((ch >> 8) & 0xFF);
        bytes += static_cast<char>(ch & 0xFF);
    }
    return bytes;
}

class LanguageStringsTest : public SettingsFixture {
protected:
    // The files lie beside the program and not in the fixture's home folder, so they are removed
    // one by one here. The removal also takes an empty folder, which one test puts in a file's
    // place.
    void TearDown() override
    {
        for (const auto& file : m_files)
            fs::remove(file);
        SettingsFixture::TearDown();
    }

    // The folder path already ends in a separator, so "language" is appended directly. The bytes
    // go out in binary mode, unchanged, and the file is noted for TearDown.
    void WriteLanguageFile(int id, const std::string& bytes)
    {
        fs::path folder = platform::ToUtf8(GetExeFolder().GetString()) + "language";
        fs::create_directories(folder);
        fs::path file = folder / (std::to_string(id) + ".lan");
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a lookup can open it.
        std::ofstream(file, std::ios::binary) << bytes;
        m_files.push_back(file);
    }

    std::vector<fs::path> m_files;
};

struct EncodingCase {
    const char* name;
    std::string (*encode)(std::wstring_view);
};

TEST_F(LanguageStringsTest, LooksUpTextsInEveryFileEncoding)
{
    const std::wstring text
        = L"; texts\r\n[LAN]\r\n17=Version\r\n18=\u7248\u672c \u00e9\r\n19=" + std::wstring(300, L'w') + L"\r\n";
    const EncodingCase cases[] = {
        { "UTF-16LE with mark", Utf16Le },
        { "UTF-16BE with mark", Utf16Be },
        { "UTF-8 with mark", [](std::wstring_view t) { return "\xEF\xBB\xBF" + platform::ToUtf8(t); } },
        { "UTF-8", [](std::wstring_view t) { return platform::ToUtf8(t); } },
    };
    int id = FirstTestLanguage;
    for (const auto& c : cases) {
        WriteLanguageFile(id, c.encode(text));
        // A new id for each encoding forces a new reading; with one id, the texts of the case
        // before could answer.
        CurrentLcid = id++;
        EXPECT_EQ(GetLanguageString(L"LAN", 17), L"Version") << c.name;
        EXPECT_EQ(GetLanguageString(L"LAN", 18), L"\u7248\u672c \u00e9") << c.name;
        // Of the 300 characters stored, 259 come back, whatever the encoding, so the cut is made
        // in characters and not in bytes of the file.
        EXPECT_EQ(GetLanguageString(L"LAN", 19), CString(std::wstring(259, L'w').c_str())) << c.name;
        EXPECT_EQ(GetLanguageString(L"LAN", 20), L"") << c.name;
        EXPECT_EQ(GetLanguageString(L"OTHER", 17), L"") << c.name;
    }

    // E9 followed by a newline is not valid UTF-8, so the file is read in a one-byte code page,
    // where E9 is é.
    WriteLanguageFile(id, "[LAN]\n17=Caf\xE9\n");
    CurrentLcid = id;
    EXPECT_EQ(GetLanguageString(L"LAN", 17), L"Caf\u00e9");

    CurrentLcid = FirstTestLanguage + 50;
    EXPECT_EQ(GetLanguageString(L"LAN", 17), L"");
}

// Every text of a language comes from one reading of its file, however many are looked up; another language
// reads its own.
TEST_F(LanguageStringsTest, ALanguageFileIsReadOnceForAllItsTexts)
{
    const int first = FirstTestLanguage + 100;
    std::string texts = "[LAN]\n";
    for (int id = 1; id <= 300; ++id)
        texts += std::to_string(id) + "=Text " + std::to_string(id) + "\n";
    WriteLanguageFile(first, texts);
    WriteLanguageFile(first + 1, "[LAN]\n1=Other\n");
    // Non-blocking, so that the counting below ends when the queue is empty and does not wait for
    // another event.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watches start after the files are written, so the test's own opening of them is not
    // counted.
    for (const fs::path& file : m_files)
        ASSERT_GE(inotify_add_watch(watch, file.c_str(), IN_OPEN), 0);
    // Each call empties the queue and so counts the openings since the call before. An event is a
    // fixed header followed by len bytes of name, which is why the step adds both.
    auto opens = [watch] {
        alignas(inotify_event) char events[4096];
        int count = 0;
        for (ssize_t length; (length = read(watch, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + length;
                 at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                ++count;
        }
        return count;
    };

    CurrentLcid = first;
    for (int round = 0; round < 3; ++round) {
        for (int id = 1; id <= 300; ++id)
            ASSERT_EQ(GetLanguageString(L"LAN", id), CString((L"Text " + std::to_wstring(id)).c_str()));
    }
    // An id without a text must not send the lookup back to the file either: the count below is
    // still 1.
    EXPECT_EQ(GetLanguageString(L"LAN", 301), L"");
    EXPECT_EQ(opens(), 1);
    CurrentLcid = first + 1;
    EXPECT_EQ(GetLanguageString(L"LAN", 1), L"Other");
    CurrentLcid = first;
    EXPECT_EQ(GetLanguageString(L"LAN", 1), L"Text 1");
    // One opening is for the other language and one for the return to the first, so just the texts
    // of the latest language are kept.
    EXPECT_EQ(opens(), 2) << "one reading for each change of language";
    close(watch);
}

TEST_F(LanguageStringsTest, AFileThatGivesNoTextsIsNamedWithItsProblem)
{
    struct Case {
        const char* name;
        // No value means that no file is written, while an empty string writes a file of zero
        // bytes; the two are told apart in the message.
        std::optional<std::string> bytes;
        const char* words;
    };
    const Case cases[] = {
        { "missing", std::nullopt, "the file is missing" },
        { "empty", "", "the file is empty" },
        { "no text section", "[OTHER]\n1=x\n", "has no texts in its [LAN] section" },
        { "an empty text section", "[LAN]\n; nothing\n", "has no texts in its [LAN] section" },
        { "a folder in its place", std::nullopt, "cannot be read" },
    };
    int id = FirstTestLanguage + 200;
    for (const Case& test : cases) {
        if (test.bytes)
            WriteLanguageFile(id, *test.bytes);
        const fs::path file = platform::ToUtf8(GetExeFolder().GetString()) + "language/" + std::to_string(id) + ".lan";
        if (std::string(test.name) == "a folder in its place") {
            // The language folder is there already, made by the earlier cases that wrote a file.
            // Noting the new folder in m_files lets TearDown remove it.
            fs::create_directory(file);
            m_files.push_back(file);
        }
        CurrentLcid = id++;
        const std::string problem = platform::ToUtf8(LanguageFileProblem().GetString());
        EXPECT_NE(problem.find(file.string()), std::string::npos) << test.name << ": " << problem;
        EXPECT_NE(problem.find(test.words), std::string::npos) << test.name << ": " << problem;
    }
    // The counterpart of the cases above: a single text is enough for a file to have no problem.
    WriteLanguageFile(id, "[LAN]\n1=x\n");
    CurrentLcid = id;
    EXPECT_EQ(LanguageFileProblem(), L"");
}

TEST_F(LanguageStringsTest, AFileTooLargeOrCutInsideACharacterIsTold)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* words;
        const wchar_t* first;
        const wchar_t* last;
    };
    const std::string whole = platform::ToUtf8(L"[LAN]\n17=\u7248\u672c\n18=\u4e2d\u6587");
    // The first file hides 1048576 spaces in a comment line, so its texts are sound and its size
    // alone makes them empty. The second loses the last of the three bytes of U+6587, and the two
    // left become one U+FFFD. The third ends in a lone C3, which must count as cut UTF-8 and not
    // as a one-byte code page, as E9 did above.
    const Case cases[] = {
        { "past the size limit", "[LAN]\n17=Version\n;" + std::string(1 << 20, ' ') + "\n",
            "is larger than 1048576 bytes", L"", L"" },
        { "cut inside its last character", whole.substr(0, whole.size() - 1), "ends inside a character",
            L"\u7248\u672c", L"\u4e2d\ufffd" },
        { "cut inside its only character of more than one byte", "[LAN]\n17=Version\n18=caf\xC3",
            "ends inside a character", L"Version", L"caf\ufffd" },
    };
    int id = FirstTestLanguage + 250;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WriteLanguageFile(id, test.bytes);
        CurrentLcid = id++;
        const std::string problem = platform::ToUtf8(LanguageFileProblem().GetString());
        EXPECT_NE(problem.find(m_files.back().string()), std::string::npos) << problem;
        EXPECT_NE(problem.find(test.words), std::string::npos) << problem;
        EXPECT_EQ(GetLanguageString(L"LAN", 17), CString(test.first));
        EXPECT_EQ(GetLanguageString(L"LAN", 18), CString(test.last));
    }
}

// Another program may replace a language file at any moment: what the read returned is all that is parsed.
TEST_F(LanguageStringsTest, AFileThatChangesWhileItIsReadIsParsedAsFarAsItWasRead)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    const int changing = FirstTestLanguage + 300;
    WriteLanguageFile(changing, "[LAN]\n1=a\n");
    WriteLanguageFile(changing + 1, "[LAN]\n1=b\n");
    const fs::path file = m_files.front();
    const fs::path replacement = file.string() + ".new";
    std::string large = "[LAN]\n";
    for (int id = 1; id <= 200; ++id)
        large += std::to_string(id) + "=Text " + std::to_string(id) + "\n";
    std::atomic<bool> stop { false };
    std::thread writer([&] {
        for (bool grow = true; !stop; grow = !grow) {
            std::ofstream(replacement, std::ios::binary) << (grow ? large : std::string("[LAN]\n1=a\n"));
            // A rename replaces the file in one step, so a reader opens either the old or the new
            // one, never one half written.
            fs::rename(replacement, file);
        }
    });
    // Each change of language reads the file again, the one or the other as the rename left it, whole.
    std::set<std::wstring> seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Going back and forth between two ids makes each lookup read a file again. The loop ends
    // after 20000 rounds or two seconds, whichever comes first.
    for (int round = 0; round < 20000 && std::chrono::steady_clock::now() < end; ++round) {
        CurrentLcid = changing;
        seen.insert(GetLanguageString(L"LAN", 1).GetString());
        CurrentLcid = changing + 1;
        seen.insert(GetLanguageString(L"LAN", 1).GetString());
    }
    stop = true;
    // The writer must have ended before its spare file is removed; otherwise its rename could find
    // nothing to move and throw in the thread.
    writer.join();
    fs::remove(replacement);
    for (const std::wstring& text : seen)
        EXPECT_TRUE(text == L"a" || text == L"b" || text == L"Text 1") << platform::ToUtf8(text);
}

// A null storedLcid leaves the value unwritten, and keyExists tells whether the application key is
// made before the start. Both CurrentLcid and the stored text are checked, as they can differ in
// form.
struct StartCase {
    const char* description;
    bool keyExists;
    const wchar_t* storedLcid;
    std::set<int> supported;
    const char* userLocale;
    int expected;
    const wchar_t* storedAfter;
};

TEST_F(LanguageStringsTest, StartUpSettlesTheLanguage)
{
    // "2052xyz" is read by its leading digits, and as 2052 is offered, the text stays as it is. An
    // id that is not offered is replaced by 1033 in the store too. The last row offers just 1032,
    // so neither the stored 1031 nor 1033 is in the list, and 1033 is still taken.
    const StartCase cases[] = {
        { "first start, unsupported user language", false, nullptr, { 2052, 1033 }, "de_DE.UTF-8", 1033, L"1033" },
        { "first start, supported user language", false, nullptr, { 2052, 1033 }, "zh_CN.UTF-8", 2052, L"2052" },
        { "key without value", true, nullptr, { 2052, 1033 }, "zh_CN.UTF-8", 2052, L"2052" },
        { "zero means the user's language", true, L"0", { 2052, 1033 }, "zh_CN.UTF-8", 2052, L"2052" },
        { "zero, user's language unsupported", true, L"0", { 2052, 1033 }, "ja_JP.UTF-8", 1033, L"1033" },
        { "supported id is kept as stored", true, L"2052xyz", { 2052, 1033 }, "de_DE", 2052, L"2052xyz" },
        { "unsupported id becomes 1033", true, L"1041", { 2052, 1033 }, "ja_JP", 1033, L"1033" },
        { "no languages offered", false, nullptr, {}, "zh_CN.UTF-8", 1033, L"1033" },
        { "1033 even when not offered", true, L"1031", { 1031 + 1 }, "de_DE", 1033, L"1033" },
    };
    for (const auto& c : cases) {
        TemporaryHome home;
        setenv("LANG", c.userLocale, 1);
        // Called for its side effect: reading an option makes the application key without storing
        // a value.
        if (c.keyExists)
            ReadSettingInt(L"exit_mode");
        if (c.storedLcid)
            WriteSettingString(L"LCID", c.storedLcid);
        SupportedLanguages.clear();
        for (int id : c.supported)
            SupportedLanguages[id] = 1;
        // No row expects this number, so a start that leaves the language unset fails.
        CurrentLcid = 1234;

        InitLanguageId();
        EXPECT_EQ(CurrentLcid, c.expected) << c.description;
        EXPECT_EQ(StoredText(L"LCID"), c.storedAfter) << c.description;
    }
}

// Without a settings file that can be made, the start takes the desktop's language as a first start does.
TEST_F(LanguageStringsTest, UnusableRegistryTakesTheDesktopsLanguageAndStoresNothing)
{
    // A plain file where a parent folder belongs keeps the settings folder from being made, even
    // for root.
    std::ofstream(m_home.Path() + "/blocker") << "x";
    setenv("XDG_CONFIG_HOME", (m_home.Path() + "/blocker/config").c_str(), 1);
    SupportedLanguages = { { 2052, 1 }, { 1033, 1 } };

    setenv("LANG", "de_DE.UTF-8", 1);
    // Each start begins with the language it must not end with, so an unchanged value cannot pass.
    CurrentLcid = 2052;
    InitLanguageId();
    EXPECT_EQ(CurrentLcid, 1033) << "a language not offered gives English";
    EXPECT_FALSE(ApplicationKeyExists());

    setenv("LANG", "zh_CN.UTF-8", 1);
    CurrentLcid = 1033;
    InitLanguageId();
    EXPECT_EQ(CurrentLcid, 2052);
    EXPECT_FALSE(ApplicationKeyExists());
}

}
