/*
 * Checks the store's text format in both directions: a tree with awkward names must come back
 * equal after being written and parsed, and text that is cut, altered or malformed must give no
 * tree at all. SampleTree feeds the first two tests; the last builds its own text with a matching
 * zlib checksum, so that the line rules are tested apart from the checksum.
 */
#include "platform/registry/RegistryFile.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <zlib.h>

namespace {

using platform::registry::ParseTree;
using platform::registry::RegistryTree;
using platform::registry::SerializeTree;
using platform::registry::Value;

RegistryTree SampleTree()
{
    RegistryTree tree;
    bool created = false;
    auto& key = tree.Create(L"SOFTWARE\\Vextor Mouse 100%\\\u4e2d", created);
    // The text 20 as UTF-16LE with its NUL, six bytes.
    key.values[RegistryTree::Fold(L"LCID")] = Value { L"LCID", 1, { '2', 0, '0', 0, 0, 0 } };
    key.values[RegistryTree::Fold(L"")] = Value { L"", 3, {} };
    // Blank and tab in the name, and a line feed in the data, would break a line-based format that
    // did not encode them.
    key.values[RegistryTree::Fold(L"a b\tc")] = Value { L"a b\tc", 3, { 0x00, 0xFF, 0x0A, 0x20 } };
    tree.Create(L"Empty", created);
    return tree;
}

TEST(RegistryFileTest, RoundTripsKeysValuesAndOddNames)
{
    RegistryTree tree = SampleTree();
    auto parsed = ParseTree(SerializeTree(tree));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, tree);
    ASSERT_NE(parsed->Find(L"software/VEXTOR MOUSE 100%"), nullptr);
    // The lookup ignores case and separator, but the path keeps its first spelling.
    EXPECT_EQ(parsed->Find(L"software/VEXTOR MOUSE 100%")->path, L"SOFTWARE\\Vextor Mouse 100%");
}

TEST(RegistryFileTest, RefusesAnythingButAWholeIntactStore)
{
    const std::string good = SerializeTree(SampleTree());
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x01;
    std::string badTrailer = good;
    badTrailer.replace(good.rfind("E "), 2, "X ");

    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "header only", "vextor-registry 1\n" },
        { "cut in the middle", good.substr(0, good.size() / 2) },
        { "cut before the last newline", good.substr(0, good.size() - 1) },
        { "one bit changed", flipped },
        { "no trailer", good.substr(0, good.rfind("E ")) },
        { "bad trailer", badTrailer },
        { "other format", "[HKEY_CURRENT_USER]\n\"LCID\"=\"1033\"\n" },
        { "binary", std::string("\0\x01\xFF\n", 4) },
    };
    for (const auto& [name, text] : cases)
        EXPECT_FALSE(ParseTree(text)) << name;
}

TEST(RegistryFileTest, RefusesMalformedLinesEvenWithAMatchingChecksum)
{
    // In order: a value before any key, a type that is no number, half a byte, no hex digits, no
    // data field, a bad escape, an incomplete UTF-8 sequence, an unknown line letter.
    const char* bodies[] = {
        "V name 1 00\n",
        "K a\nV name x 00\n",
        "K a\nV name 1 0\n",
        "K a\nV name 1 zz\n",
        "K a\nV name 1\n",
        "K %zz\n",
        "K %C3\n",
        "Q a\n",
    };
    for (const char* body : bodies) {
        std::string text = std::string("vextor-registry 1\n") + body;
        // The checksum covers the header and the body, but not the trailer.
        uLong checksum = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), text.size());
        char trailer[32];
        std::snprintf(trailer, sizeof(trailer), "E %lx\n", checksum);
        EXPECT_FALSE(ParseTree(text + trailer)) << body;
    }
    // The counterpart that must parse: it shows that the trailer built here is right, so the
    // refusals above come from the lines.
    std::string valid = "vextor-registry 1\nK a\nV name 1 6100\n";
    uLong checksum = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(valid.data()), valid.size());
    char trailer[32];
    std::snprintf(trailer, sizeof(trailer), "E %lx\n", checksum);
    EXPECT_TRUE(ParseTree(valid + trailer));
}

}
