/*
 * Checks the parser from the single node up to the whole document. The scanner tables give
 * ScanXmlNode one text each and compare kind, length and error; the parse tests call SetText and
 * read back the result text and the element records. Ill-formed input is expected to fail with
 * precise error entries and still leave usable records. Further tests push nesting, tag length and
 * result length to their limits.
 */
#include "app/storage/xml/XmlDocument.h"
#include "app/storage/xml/XmlNodeScanner.h"

#include "app/storage/xml/tests/XmlTestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NodeCase {
    const wchar_t* text;
    XmlNodeKind kind;
    int length;
};

TEST(XmlNodeScanner, ReadsEachKindOfNode)
{
    // The trailing x in some cases shows that the length stops at the node's own end. A '>' inside
    // a comment, processing instruction, CDATA section or quoted DTD value does not end the node.
    // Blanks followed by other characters form one text node, and text ends after a '>', so a>b
    // gives length 2.
    const NodeCase cases[] = {
        { L"<a b='1'>x", XmlNodeKind::StartTag, 9 },
        { L"<:a>", XmlNodeKind::StartTag, 4 },
        { L"<_a>", XmlNodeKind::StartTag, 4 },
        { L"<\u00e9t\u00e9>", XmlNodeKind::StartTag, 5 },
        { L"</a >x", XmlNodeKind::EndTag, 5 },
        { L"<?xml version='1.0'?>", XmlNodeKind::ProcessingInstruction, 21 },
        { L"<?pi a>b?>", XmlNodeKind::ProcessingInstruction, 10 },
        { L"<!-- a > b -->x", XmlNodeKind::Comment, 14 },
        { L"<![CDATA[ <a> ]] ]]>x", XmlNodeKind::CDataSection, 20 },
        { L"<!DOCTYPE a>x", XmlNodeKind::DocumentType, 12 },
        { L"<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ATTLIST a b CDATA \">\">]>x", XmlNodeKind::DocumentType, 61 },
        { L"<!DOCTYPE a [<!-- > --><!ENTITY e 'x>'>]>x", XmlNodeKind::DocumentType, 41 },
        { L" \t\r\n<a>", XmlNodeKind::Whitespace, 4 },
        { L" x <a>", XmlNodeKind::Text, 3 },
        { L"a>b<", XmlNodeKind::Text, 2 },
        { L"", XmlNodeKind::EndOfText, 0 },
    };
    for (const auto& c : cases) {
        XmlNode node = ScanXmlNode(c.text, 0);
        EXPECT_EQ(node.kind, c.kind) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(node.length, c.length) << testing::PrintToString(std::wstring(c.text));
    }
}

struct ErrorCase {
    const wchar_t* text;
    const wchar_t* error;
    const wchar_t* type;
    int errorOffset;
    int length;
};

