/*
 * Checks that a profile name beginning with a known default word appears with the current
 * language's word, while the stored name stays as it was. The first test passes names and words
 * straight to Localize. The second stores a profile, switches language by writing a language file
 * and setting CurrentLcid, then compares what Read and Shown return.
 */
#include "app/storage/profiles/ProfileNames.h"

#include "app/storage/profiles/tests/ProfileStoreFixture.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"

namespace {

constexpr const wchar_t* English = L"Profile"; // language 1033
constexpr const wchar_t* Chinese = L"配置"; // language 2052

TEST(ProfileNamesTest, KnownWordsAreReplacedByTheCurrentLanguagesWord)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* in1033;
        const wchar_t* in2052;
    };
    // Only a whole, case-matching word at the start is replaced: "My Profile" and "profile 1"
    // stay. "Profile2" gains a space, "Profile " loses its trailing one, and the two spaces in
    // "Profile  5" are kept.
    const Case cases[] = {
        { L"Profile 1", L"Profile 1", L"配置 1" },
        { L"配置 2", L"Profile 2", L"配置 2" },
        { L"Profile2", L"Profile 2", L"配置 2" },
        { L"Konfiguration 3", L"Profile 3", L"配置 3" },
        { L"Konfigurasi 3", L"Profile 3", L"配置 3" },
        { L"Configuración 4", L"Profile 4", L"配置 4" },
        { L"لتكوين 1", L"Profile 1", L"配置 1" },
        { L"Конфігурація 2", L"Profile 2", L"配置 2" },
        { L"Cấu hình 3", L"Profile 3", L"配置 3" },
        { L"Configuração 4", L"Profile 4", L"配置 4" },
        { L"構成 1", L"Profile 1", L"配置 1" },
        { L"Profile  5", L"Profile  5", L"配置  5" },
        { L"Profile", L"Profile", L"配置" },
        { L"Profile ", L"Profile", L"配置" },
        { L"My Profile", L"My Profile", L"My Profile" },
        { L"profile 1", L"profile 1", L"profile 1" },
        { L"", L"", L"" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileNames::Localize(c.stored, English), CString(c.in1033)) << CStringA(c.stored).GetString();
        EXPECT_EQ(ProfileNames::Localize(c.stored, Chinese), CString(c.in2052)) << CStringA(c.stored).GetString();
    }
}

class ShownProfileNameTest : public ProfileStoreFixture {
protected:
    // Ids no real language file uses; a language file is read once, so each language has its own.
    static constexpr int FirstTestLanguage = 60201;

    // The language files lie beside the executable, outside the fixture's temporary folder, so the
    // base destructor would leave them behind. CurrentLcid outlives the test and must be put back
    // for later ones.
    ~ShownProfileNameTest() override
    {
        for (const std::filesystem::path& file : m_languageFiles)
            std::filesystem::remove(file);
        CurrentLcid = m_lcid;
    }

    void UseLanguage(const std::wstring& word)
    {
        const std::filesystem::path folder = platform::ToUtf8(GetExeFolder().GetString()) + "language";
        std::filesystem::create_directories(folder);
        // Taken before the push below, so the first call gives 60201 and the second 60202.
        const int language = FirstTestLanguage + static_cast<int>(m_languageFiles.size());
        m_languageFiles.push_back(folder / (std::to_string(language) + ".lan"));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // CurrentLcid points to it.
        std::ofstream(m_languageFiles.back(), std::ios::binary) << platform::ToUtf8(L"[LAN]\r\n61=" + word + L"\r\n");
        CurrentLcid = language;
    }

    // Captured at construction, before the test body can switch the language.
    int m_lcid = CurrentLcid;
    std::vector<std::filesystem::path> m_languageFiles;
};

TEST_F(ShownProfileNameTest, StoredNameIsShownInTheCurrentLanguage)
{
    ProfileRow row;
    row.name = L"Profile 1";
    const int id = m_database.AddProfile(row);
    UseLanguage(Chinese);
    CString name;
    ASSERT_TRUE(ProfileNames::Read(m_database, id, name).Found());
    EXPECT_EQ(name, CString(L"Profile 1"));
    ASSERT_TRUE(ProfileNames::Shown(m_database, id, name).Found());
    EXPECT_EQ(name, CString(L"配置 1"));
    UseLanguage(English);
    ASSERT_TRUE(ProfileNames::Shown(m_database, id, name).Found());
    EXPECT_EQ(name, CString(L"Profile 1"));
    ASSERT_TRUE(ProfileNames::Read(m_database, id, name).Found());
    EXPECT_EQ(name, CString(L"Profile 1")) << "the stored name stays";
    // The database started empty and got one profile, so the next id belongs to none.
    EXPECT_TRUE(ProfileNames::Shown(m_database, id + 1, name).Missing()) << "no such profile";
}

}
