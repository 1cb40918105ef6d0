/*
 * Pins down how XmlDocument's cursor moves. FindElement goes forward over the siblings after the
 * main position, EnterElement makes the main element the parent for the next searches, and
 * LeaveElement goes back up and remembers the child it left. The calls depend on each other's
 * order, so positions are checked after failed calls as well as successful ones. Two tables cover
 * which paths match and where a tag name ends.
 */
#include "app/storage/xml/XmlDocument.h"

#include "app/storage/xml/tests/XmlTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Records are numbered in document order: config 1, the first device 2, its modes 3 and 4,
// language 5, the second device 6.
constexpr const wchar_t* Devices = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   L"<config>\r\n"
                                   L"<device name=\"one\"><mode id=\"1\"/><mode id=\"2\"/></device>\r\n"
                                   L"<language id=\"9\"/>\r\n"
                                   L"<device name=\"two\"/>\r\n"
                                   L"</config>\r\n";

TEST(XmlNavigation, FindElementWalksForwardOverSiblings)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(Devices));
    EXPECT_FALSE(doc.FindElement(L"device")) << "the root element is the only top-level element";
    ASSERT_TRUE(doc.FindElement(L"config"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"device"));
    EXPECT_EQ(doc.GetAttribute(L"name"), CString(L"one"));
    ASSERT_TRUE(doc.FindElement(L"device"));
    EXPECT_EQ(doc.GetAttribute(L"name"), CString(L"two"));
    int main = doc.GetMainPosition();
    EXPECT_FALSE(doc.FindElement(L"device"));
    EXPECT_EQ(doc.GetMainPosition(), main) << "a failed search does not move";
    EXPECT_FALSE(doc.FindElement(L"language")) << "the search never looks back";
}

TEST(XmlNavigation, ChildrenAreReachedOnlyAfterEnterElement)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(Devices));
    ASSERT_TRUE(doc.FindElement(L"config"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"device"));
    // The search covers the siblings of the first device, not its children. The miss leaves that
    // device as main, which the EnterElement below relies on.
    EXPECT_FALSE(doc.FindElement(L"mode"));
    ASSERT_TRUE(doc.EnterElement());
    // Zero means before the first child, so the next search starts with the first mode.
    EXPECT_EQ(doc.GetMainPosition(), 0);
    ASSERT_TRUE(doc.FindElement(L"mode"));
    EXPECT_EQ(doc.GetAttribute(L"id"), CString(L"1"));
    ASSERT_TRUE(doc.FindElement(L"mode"));
    EXPECT_EQ(doc.GetAttribute(L"id"), CString(L"2"));

    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetAttribute(L"name"), CString(L"one"));
    // Leaving made the first device main again, so language, which follows it, is within reach.
    ASSERT_TRUE(doc.FindElement(L"language"));
    EXPECT_EQ(doc.GetAttribute(L"id"), CString(L"9"));
    ASSERT_TRUE(doc.LeaveElement());
    EXPECT_EQ(doc.GetParentPosition(), 0);
    EXPECT_EQ(doc.GetChildPosition(), 5) << "the child is the element left";
    EXPECT_FALSE(doc.LeaveElement()) << "nothing above the top level";
}

TEST(XmlNavigation, EnterAfterLeaveReturnsToTheChild)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(Devices));
    EXPECT_FALSE(doc.EnterElement()) << "no main element yet";
    ASSERT_TRUE(doc.FindElement(L"config"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"language"));
    ASSERT_TRUE(doc.LeaveElement());
    // Entering config again restores language as main instead of starting before the first child,
    // so the next search for device finds the second one.
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetAttribute(L"id"), CString(L"9"));
    ASSERT_TRUE(doc.FindElement(L"device"));
    EXPECT_EQ(doc.GetAttribute(L"name"), CString(L"two"));
}

struct PathCase {
    const wchar_t* path;
    bool found;
};

TEST(XmlNavigation, PathsMatchByTheirFirstNameOnly)
{
    // The part after the first name must be well formed but does not filter: no device is named
    // x], yet that path matches. A bracket inside quotes does not close the condition, and an open
    // quote fails the whole path.
    const PathCase cases[] = {
        { L"", true },
        { L"device", true },
        { L"device/mode", true },
        { L"device[2]", true },
        { L"device[@name]", true },
        { L"device[@name=two]", true },
        { L"device[@name='one']", true },
        { L"device[@name=\"x]\"]/mode[1]", true },
        { L"device/@name", true },
        { L"Device", false },
        { L"/device", false },
        { L"device/", false },
        { L"device//mode", false },
        { L"device[]", false },
        { L"device[x]", false },
        { L"device[1", false },
        { L"device[1][2]", false },
        { L"device[@]", false },
        { L"device[@name='x]", false },
        { L"device x", false },
        { L"device=x", false },
        { L"dev", false },
    };
    for (const auto& c : cases) {
        // A hit moves the main position, so each path needs a fresh document to start before the
        // first device.
        XmlDocument doc;
        ASSERT_TRUE(doc.SetText(Devices));
        ASSERT_TRUE(doc.FindElement(L"config"));
        ASSERT_TRUE(doc.EnterElement());
        EXPECT_EQ(doc.FindElement(c.path), c.found) << testing::PrintToString(std::wstring(c.path));
    }
}

struct NameEndCase {
    const wchar_t* text;
    const wchar_t* name;
    bool found;
};

TEST(XmlNavigation, TagNamesEndAtTheirTerminators)
{
    // A question mark ends the name, so the element written as a?x is found as a and not as a?x,
    // while dots, hyphens, colons and accented letters belong to the name.
    const NameEndCase cases[] = {
        { L"<a b='1'/>", L"a", true },
        { L"<a\tb='1'/>", L"a", true },
        { L"<a\r\n/>", L"a", true },
        { L"<a/>", L"a", true },
        { L"<a>x</a>", L"a", true },
        { L"<a?x/>", L"a", true },
        { L"<a!x/>", L"a", true },
        { L"<a;x/>", L"a", true },
        { L"<a\\x/>", L"a", true },
        { L"<a=x/>", L"a", true },
        { L"<a\"x/>", L"a", true },
        { L"<a'x/>", L"a", true },
        { L"<a?x/>", L"a?x", false },
        { L"<a.b/>", L"a.b", true },
        { L"<a-b:c/>", L"a-b:c", true },
        { L"<a.b/>", L"a", false },
        { L"<ab/>", L"a", false },
        { L"<\u00e9t\u00e9/>", L"\u00e9t\u00e9", true },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        doc.SetText(c.text);
        EXPECT_EQ(doc.FindElement(c.name), c.found) << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(XmlNavigation, IllFormedDocumentsStayNavigable)
{
    XmlDocument doc;
    EXPECT_FALSE(doc.SetText(L"<a><b><c/></a><d/>"));
    ASSERT_TRUE(doc.FindElement(L"a"));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(L"b"));
    // The element b has no end tag, so c moves up to a and becomes the sibling after b; no
    // EnterElement is needed between them.
    ASSERT_TRUE(doc.FindElement(L"c")) << "the unended element's child follows it";
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.FindElement(L"d"));
}

}