TEST(XmlNodeScanner, SyntaxErrorsNameTheirCauseAndEndAtTheNextTag)
{
    // A syntax error takes the text through the next '>', or stops before a '<' that comes first,
    // which gives 3 in the fourth case. An unterminated node runs to the end of the text. In the
    // DOCTYPE syntax case the bad declaration starts at 13 and the node ends with it at 17, so the
    // closing brackets are left over.
    const ErrorCase cases[] = {
        { L"< a>", L"first_tag_syntax", nullptr, 0, 4 },
        { L"<1>", L"first_tag_syntax", nullptr, 0, 3 },
        { L"<<a>", L"first_tag_syntax", nullptr, 0, 1 },
        { L"<=x<a>", L"first_tag_syntax", nullptr, 0, 3 },
        { L"<[x]>", L"first_tag_syntax", nullptr, 0, 5 },
        { L"<!x>", L"exclamation_tag_syntax", nullptr, 0, 4 },
        { L"<!-x>", L"comment_tag_syntax", nullptr, 0, 5 },
        { L"<![X[", L"cdata_section_syntax", nullptr, 0, 5 },
        { L"<!DOCTYPE a [<!X>]>", L"doctype_tag_syntax", nullptr, 13, 17 },
        { L"<a b='>", L"unterminated_tag_syntax", L"start_tag", 0, 7 },
        { L"</a", L"unterminated_tag_syntax", L"end_tag", 0, 3 },
        { L"<?pi >", L"unterminated_tag_syntax", L"processing_instruction", 0, 6 },
        { L"<!-- x ->", L"unterminated_tag_syntax", L"comment", 0, 9 },
        { L"<![CDATA[x]>", L"unterminated_tag_syntax", L"cdata_section", 0, 12 },
        { L"<!DOCTYPE a [<!ENTITY e '>]>", L"unterminated_tag_syntax", L"document_type", 0, 28 },
        { L"<", L"unterminated_tag_syntax", L"tag", 0, 1 },
        { L"<!", L"unterminated_tag_syntax", L"tag", 0, 2 },
    };
    for (const auto& c : cases) {
        XmlNode node = ScanXmlNode(c.text, 0);
        std::wstring label = c.text;
        ASSERT_EQ(node.kind, XmlNodeKind::Error) << testing::PrintToString(label);
        EXPECT_STREQ(node.error, c.error) << testing::PrintToString(label);
        // A null type in the table means the error type is not compared.
        if (c.type) {
            EXPECT_STREQ(node.errorType, c.type) << testing::PrintToString(label);
        }
        EXPECT_EQ(node.errorOffset, c.errorOffset) << testing::PrintToString(label);
        EXPECT_EQ(node.length, c.length) << testing::PrintToString(label);
    }
}

struct EmptyTagCase {
    const wchar_t* tag;
    bool empty;
};

TEST(XmlNodeScanner, EmptyTagFormNeedsWhitespaceQuoteOrNameBeforeTheSlash)
{
    // A slash straight after an unquoted value does not make the tag empty, so b=1/ gives a plain
    // start tag, while a space before the slash makes it empty. A quote before the slash is enough
    // even if it opened nothing, as in b=x'/.
    const EmptyTagCase cases[] = {
        { L"<a/>", true },
        { L"<a />", true },
        { L"<a\t/>", true },
        { L"<a b=\"1\"/>", true },
        { L"<a b='1'/>", true },
        { L"<a b=1 />", true },
        { L"<a b=1/>", false },
        { L"<a b/>", false },
        { L"<a>", false },
        { L"<a b='/>'>", false },
        { L"<a b=\"x'/>\"/>", true },
        { L"<a b = '1'/>", true },
        { L"<a b=x'/>", true },
    };
    for (const auto& c : cases) {
        XmlNode node = ScanXmlNode(c.tag, 0);
        ASSERT_EQ(node.kind, XmlNodeKind::StartTag) << testing::PrintToString(std::wstring(c.tag));
        EXPECT_EQ(node.length, static_cast<int>(std::wcslen(c.tag))) << testing::PrintToString(std::wstring(c.tag));
        EXPECT_EQ(node.empty, c.empty) << testing::PrintToString(std::wstring(c.tag));
    }
}

TEST(XmlNodeScanner, QuotesCountOnlyAfterEquals)
{
    // A '>' inside a quoted value does not end the tag; in an unquoted value it does.
    EXPECT_EQ(ScanXmlNode(L"<a b='x>y'>", 0).length, 11);
    EXPECT_EQ(ScanXmlNode(L"<a b=x>y'>", 0).length, 7);
    // A quote that does not follow an equals sign is an ordinary character, so the first '>' ends
    // these two tags at 6 and 9. In the third, a later equals sign lets a quote count again.
    EXPECT_EQ(ScanXmlNode(L"<a 'b>", 0).length, 6);
    EXPECT_EQ(ScanXmlNode(L"<a b=x'c>", 0).length, 9);
    EXPECT_EQ(ScanXmlNode(L"<a b=x c=\"d>e\">", 0).length, 15);
    XmlNode node = ScanXmlNode(L"<abc\nd='1'>", 0);
    EXPECT_EQ(node.nameStart, 1);
    EXPECT_EQ(node.nameLength, 3);
}

struct ParseCase {
    const wchar_t* text;
    bool wellFormed;
    const wchar_t* result;
};

