/*
 * Checks that both language files hold the texts the program needs. The needed ids come from three
 * places: a written list, the calls found in the sources and the attributes of the model files.
 * They are looked up through GetLanguageString, which follows the global CurrentLcid, so the
 * fixture sets that for each language and puts 2052 back afterwards. ReadTexts parses a file
 * directly where its whole content matters.
 */
#include "app/res/tests/ResourceFiles.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace {

constexpr int LanguageIds[] = { 1033, 2052 };
// GetLanguageString hands out at most this many characters.
constexpr size_t LongestText = 259;

std::set<int> ListedIds()
{
    std::set<int> ids;
    std::ifstream list(std::filesystem::path(VEXTOR_SOURCE_DIR) / "app/res/tests/data/text-ids.txt");
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line[0] != '#')
            ids.insert(std::stoi(line));
    }
    return ids;
}

std::set<int> IdsAskedBySources()
{
    std::set<int> ids;
    // A source that cannot be read counts as one without ids.
    for (const auto& source : ProgramSources())
        ids.merge(TextIdsIn(ReadFileBytes(source).value_or("")));
    return ids;
}

std::set<int> IdsNamedByModelFiles()
{
    std::set<int> ids;
    // The word boundary keeps out longer attribute names: name="17" gives 17, while file_name="17"
    // does not match.
    const std::regex attribute(R"re(\b(name|func_desc)="(\d+)")re");
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / "device")) {
        auto text = ReadFileBytes(entry.path());
        for (std::sregex_iterator match(text->begin(), text->end(), attribute), end; match != end; ++match)
            ids.insert(std::stoi((*match)[2]));
    }
    return ids;
}

// Every "id=text" line of the language file.
std::map<int, std::wstring> ReadTexts(int language)
{
    std::map<int, std::wstring> texts;
    auto bytes = ReadFileBytes(ProgramFolder() / "language" / (std::to_string(language) + ".lan"));
    if (!bytes)
        return texts;
    // Decoded before matching, so text lengths are counted in characters and not in UTF-8 bytes.
    std::wstring text = platform::FromUtf8(*bytes);
    const std::wregex line(LR"(^(\d+)=(.*)$)", std::regex::multiline);
    // When an id occurs twice, the later line replaces the earlier.
    for (std::wsregex_iterator match(text.begin(), text.end(), line), end; match != end; ++match)
        texts[std::stoi((*match)[1])] = (*match)[2];
    return texts;
}

class LanguageFiles : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { CurrentLcid = GetParam(); }
    void TearDown() override { CurrentLcid = 2052; }

    void ExpectTexts(const std::set<int>& ids)
    {
        // Goes on after a missing text, so one run names all missing ids.
        for (int id : ids)
            EXPECT_FALSE(GetLanguageString(L"LAN", id).IsEmpty()) << "no text " << id;
    }
};

TEST_P(LanguageFiles, HoldEveryListedId) { ExpectTexts(ListedIds()); }

TEST_P(LanguageFiles, HoldEveryIdTheSourcesAsk) { ExpectTexts(IdsAskedBySources()); }

TEST_P(LanguageFiles, HoldTheKeyNamesAndFunctionsOfTheModels)
{
    std::set<int> ids = IdsNamedByModelFiles();
    // An empty set would let the check below pass without looking up anything.
    ASSERT_FALSE(ids.empty());
    ExpectTexts(ids);
}

TEST_P(LanguageFiles, TextsFitTheLookup)
{
    // Read from the file itself, because the lookup never hands out a text longer than the limit.
    auto texts = ReadTexts(GetParam());
    ASSERT_FALSE(texts.empty());
    for (const auto& [id, text] : texts)
        EXPECT_LE(text.size(), LongestText) << "text " << id;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageFiles, ::testing::ValuesIn(LanguageIds));

TEST(LanguageFilesTogether, SourceScanFindsTheAskedIds)
{
    // Spaces around the arguments are accepted, but the third call names its section by a variable
    // and must not count.
    const std::string source = R"(title = GetLanguageString(L"LAN", 17);
        text.Format(L"%s: v%s", GetLanguageString( L"LAN" , 582 ).GetString(), version);
        GetLanguageString(section, 5);)";
    EXPECT_EQ(TextIdsIn(source), (std::set<int> { 17, 582 }));
}

TEST(LanguageFilesTogether, BothLanguagesHoldTheSameIds)
{
    auto english = ReadTexts(1033);
    auto chinese = ReadTexts(2052);
    std::set<int> englishIds, chineseIds;
    for (const auto& [id, text] : english)
        englishIds.insert(id);
    for (const auto& [id, text] : chinese)
        chineseIds.insert(id);
    EXPECT_EQ(englishIds, chineseIds);
}

TEST(LanguageFilesTogether, ChineseTextsAreWrittenInChinese)
{
    CurrentLcid = 2052;
    CString caption = GetLanguageString(L"LAN", 73);
    CurrentLcid = 1033;
    CString english = GetLanguageString(L"LAN", 73);
    // Put back for the tests that follow.
    CurrentLcid = 2052;
    EXPECT_NE(caption, english);
    bool hasHan = false;
    // The range is the main Unicode block of Chinese characters; one such character is enough.
    for (int i = 0; i < caption.GetLength(); ++i)
        hasHan = hasHan || (caption[i] >= 0x4E00 && caption[i] <= 0x9FFF);
    EXPECT_TRUE(hasHan) << "the file is read as UTF-8";
}

}
