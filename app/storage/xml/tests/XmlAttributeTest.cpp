/*
 * Checks how attributes are read from and written into a start tag held by XmlDocument, along with
 * the entity table used for references. Reading goes from SetText through FindElement to
 * GetAttribute, which scans the tag and resolves references once. Writing goes through
 * SetAttribute, which escapes the value and changes the tag inside the document text. Several
 * tests walk a table of inputs and expected strings and print the input when a row fails.
 */
#include "app/storage/xml/XmlDocument.h"
#include "app/storage/xml/XmlEntities.h"

#include "app/storage/xml/tests/XmlTestPrinters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The results of SetText and FindElement are not looked at. If either fails, no element is current
// and the answer is an empty string, the same as for a missing or valueless attribute.
CString AttributeOf(const wchar_t* element, const wchar_t* name)
{
    XmlDocument doc;
    doc.SetText(element);
    doc.FindElement();
    return doc.GetAttribute(name);
}

struct AttributeCase {
    const wchar_t* element;
    const wchar_t* name;
    const wchar_t* value;
};

TEST(XmlAttribute, ScansTokensOfTheStartTag)
{
    // An unquoted value runs to white space or '>', so in <a b=1/> it takes the slash and reads
    // "1/". Names match by exact case and as whole tokens: the element's own name is no attribute,
    // and bb does not answer for b. A slash straight after the element name hides what follows it.
    const AttributeCase cases[] = {
        { L"<a b=\"1\"/>", L"b", L"1" },
        { L"<a b='1'/>", L"b", L"1" },
        { L"<a b=1/>", L"b", L"1/" },
        { L"<a b=1 c=2>x</a>", L"c", L"2" },
        { L"<a b = \"1\" />", L"b", L"1" },
        { L"<a\r\n\tb='x y'\r\n/>", L"b", L"x y" },
        { L"<a b c='2'/>", L"b", L"" },
        { L"<a b c='2'/>", L"c", L"2" },
        { L"<a B='1'/>", L"b", L"" },
        { L"<a b='1'/>", L"a", L"" },
        { L"<a b='>'>x</a>", L"b", L">" },
        { L"<a b=\"it's\"/>", L"b", L"it's" },
        { L"<a/ b='1'>x</a>", L"b", L"" },
        { L"<a b='1'/>", L"x", L"" },
        { L"<a bb='1' b='2'/>", L"b", L"2" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributeOf(c.element, c.name), CString(c.value)) << testing::PrintToString(std::wstring(c.element));
}

TEST(XmlAttribute, UnescapesReferencesOneLevelOnly)
{
    // The result of a replacement is not scanned again, so &amp;lt; stops at &lt;. A reference
    // that cannot be resolved stays as written, and scanning goes on after it: "&a &amp;" still
    // yields "&a &". Eight digits are accepted (&#00000065; is A), nine are not.
    const AttributeCase cases[] = {
        { L"<a v='&amp;lt;'/>", L"v", L"&lt;" },
        { L"<a v='&#65;'/>", L"v", L"A" },
        { L"<a v='&#x41;&#X42;&#x4a;'/>", L"v", L"ABJ" },
        { L"<a v='&#x1F600;'/>", L"v", L"\U0001F600" },
        { L"<a v='&#128512;'/>", L"v", L"\U0001F600" },
        { L"<a v='&lt;&gt;&quot;&apos;&amp;'/>", L"v", L"<>\"'&" },
        { L"<a v='&AMP;&Lt;'/>", L"v", L"&<" },
        { L"<a v='&nosuch;'/>", L"v", L"&nosuch;" },
        { L"<a v='&#0;'/>", L"v", L"&#0;" },
        { L"<a v='&#;&#x;'/>", L"v", L"&#;&#x;" },
        { L"<a v='&#6x;'/>", L"v", L"&#6x;" },
        { L"<a v='&#x110000;'/>", L"v", L"&#x110000;" },
        { L"<a v='&amp'/>", L"v", L"&amp" },
        { L"<a v='&thetasym;'/>", L"v", L"\u03d1" },
        { L"<a v='&#00000065;'/>", L"v", L"A" },
        { L"<a v='&#000000065;'/>", L"v", L"&#000000065;" },
        { L"<a v='&\u00e9;&amp;'/>", L"v", L"&\u00e9;&" },
        { L"<a v='a &amp; b &amp;'/>", L"v", L"a & b &" },
        { L"<a v='&a &amp;'/>", L"v", L"&a &" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributeOf(c.element, c.name), CString(c.value)) << testing::PrintToString(std::wstring(c.element));
}

struct EntityCase {
    const wchar_t* name;
    char32_t codePoint;
};

TEST(XmlAttribute, EntityCaseRules)
{
    // A pair's name written all in lower case gives the small letter, any other spelling the capital.
    const EntityCase cases[] = {
        { L"oslash", 0xF8 },
        { L"Oslash", 0xD8 },
        { L"OSLASH", 0xD8 },
        { L"oSlash", 0xD8 },
        { L"eth", 0xF0 },
        { L"ETH", 0xD0 },
        { L"Eth", 0xD0 },
        { L"rarr", 0x2192 },
        { L"rArr", 0x21D2 },
        { L"RARR", 0x21D2 },
        { L"prime", 0x2032 },
        { L"Prime", 0x2033 },
        { L"sigma", 0x3C3 },
        { L"Sigma", 0x3A3 },
        { L"sigmaf", 0x3C2 },
        { L"SIGMAF", 0x3C2 },
        { L"yuml", 0xFF },
        { L"Yuml", 0x178 },
        { L"copy", 0xA9 },
        { L"COPY", 0xA9 },
        { L"Nbsp", 0xA0 },
        { L"euro", 0x20AC },
        { L"apos", 0x27 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindXmlEntity(c.name), std::optional<char32_t>(c.codePoint))
            << testing::PrintToString(std::wstring(c.name));
        // The same name goes through an attribute value too, so the table lookup and the
        // unescaping must agree on the character.
        std::wstring element = std::wstring(L"<a v='&") + c.name + L";'/>";
        // One wchar_t is enough here because the highest code point in the rows is 0x21D2.
        EXPECT_EQ(
            AttributeOf(element.c_str(), L"v"), CString(std::wstring(1, static_cast<wchar_t>(c.codePoint)).c_str()));
    }
    EXPECT_EQ(FindXmlEntity(L"nosuch"), std::nullopt);
    EXPECT_EQ(FindXmlEntity(L""), std::nullopt);
}

TEST(XmlAttribute, EntityTableHoldsHtmlPlusApos)
{
    auto table = XmlEntityTable();
    EXPECT_EQ(table.size(), 253u);
    std::set<std::wstring> lower;
    // Every entry must find itself under its own spelling, which fails if the case rules send one
    // name of a pair to the other's character.
    for (const auto& entity : table) {
        std::wstring name(entity.name);
        for (auto& ch : name)
            ch = static_cast<wchar_t>(std::towlower(ch));
        lower.insert(name);
        EXPECT_EQ(FindXmlEntity(entity.name), std::optional<char32_t>(entity.codePoint))
            << testing::PrintToString(name);
    }
    // A pair such as oslash and Oslash folds to one lower-case name, so the set ends 64 short of
    // the table: 253 entries leave 189 distinct names.
    EXPECT_EQ(table.size() - lower.size(), 64u) << "names that exist in two cases";
}

TEST(XmlAttribute, EscapingOfTextAndAttributeValues)
{
    // Text keeps both kinds of quote as they are. An attribute value has both escaped, so it can
    // stand between either kind.
    EXPECT_EQ(EscapeXmlText(L"a<b>&'\"c"), CString(L"a&lt;b&gt;&amp;'\"c"));
    EXPECT_EQ(EscapeXmlAttribute(L"a<b>&'\"c"), CString(L"a&lt;b&gt;&amp;&apos;&quot;c"));
}

// Here before and after are the whole document text, not just the tag.
struct SetCase {
    const wchar_t* before;
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* after;
};

TEST(XmlAttribute, SetAttributeReplacesOrAppends)
{
    // A replaced value comes out in double quotes whatever it had before, and a bare name gains a
    // value. A new attribute goes behind the existing ones, ahead of any blank before the slash:
    // <i /> becomes <i a="1" />.
    const SetCase cases[] = {
        { L"<i/>", L"a", L"1", L"<i a=\"1\"/>" },
        { L"<i />", L"a", L"1", L"<i a=\"1\" />" },
        { L"<i>x</i>", L"a", L"1", L"<i a=\"1\">x</i>" },
        { L"<i a='old'/>", L"a", L"new", L"<i a=\"new\"/>" },
        { L"<i a=old b='2'/>", L"a", L"new", L"<i a=\"new\" b='2'/>" },
        { L"<i a b='2'/>", L"a", L"1", L"<i a=\"1\" b='2'/>" },
        { L"<i b='2'/>", L"a", L"1", L"<i b='2' a=\"1\"/>" },
        { L"<i/>", L"a", L"say \"hi\" & <go>", L"<i a=\"say &quot;hi&quot; &amp; &lt;go&gt;\"/>" },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.SetText(c.before));
        ASSERT_TRUE(doc.FindElement());
        ASSERT_TRUE(doc.SetAttribute(doc.GetMainPosition(), c.name, c.value));
        EXPECT_EQ(doc.GetText(), CString(c.after)) << testing::PrintToString(std::wstring(c.before));
        // Reading the value back shows that unescaping undoes the escaping, as in the row with
        // quotes, & and <.
        EXPECT_EQ(doc.GetAttribute(c.name), CString(c.value));
    }
}

TEST(XmlAttribute, NoCurrentElementGivesNothing)
{
    XmlDocument doc;
    // Parsing alone selects nothing. Both forms of GetAttribute, and SetAttribute with an index,
    // refuse until FindElement has made an element current.
    ASSERT_TRUE(doc.SetText(L"<a b='1'><c/></a>"));
    EXPECT_EQ(doc.GetAttribute(L"b"), CString());
    EXPECT_EQ(doc.GetAttribute(1, L"b"), CString()) << "the node type is not an element yet";
    EXPECT_FALSE(doc.SetAttribute(1, L"b", L"2"));
    ASSERT_TRUE(doc.FindElement(L"a"));
    EXPECT_EQ(doc.GetAttribute(1, L"b"), CString(L"1"));
    // Index 0 is not an element, and 99 and -1 lie outside the index; reads give an empty string
    // and writes return false.
    EXPECT_EQ(doc.GetAttribute(0, L"b"), CString());
    EXPECT_EQ(doc.GetAttribute(99, L"b"), CString());
    EXPECT_EQ(doc.GetAttribute(-1, L"b"), CString());
    EXPECT_FALSE(doc.SetAttribute(0, L"b", L"2"));
    EXPECT_FALSE(doc.SetAttribute(99, L"b", L"2"));
    EXPECT_FALSE(doc.SetAttribute(1, L"", L"2"));
    ASSERT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.GetAttribute(1, L"b"), CString()) << "entering without a child leaves no element current";
}

}