TEST(XmlParse, ResultsOfWellAndIllFormedTexts)
{
    // In an unended entry, offset2 is where the missing end tag was noticed: 7 is one past the '<'
    // of the end tag at 6, and at the end of the text it is the text length, 3 for a lone start
    // tag. Inner elements are reported before outer ones, and names compare by case, so a does not
    // close A.
    const ParseCase cases[] = {
        { L"", false, L"<no_root_element/>" },
        { L"  just text ", false, L"<no_root_element/>" },
        { L"<a/>", true, L"" },
        { L"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a>\r\n<!-- c -->text<a>x<![CDATA[<b>]]></a>tail<?pi?><!--e-->", true,
            L"" },
        { L"<a/><b/>", false, L"<root_has_sibling/>" },
        { L"<a></a><b></b>", false, L"<root_has_sibling/>" },
        { L"<a></b></a>", false, L"<lone_end_tag tagname=\"b\" offset=\"3\"/>" },
        { L"<a><b></a>", false, L"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>" },
        { L"<a><b><c></a>", false,
            L"<unended_start_tag tagname=\"c\" offset=\"6\" offset2=\"10\"/>"
            L"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"10\"/>" },
        { L"<a>", false, L"<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"3\"/>" },
        { L"<A></a>", false,
            L"<lone_end_tag tagname=\"a\" offset=\"3\"/><unended_start_tag tagname=\"A\" offset=\"0\" "
            L"offset2=\"7\"/>" },
        { L"<a><1></a>", false, L"<first_tag_syntax offset=\"3\"/>" },
        { L"<a><b x='1></a>", false,
            L"<unterminated_tag_syntax type=\"start_tag\" offset=\"3\"/>"
            L"<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"15\"/>" },
        { L"<a>\r\n<!- x -->\r\n</a>", false, L"<comment_tag_syntax offset=\"5\"/>" },
    };
    // Text outside the root does not spoil the result. After a syntax error the root can still be
    // closed by its end tag, but an unterminated tag swallows the rest of the text, so the root is
    // reported as unended too.
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(doc.SetText(c.text), c.wellFormed) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(doc.GetResult(), CString(c.result)) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(XmlParse, RecordsHoldPositionsLengthsAndLinks)
{
    const wchar_t* text = L"<r a='1'>\r\n<c/>\r\n<d>x</d>\r\n</r>";
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(text));
    // Record 0 is the document: it spans all 31 characters, and its first child is the first
    // top-level element.
    const XmlElementRecord* root = doc.GetElementRecord(0);
    EXPECT_EQ(root->length, 31);
    EXPECT_EQ(root->firstChild, 1);
    const XmlElementRecord* r = doc.GetElementRecord(1);
    EXPECT_EQ(r->start, 0);
    EXPECT_EQ(r->length, 31);
    EXPECT_EQ(r->StartTagLength(), 9);
    EXPECT_EQ(r->EndTagLength(), 4);
    EXPECT_EQ(r->Level(), 0);
    EXPECT_EQ(r->firstChild, 2);
    EXPECT_TRUE(r->HasFlag(XmlElementRecord::FirstChild));
    const XmlElementRecord* c = doc.GetElementRecord(2);
    // The start tag takes 9 characters and the line break 2, so c starts at 11; 4 more and another
    // line break put d at 17.
    EXPECT_EQ(c->start, 11);
    EXPECT_EQ(c->length, 4);
    EXPECT_EQ(c->EndTagLength(), 0);
    EXPECT_EQ(c->Level(), 1);
    EXPECT_EQ(c->parent, 1);
    EXPECT_EQ(c->nextSibling, 3);
    // This link reaches the last child in one step, but since it is not zero here, the FirstChild
    // flag is what marks the start of the chain.
    EXPECT_EQ(c->previousSibling, 3) << "the first child points at the last";
    const XmlElementRecord* d = doc.GetElementRecord(3);
    EXPECT_EQ(d->start, 17);
    EXPECT_EQ(d->length, 8);
    EXPECT_EQ(d->StartTagLength(), 3);
    EXPECT_EQ(d->EndTagLength(), 4);
    EXPECT_EQ(d->previousSibling, 2);
    EXPECT_FALSE(d->HasFlag(XmlElementRecord::FirstChild));
    EXPECT_EQ(doc.GetElementRecord(4), nullptr);
}

