/*
 * Edits documents through XmlDocument and checks both the resulting text and the element index
 * kept beside it. A typical run is SetText, FindElement to choose a main element, EnterElement to
 * go inside it, then AddElement, which makes the new element the main one so that SetAttribute can
 * follow. After edits, ExpectIndexMatchesReparse parses the text afresh and compares the two
 * layouts. Later tests cover edits that must be refused and must leave text and index unchanged.
 */
#include "app/storage/xml/XmlDocument.h"
#include "app/storage/xml/tests/XmlTestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// It has no root element, so SetText returns false for it, yet the document keeps the text and can
// be built on with AddElement.
constexpr const wchar_t* Declaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Each element's place, lengths and level and its parent's place, in document order.
using Layout = std::vector<std::tuple<int, int, int, int, int, int>>;

// Elements added by an edit can have other index numbers than a fresh parse gives them. The parent
// is therefore named by its start offset instead of its number, and the rows are sorted, which
// puts them in order of start.
Layout LayoutOf(const XmlDocument& doc)
{
    Layout layout;
    // Record 0 stands for the document and is skipped; the walk ends at the first number without a
    // record. An element whose parent is 0 gets -1 as its parent's place.
    for (int element = 1; const XmlElementRecord* record = doc.GetElementRecord(element); ++element) {
        int parentStart = record->parent ? doc.GetElementRecord(record->parent)->start : -1;
        layout.emplace_back(record->start, record->length, record->StartTagLength(), record->EndTagLength(),
            record->Level(), parentStart);
    }
    std::sort(layout.begin(), layout.end());
    return layout;
}

// An edited index must be the index that a fresh parse of the edited text builds.
void ExpectIndexMatchesReparse(const XmlDocument& doc)
{
    XmlDocument fresh;
    EXPECT_TRUE(fresh.SetText(doc.GetText())) << fresh.GetResult().GetString();
    EXPECT_EQ(LayoutOf(doc), LayoutOf(fresh));
    // The document's own record must span the whole text, so each edit has to adjust its length
    // too.
    EXPECT_EQ(doc.GetElementRecord(0)->length, doc.GetText().GetLength());
}

TEST(XmlEdit, BuildsADocumentAsTheProgramDoes)
{
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(Declaration));
    ASSERT_TRUE(doc.AddElement(L"r"));
    // Entering makes the next AddElement create a child of the main element. Without it the new
    // element would become a sibling.
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"c"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AddElement(L"i"));
    // The tag grows after r and c have been opened around it, so the lengths of both, and of the
    // document record, have to grow with it.
    ASSERT_TRUE(doc.SetAttribute(doc.GetMainPosition(), L"a", L"1"));
    EXPECT_EQ(doc.GetText(), CString(Declaration) + L"<r>\r\n<c>\r\n<i a=\"1\"/>\r\n</c>\r\n</r>\r\n");
    ExpectIndexMatchesReparse(doc);
}

