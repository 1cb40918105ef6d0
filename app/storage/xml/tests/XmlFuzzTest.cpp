/*
 * Feeds damaged XML texts and files to XmlDocument and checks that parsing, editing, saving and
 * reloading keep its text and index consistent. Mutate damages a seed, ExpectSoundIndex checks the
 * records, and Exercise walks and edits the document between two such checks. One test works in
 * memory; the other goes through files, which adds byte order marks, code pages and broken bytes.
 * Both use fixed random seeds, so a failing round can be repeated.
 */
#include "app/storage/xml/XmlDocument.h"
#include "app/storage/xml/tests/XmlTestPrinters.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both tests pick round % 10, so the 3000 text rounds use each seed 300 times and the 600 file
// rounds 60 times. Some seeds are ill formed before any mutation.
const std::vector<std::wstring> Seeds = {
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<c>\r\n<i a=\"1\"/>\r\n</c>\r\n</r>\r\n",
    L"<a><b></a>",
    L"<a></b></a>",
    L"<a/><b/>",
    L"<r a='x>y' b=x/><c d=\"&amp;lt;&#65;&#x1F600;&nosuch;&Oslash;&oslash;\">t</c></r>",
    L"<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ATTLIST a b CDATA \"x>\"><!-- c --><!ENTITY e 'v'>]><a b='&e;'/>",
    L"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a><![CDATA[<x>]]><!-- -- --><?pi x?>text</a>",
    L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head><body/></html>",
    L"<config><device name=\"one\"><mode id=\"1\"/><mode id=\"2\"/></device><language id=\"9\"/></config>",
    L"<a b c='1' d = \"2\" e=3>\u00e9\u4e2d\U0001F600</a>",
};

const wchar_t Alphabet[] = L"<>/!?-[]\"'=&;#xX DCENAa\r\n\t\u00e9\U0001F600";

std::wstring Mutate(std::wstring text, std::mt19937& random)
{
    int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        size_t size = text.size();
        // The position may equal the size, so inserts can append and a resize can leave the text
        // whole; empty text yields 0. Erase, copy and overwrite skip that end position, where
        // there is no character to work on.
        size_t at = size ? random() % (size + 1) : 0;
        size_t span = 1 + random() % 8;
        switch (random() % 5) {
        case 0:
            // The array size counts the closing null, and drawing it would cut the text short at
            // c_str().
            text.insert(at, 1, Alphabet[random() % (std::size(Alphabet) - 1)]);
            break;
        case 1:
            if (at < size)
                text.erase(at, span);
            break;
        case 2:
            if (at < size)
                text.insert(at, text.substr(at, span));
            break;
        case 3:
            text.resize(at);
            break;
        default:
            if (at < size)
                text[at] = Alphabet[random() % (std::size(Alphabet) - 1)];
            break;
        }
    }
    return text;
}

// Every record lies inside the text, links only to records that exist and sits one level below its parent.
void ExpectSoundIndex(const XmlDocument& doc)
{
    int size = doc.GetText().GetLength();
    int count = 0;
    while (doc.GetElementRecord(count + 1))
        ++count;
    // Link 0 is allowed: it means no such neighbour or, for a parent, the document itself.
    auto valid = [&](int index) { return index >= 0 && index <= count; };
    EXPECT_EQ(doc.GetElementRecord(0)->length, size);
    for (int element = 1; element <= count; ++element) {
        const XmlElementRecord* record = doc.GetElementRecord(element);
        ASSERT_GE(record->start, 0);
        ASSERT_LE(record->start + record->length, size);
        ASSERT_LE(record->StartTagLength(), record->length);
        ASSERT_TRUE(valid(record->parent) && valid(record->firstChild) && valid(record->nextSibling)
            && valid(record->previousSibling));
        ASSERT_EQ(doc.GetText()[record->start], L'<');
        int parentLevel = record->parent ? doc.GetElementRecord(record->parent)->Level() : -1;
        ASSERT_EQ(record->Level(), parentLevel + 1) << "element " << element;
    }
}