TEST(XmlParse, UnendedElementKeepsItsStartTagAndItsChildrenMoveUp)
{
    XmlDocument doc;
    // The element b is still open when the end tag of a arrives, so it shrinks to its 3-character
    // start tag and gives c and d to a, where they follow it as siblings.
    EXPECT_FALSE(doc.SetText(L"<a><b><c/><d></d></a>"));
    const XmlElementRecord* a = doc.GetElementRecord(1);
    const XmlElementRecord* b = doc.GetElementRecord(2);
    EXPECT_EQ(a->length, 21) << "a still ends after its end tag";
    EXPECT_FALSE(a->HasFlag(XmlElementRecord::IllContent));
    EXPECT_TRUE(b->HasFlag(XmlElementRecord::Unended));
    EXPECT_FALSE(b->HasFlag(XmlElementRecord::IllContent));
    EXPECT_EQ(b->length, 3);
    EXPECT_EQ(b->EndTagLength(), 0);
    EXPECT_EQ(b->firstChild, 0);
    EXPECT_EQ(b->nextSibling, 3);
    for (int child : { 3, 4 }) {
        EXPECT_EQ(doc.GetElementRecord(child)->parent, 1);
        EXPECT_EQ(doc.GetElementRecord(child)->Level(), 1);
        EXPECT_FALSE(doc.GetElementRecord(child)->HasFlag(XmlElementRecord::FirstChild));
    }
    EXPECT_EQ(doc.GetElementRecord(3)->nextSibling, 4);
    EXPECT_EQ(a->firstChild, 2);
    EXPECT_EQ(doc.GetElementRecord(2)->previousSibling, 4);
    EXPECT_TRUE(doc.GetElementRecord(0)->HasFlag(XmlElementRecord::IllFormed));
}

TEST(XmlParse, DescendantsOfMovedChildrenTakeTheirNewLevels)
{
    struct Case {
        const wchar_t* text;
        std::vector<int> levels;
    };
    // In the second text r and a stay open to the end, so b climbs from level 2 to 0 and takes c
    // from 3 to 1 and d from 4 to 2. In the third, x moves up twice, once for v and once for u,
    // and ends at 2 instead of 4.
    const Case cases[] = {
        { L"<r><a><b><c/></b></r>", { 0, 1, 1, 2 } },
        { L"<r><a><b><c><d/></c></b>", { 0, 0, 0, 1, 2 } },
        { L"<r><u><s><v><x><y/></x></s></r>", { 0, 1, 1, 2, 2, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        XmlDocument doc;
        EXPECT_FALSE(doc.SetText(c.text));
        std::vector<int> levels;
        for (int element = 1; const XmlElementRecord* record = doc.GetElementRecord(element); ++element) {
            levels.push_back(record->Level());
            int parentLevel = record->parent ? doc.GetElementRecord(record->parent)->Level() : -1;
            EXPECT_EQ(record->Level(), parentLevel + 1) << "element " << element;
        }
        EXPECT_EQ(levels, c.levels);
    }
}

TEST(XmlParse, IllContentMovesFromAnUnendedElementToItsParent)
{
    XmlDocument doc;
    // The stray end tag first marks b, the innermost open element. When b turns out to be unended,
    // its content belongs to a, so the mark goes with it.
    EXPECT_FALSE(doc.SetText(L"<a><b></x></a>"));
    EXPECT_TRUE(doc.GetElementRecord(1)->HasFlag(XmlElementRecord::IllContent));
    EXPECT_FALSE(doc.GetElementRecord(2)->HasFlag(XmlElementRecord::IllContent));
}

TEST(XmlParse, LoneEndTagMarksItsParentAndIsOtherwiseIgnored)
{
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(L"<a><b></x></b></a>"));
    EXPECT_TRUE(doc.GetElementRecord(2)->HasFlag(XmlElementRecord::IllContent));
    EXPECT_FALSE(doc.GetElementRecord(1)->HasFlag(XmlElementRecord::IllContent));
    // The element b ends normally and keeps its mark, and its length spans the stray tag: 3 + 4 +
    // 4.
    EXPECT_EQ(doc.GetElementRecord(2)->length, 11);
}

TEST(XmlParse, DeepNestingGrowsTheStackAndTheIndexAcrossSegments)
{
    std::wstring text;
    constexpr int depth = 70000;
    for (int i = 0; i < depth; ++i)
        text += L"<e>";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(text.c_str()));
    // Each tag has 3 characters, so offset 196608 is the 65537th start tag. Records up to 65536
    // exist, and the refused tag gets none.
    EXPECT_NE(doc.GetResult().Find(L"<record_limit type=\"level\" offset=\"196608\"/>"), -1);
    EXPECT_EQ(doc.GetElementRecord(65536)->Level(), 0) << "moved up under the document";
    EXPECT_EQ(doc.GetElementRecord(65537), nullptr);
}