TEST(XmlEdit, SiblingsFollowTheMainElementInOrder)
{
    XmlDocument doc;
    doc.SetText(Declaration);
    ASSERT_TRUE(doc.AddElement(L"profiles"));
    ASSERT_TRUE(doc.EnterElement());
    for (const wchar_t* value : { L"1", L"2", L"3" }) {
        ASSERT_TRUE(doc.AddElement(L"profile"));
        ASSERT_TRUE(doc.SetAttribute(doc.GetMainPosition(), L"id", value));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.AddElement(L"key"));
        ASSERT_TRUE(doc.SetAttribute(doc.GetMainPosition(), L"name", L"a&b"));
        ASSERT_TRUE(doc.AddElement(L"key", L"<text>"));
        // Leaving makes the profile the main element again, so the next one is placed behind it
        // and not among its keys.
        ASSERT_TRUE(doc.LeaveElement());
    }
    EXPECT_EQ(doc.GetText(),
        CString(Declaration)
            + L"<profiles>\r\n"
              L"<profile id=\"1\">\r\n<key name=\"a&amp;b\"/>\r\n<key>&lt;text&gt;</key>\r\n</profile>\r\n"
              L"<profile id=\"2\">\r\n<key name=\"a&amp;b\"/>\r\n<key>&lt;text&gt;</key>\r\n</profile>\r\n"
              L"<profile id=\"3\">\r\n<key name=\"a&amp;b\"/>\r\n<key>&lt;text&gt;</key>\r\n</profile>\r\n"
              L"</profiles>\r\n");
    ExpectIndexMatchesReparse(doc);

    XmlDocument read;
    ASSERT_TRUE(read.SetText(doc.GetText()));
    ASSERT_TRUE(read.FindElement(L"profiles"));
    ASSERT_TRUE(read.EnterElement());
    int profiles = 0;
    // Each FindElement continues after the main element, which is why the loop ends after the
    // third profile and why every pass must leave the one it entered.
    while (read.FindElement(L"profile")) {
        ++profiles;
        EXPECT_EQ(read.GetAttribute(L"id"), CString(std::to_wstring(profiles).c_str()));
        ASSERT_TRUE(read.EnterElement());
        ASSERT_TRUE(read.FindElement(L"key"));
        EXPECT_EQ(read.GetAttribute(L"name"), CString(L"a&b"));
        ASSERT_TRUE(read.LeaveElement());
    }
    EXPECT_EQ(profiles, 3);
}

TEST(XmlEdit, InsertsBetweenExistingSiblingsAndShiftsTheRest)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(L"<r>\r\n  <a/>\r\n  <c x='1'>t</c>\r\n</r>\r\n"));
    ASSERT_TRUE(doc.FindElement(L"r"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"a"));
    // The new element goes directly in front of c, so it takes over the two blanks that indented
    // c, and c starts at the beginning of the next line.
    ASSERT_TRUE(doc.AddElement(L"b"));
    EXPECT_EQ(doc.GetText(), CString(L"<r>\r\n  <a/>\r\n  <b/>\r\n<c x='1'>t</c>\r\n</r>\r\n"));
    ExpectIndexMatchesReparse(doc);
    ASSERT_TRUE(doc.FindElement(L"c"));
    // The read goes through c's stored offset, which must have moved by the length of the inserted
    // text.
    EXPECT_EQ(doc.GetAttribute(L"x"), CString(L"1"));
    ASSERT_TRUE(doc.SetAttribute(doc.GetMainPosition(), L"x", L"longer value"));
    ExpectIndexMatchesReparse(doc);
    // With this flag d stands right behind </c>, and the line break that was there now follows d.
    ASSERT_TRUE(doc.AddElement(L"d", nullptr, XmlDocument::AddNoLineBreaks));
    EXPECT_EQ(doc.GetText(), CString(L"<r>\r\n  <a/>\r\n  <b/>\r\n<c x=\"longer value\">t</c><d/>\r\n</r>\r\n"));
    ExpectIndexMatchesReparse(doc);
}

TEST(XmlEdit, OpensAnEmptyParentForItsFirstChild)
{
    struct Case {
        int flags;
        const wchar_t* text;
    };
    // The empty tag <p a="1"/> has to become a start tag and an end tag around the child. By
    // default a line break follows the new start tag and the child; with the flag neither is
    // written.
    const Case cases[] = {
        { 0, L"<r>\r\n<p a=\"1\">\r\n<c/>\r\n</p>\r\n</r>" },
        { XmlDocument::AddNoLineBreaks, L"<r>\r\n<p a=\"1\"><c/></p>\r\n</r>" },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.SetText(L"<r>\r\n<p a=\"1\"/>\r\n</r>"));
        ASSERT_TRUE(doc.FindElement(L"r"));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.FindElement(L"p"));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.AddElement(L"c", nullptr, c.flags));
        EXPECT_EQ(doc.GetText(), CString(c.text));
        ExpectIndexMatchesReparse(doc);
        ASSERT_TRUE(doc.LeaveElement());
        // Turning the empty tag into an open one must keep its attributes readable.
        EXPECT_EQ(doc.GetAttribute(L"a"), CString(L"1"));
    }
}