// Walks the whole document through the navigation calls, reading and setting attributes.
void Exercise(XmlDocument& doc, std::mt19937& random)
{
    int steps = 0;
    // The cap is needed because AddElement can keep giving the walk new elements to enter.
    while (steps++ < 200) {
        if (doc.FindElement()) {
            doc.GetAttribute(L"a");
            doc.GetAttribute(L"b");
            if (random() % 4 == 0)
                doc.SetAttribute(doc.GetMainPosition(), L"a", L"<\"&'>");
            if (random() % 6 == 0)
                doc.AddElement(L"n", random() % 2 ? L"t&" : nullptr, random() % 2 ? XmlDocument::AddNoLineBreaks : 0);
            // Entering each element found and leaving when no sibling follows makes this a
            // depth-first walk, which ends when LeaveElement fails at the top level.
            doc.EnterElement();
        } else if (!doc.LeaveElement()) {
            break;
        }
    }
}

class XmlFuzzTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes whole.
        m_folder = std::filesystem::temp_directory_path() / ("xml-fuzz-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(XmlFuzzTest, MutatedTextsParseEditAndSaveWithoutHarm)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        std::wstring text = Mutate(Seeds[round % Seeds.size()], random);
        XmlDocument doc;
        doc.SetText(text.c_str());
        ASSERT_EQ(doc.GetText(), CString(text.c_str()));
        ExpectSoundIndex(doc);
        Exercise(doc, random);
        ExpectSoundIndex(doc);
        // A fatal assertion in ExpectSoundIndex returns only from that helper, so the test must
        // look for it before the next round.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "round " << round << ": " << testing::PrintToString(text);
            return;
        }
    }
}

TEST_F(XmlFuzzTest, MutatedFilesLoadSaveAndLoadAgain)
{
    const std::string marks[] = { "", "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF" };
    const UINT codePages[] = { CP_UTF8, 1252, 932, 1200, 1201 };
    std::mt19937 random(7);
    CString file = CString(platform::FromUtf8((m_folder / "in.xml").string()).c_str());
    CString saved = CString(platform::FromUtf8((m_folder / "out.xml").string()).c_str());
    for (int round = 0; round < 600; ++round) {
        std::wstring text = Mutate(Seeds[round % Seeds.size()], random);
        // Mark and code page are drawn separately, so a file may open with a mark that does not
        // fit its bytes.
        std::string bytes = marks[random() % std::size(marks)]
            + platform::EncodeText(codePages[random() % std::size(codePages)], text);
        for (int flips = static_cast<int>(random() % 3); flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        // Adding one keeps the divisor above zero for empty input and lets the full length be
        // drawn; a cut may split a character.
        if (random() % 4 == 0)
            bytes.resize(random() % (bytes.size() + 1));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // LoadFile opens it.
        std::ofstream(m_folder / "in.xml", std::ios::binary | std::ios::trunc) << bytes;

        XmlDocument doc;
        bool parsed = doc.LoadFile(file);
        ExpectSoundIndex(doc);
        CString result;
        int flags = doc.GetDocFlags();
        ASSERT_TRUE(XmlDocument::SaveFile(doc.GetText(), result, saved, flags)) << result.GetString();
        XmlDocument again;
        bool parsedAgain = again.LoadFile(saved);
        // Bytes that did not decode, or characters the declared encoding lacks, do not come back.
        if (doc.GetText().Find(L'\uFFFD') < 0 && result.Find(L"conversion_loss") < 0) {
            // A document that failed to parse must fail again after the round trip: saving may not
            // mend it.
            EXPECT_EQ(parsedAgain, parsed) << "round " << round;
            EXPECT_EQ(again.GetText(), doc.GetText()) << "round " << round;
        }
        Exercise(again, random);
        ExpectSoundIndex(again);
        // Unlike the text test, this stops on non-fatal failures too, since the round-trip checks
        // use EXPECT_EQ.
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round << ": " << testing::PrintToString(bytes);
            return;
        }
    }
}

}
