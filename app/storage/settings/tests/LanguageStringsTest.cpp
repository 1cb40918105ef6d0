#include "app/storage/settings/LanguageStrings.h"

#include "SettingsFixture.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ids no real language file uses, so the program's own files beside the test are never touched.
constexpr int FirstTestLanguage = 60001;

std::string Utf16Le(std::wstring_view text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t ch : text) {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>((ch >> 8) & 0xFF);
    }
    return bytes;
}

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
    void TearDown() override
    {
        for (const auto& file : m_files)
            fs::remove(file);
        SettingsFixture::TearDown();
    }

    void WriteLanguageFile(int id, const std::string& bytes)
    {
        fs::path folder = platform::ToUtf8(GetExeFolder().GetString()) + "language";
        fs::create_directories(folder);
        fs::path file = folder / (std::to_string(id) + ".lan");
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
        CurrentLcid = id++;
        EXPECT_EQ(GetLanguageString(L"LAN", 17), L"Version") << c.name;
        EXPECT_EQ(GetLanguageString(L"LAN", 18), L"\u7248\u672c \u00e9") << c.name;
        EXPECT_EQ(GetLanguageString(L"LAN", 19), CString(std::wstring(259, L'w').c_str())) << c.name;
        EXPECT_EQ(GetLanguageString(L"LAN", 20), L"") << c.name;
        EXPECT_EQ(GetLanguageString(L"OTHER", 17), L"") << c.name;
    }

    WriteLanguageFile(id, "[LAN]\n17=Caf\xE9\n");
    CurrentLcid = id;
    EXPECT_EQ(GetLanguageString(L"LAN", 17), L"Caf\u00e9");

    CurrentLcid = FirstTestLanguage + 50;
    EXPECT_EQ(GetLanguageString(L"LAN", 17), L"");
}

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
        if (c.keyExists)
            ReadSettingInt(L"exit_mode");
        if (c.storedLcid)
            WriteSettingString(L"LCID", c.storedLcid);
        SupportedLanguages.clear();
        for (int id : c.supported)
            SupportedLanguages[id] = 1;
        CurrentLcid = 1234;

        InitLanguageId();
        EXPECT_EQ(CurrentLcid, c.expected) << c.description;
        EXPECT_EQ(StoredText(L"LCID"), c.storedAfter) << c.description;
    }
}

TEST_F(LanguageStringsTest, UnusableRegistryKeeps2052AndStoresNothing)
{
    std::ofstream(m_home.Path() + "/blocker") << "x";
    setenv("XDG_CONFIG_HOME", (m_home.Path() + "/blocker/config").c_str(), 1);
    setenv("LANG", "de_DE.UTF-8", 1);

    SupportedLanguages = { { 2052, 1 }, { 1033, 1 } };
    InitLanguageId();
    EXPECT_EQ(CurrentLcid, 2052);
    EXPECT_FALSE(ApplicationKeyExists());

    SupportedLanguages = { { 1033, 1 } };
    InitLanguageId();
    EXPECT_EQ(CurrentLcid, 1033);
    EXPECT_FALSE(ApplicationKeyExists());
}

}