TEST(XmlParse, OverlongTagsExceedTheRecordAndFailTheParse)
{
    std::wstring longEnd = L"<a></a" + std::wstring(1100, L' ') + L">";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(longEnd.c_str()));
    EXPECT_NE(doc.GetResult().Find(L"<record_limit type=\"end_tag\" offset=\"3\"/>"), -1);

    std::wstring longStart = L"<a b='" + std::wstring(XmlElementRecord::MaxStartTagLength, L'x') + L"'></a>";
    EXPECT_FALSE(doc.SetText(longStart.c_str()));
    EXPECT_NE(doc.GetResult().Find(L"<record_limit type=\"start_tag\" offset=\"0\"/>"), -1);

    // The markup around the value takes 8 characters, six before and two after, so this tag has
    // exactly the longest length allowed, while the one above was 8 over.
    std::wstring fits = L"<a b='" + std::wstring(XmlElementRecord::MaxStartTagLength - 8, L'x') + L"'></a>";
    EXPECT_TRUE(doc.SetText(fits.c_str()));
    EXPECT_EQ(doc.GetElementRecord(1)->StartTagLength(), static_cast<int>(XmlElementRecord::MaxStartTagLength));
}

TEST(XmlParse, ResultTextStopsGrowingPastItsLimit)
{
    std::wstring text = L"<a>";
    for (int i = 0; i < 200; ++i)
        text += L"</x>";
    text += L"</a>";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(text.c_str()));
    EXPECT_GT(doc.GetResult().GetLength(), XmlResultText::MaxLength);
    // An entry here has 38 to 40 characters and may cross the limit, so 60 leaves room for that
    // one entry.
    EXPECT_LT(doc.GetResult().GetLength(), XmlResultText::MaxLength + 60);
}

TEST(XmlParse, SetTextWithoutTextEmptiesTheDocument)
{
    XmlDocument doc;
    EXPECT_TRUE(doc.SetText(L"<a/>"));
    // The object held an element before, so its old text and records must go too, not just the
    // result.
    EXPECT_FALSE(doc.SetText());
    EXPECT_TRUE(doc.GetText().IsEmpty());
    EXPECT_EQ(doc.GetResult(), CString(L"<no_root_element/>"));
    EXPECT_EQ(doc.GetElementRecord(1), nullptr);
    EXPECT_FALSE(doc.FindElement(L"a"));
}

}

namespace {

TEST(XmlParse, EndTagsThatCloseNothingCostNoWalkThroughADeepStack)
{
    std::wstring text;
    // This is one level below the limit of 65536, so the start tags are all accepted and the first
    // end tag sits at 3 * 65535 = 196605.
    for (int i = 0; i < 65535; ++i)
        text += L"<a>";
    // Searching 65535 open elements for each of 200000 end tags would take about 13 billion steps,
    // so an end tag with no open match has to be recognised without that walk.
    for (int i = 0; i < 200000; ++i)
        text += L"</b>";
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(text.c_str()));
    // Forty characters reach exactly to the last digit of the first offset; the entries behind it
    // are left out of the comparison.
    EXPECT_EQ(doc.GetResult().Left(40), CString(L"<lone_end_tag tagname=\"b\" offset=\"196605\"/>").Left(40));
}

}