TEST(XmlEdit, AppendsAsLastChildBeforeTheEndTag)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(L"<r><a/></r>"));
    ASSERT_TRUE(doc.FindElement(L"r"));
    ASSERT_TRUE(doc.EnterElement());
    // No child is current after entering, so the element goes behind the last child. A line break
    // is written after it but none before it.
    ASSERT_TRUE(doc.AddElement(L"z", L"1 < 2"));
    EXPECT_EQ(doc.GetText(), CString(L"<r><a/><z>1 &lt; 2</z>\r\n</r>"));
    ExpectIndexMatchesReparse(doc);
    int added = doc.GetMainPosition();
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetMainPosition(), added) << "leaving and entering returns to the added element";
    // The search goes forward from the added element, and a lies before it.
    EXPECT_FALSE(doc.FindElement(L"a"));
    // Element 2 is a. The previousSibling links run in a ring, so the last child can be reached
    // from the first and an append must update both ends.
    EXPECT_EQ(doc.GetElementRecord(added)->previousSibling, 2);
    EXPECT_EQ(doc.GetElementRecord(2)->previousSibling, added) << "the first child points at the new last";
}

TEST(XmlEdit, ManyElementsGrowTheIndex)
{
    XmlDocument doc;
    doc.SetText(Declaration);
    ASSERT_TRUE(doc.AddElement(L"macros"));
    ASSERT_TRUE(doc.EnterElement());
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(doc.AddElement(L"event"));
        // Every attribute is set while its element is the last one in the text, so root and
        // document lengths change twice per round.
        ASSERT_TRUE(doc.SetAttribute(doc.GetMainPosition(), L"n", std::to_wstring(i).c_str()));
    }
    ExpectIndexMatchesReparse(doc);
}

// A start tag whose name holds an open quote: the attribute reader sees a quoted value that
// runs to the tag's end, so nothing can be placed after it.
TEST(XmlEdit, SetAttributeNeverWritesPastTheStartTag)
{
    struct Case {
        const wchar_t* text;
        bool set;
    };
    // In the fourth row a later quote inside the tag closes the value that the name opened, so
    // there is room for x. The first three have no such quote, and the call must return false with
    // the text untouched.
    const Case cases[] = {
        { L"<a=\"b>text</a=\"b>", false },
        { L"<a='b>text</a='b>", false },
        { L"<a=\"b/>", false },
        { L"<a=\"b c=\"d\">text</a=\"b>", true },
        { L"<a b=\"1\">text</a>", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        XmlDocument doc;
        ASSERT_TRUE(doc.SetText(c.text)) << doc.GetResult().GetString();
        ASSERT_TRUE(doc.FindElement());
        EXPECT_EQ(doc.SetAttribute(doc.GetMainPosition(), L"x", L"1"), c.set);
        if (c.set)
            EXPECT_EQ(doc.GetAttribute(L"x"), CString(L"1"));
        else
            EXPECT_EQ(doc.GetText(), CString(c.text));
        ExpectIndexMatchesReparse(doc);
    }
}

TEST(XmlEdit, AddElementRefusesWhatTheRecordCannotHold)
{
    // An end tag is the name plus three characters, "</" and ">". The longest name therefore gives
    // exactly MaxEndTagLength, and one more character goes over it.
    const std::wstring longest(XmlElementRecord::MaxEndTagLength - 3, L'n');
    const std::wstring tooLong = longest + L"n";
    struct Case {
        std::wstring name;
        const wchar_t* text;
        bool added;
    };
    // An empty element writes no end tag, yet the longer name is refused there as well, because a
    // first child would need one.
    const Case cases[] = {
        { longest, nullptr, true },
        { longest, L"t", true },
        { tooLong, nullptr, false },
        { tooLong, L"t", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name.size() << (c.text ? " with text" : " empty"));
        XmlDocument doc;
        ASSERT_TRUE(doc.SetText(L"<r><a/></r>"));
        ASSERT_TRUE(doc.FindElement(L"r"));
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.FindElement(L"a"));
        int main = doc.GetMainPosition();
        EXPECT_EQ(doc.AddElement(c.name.c_str(), c.text), c.added);
        ExpectIndexMatchesReparse(doc);
        if (!c.added) {
            EXPECT_EQ(doc.GetText(), CString(L"<r><a/></r>"));
            // A refused add must not move the main position, so the caller can carry on from the
            // same element.
            EXPECT_EQ(doc.GetMainPosition(), main);
            continue;
        }
        // Its first child opens it, and its end tag must still fit.
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.AddElement(L"c"));
        ExpectIndexMatchesReparse(doc);
        // By now the parent is open, so this add takes the other path, placing a sibling after c.
        ASSERT_TRUE(doc.AddElement(L"d"));
        ExpectIndexMatchesReparse(doc);
    }

    // A read element whose name is too long for an end tag cannot be opened.
    XmlDocument read;
    // Parsing accepts this name because <name/> has no end tag to measure. The limit is met only
    // when a child would force one.
    const std::wstring text = L"<r><" + tooLong + L"/></r>";
    ASSERT_TRUE(read.SetText(text.c_str()));
    ASSERT_TRUE(read.FindElement(L"r"));
    ASSERT_TRUE(read.EnterElement());
    ASSERT_TRUE(read.FindElement(tooLong.c_str()));
    ASSERT_TRUE(read.EnterElement());
    EXPECT_FALSE(read.AddElement(L"c"));
    EXPECT_EQ(read.GetText(), CString(text.c_str()));
    ExpectIndexMatchesReparse(read);
}

TEST(XmlEdit, AddElementRefusesALevelBelowTheDeepest)
{
    // The root is at level 0, so a chain that reaches MaxLevel has MaxLevel + 1 elements.
    constexpr int depth = XmlElementRecord::MaxLevel + 1;
    std::wstring text;
    for (int i = 0; i < depth; ++i)
        text += L"<e>";
    for (int i = 0; i < depth; ++i)
        text += L"</e>";
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(text.c_str())) << doc.GetResult().GetString();
    ASSERT_TRUE(doc.FindElement(L"e"));
    // Each round enters the current element and selects its only child, ending at the deepest one
    // after depth - 1 steps.
    for (int level = 1; level < depth; ++level) {
        ASSERT_TRUE(doc.EnterElement());
        ASSERT_TRUE(doc.FindElement(L"e"));
    }
    int deepest = doc.GetMainPosition();
    ASSERT_EQ(doc.GetElementRecord(deepest)->Level(), static_cast<int>(XmlElementRecord::MaxLevel));

    ASSERT_TRUE(doc.EnterElement());
    EXPECT_FALSE(doc.AddElement(L"c"));
    EXPECT_FALSE(doc.AddElement(L"c", L"t"));
    EXPECT_EQ(doc.GetText(), CString(text.c_str()));
    // The parsed elements fill numbers 1 to depth, so a record at depth + 1 would mean that a
    // refused add had already taken a place in the index.
    EXPECT_EQ(doc.GetElementRecord(depth + 1), nullptr);

    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_TRUE(doc.AddElement(L"s", nullptr, XmlDocument::AddNoLineBreaks)) << "a sibling of the deepest fits";
    EXPECT_EQ(doc.GetElementRecord(doc.GetMainPosition())->Level(), static_cast<int>(XmlElementRecord::MaxLevel));
    ExpectIndexMatchesReparse(doc);
}

TEST(XmlEdit, RefusesWhatItCannotWorkOn)
{
    XmlDocument doc;
    // The parse reports failure because b has no end tag, but a and b are indexed all the same and
    // can be found and entered.
    EXPECT_FALSE(doc.SetText(L"<a><b></a>"));
    ASSERT_TRUE(doc.FindElement(L"a"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"b"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_FALSE(doc.AddElement(L"c")) << "an unended parent has no content to add to";
    EXPECT_FALSE(doc.AddElement(L""));
    EXPECT_FALSE(doc.AddElement(nullptr));
    EXPECT_EQ(doc.GetText(), CString(L"<a><b></a>"));
}

}
