/*
 * Exercises TextLayout through real GDI fonts by checking relations between its answers rather
 * than exact pixel values. Carets, hit tests, line ranges and selection rectangles are compared
 * with one another, so the tests hold for whatever glyph widths the chosen font has. The fixture
 * makes a fresh font for each test and deletes it after the test body, when the layouts local to
 * that body are already gone.
 */
#include "platform/textserv/TextLayout.h"

#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

using platform::textserv::LayoutStyle;
using platform::textserv::TextLayout;
using platform::textserv::TextRange;

namespace {

HFONT MakeFont(int height)
{
    LOGFONTW font {};
    // A negative height asks GDI for the character height; a positive one would mean the cell
    // height, which includes internal leading.
    font.lfHeight = -height;
    font.lfWeight = 400;
    return CreateFontIndirectW(&font);
}

class TextLayoutTest : public ::testing::Test {
protected:
    void TearDown() override { DeleteObject(font); }
    HFONT font = MakeFont(16);
};

TEST_F(TextLayoutTest, CaretsGrowAlongTheLineAndHitTestBack)
{
    std::wstring text = L"Hello, world";
    TextLayout layout(font, text, {});
    EXPECT_EQ(layout.LineCount(), 1);
    int previous = -1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        RECT caret = layout.CaretRect(i);
        EXPECT_GT(caret.left, previous) << i;
        EXPECT_GT(caret.bottom, caret.top);
        previous = caret.left;
        // At the last index the clamp makes next equal to caret, so the probe falls on the caret
        // itself and must return text.size().
        RECT next = layout.CaretRect(std::min(i + 1, text.size()));
        // The middle of a character's left half lands before it.
        EXPECT_EQ(layout.IndexAt({ caret.left + (next.left - caret.left) / 4, caret.top + 2 }), i) << i;
    }
    EXPECT_EQ(layout.IndexAt({ -50, 5 }), 0u);
    EXPECT_EQ(layout.IndexAt({ 5000, 5 }), text.size());
    EXPECT_EQ(layout.Size().cx, layout.CaretRect(text.size()).left);
}

TEST_F(TextLayoutTest, WrapsMultiLineTextAtWords)
{
    LayoutStyle style;
    style.singleLine = false;
    style.wrapWidth = 60;
    std::wstring text = L"alpha beta gamma\r\ndelta";
    TextLayout layout(font, text, style);
    // The width of 60 has to force a break between all three words, giving three lines before the
    // hard break and one after it.
    ASSERT_GE(layout.LineCount(), 4);
    TextRange first = layout.LineRange(0);
    EXPECT_EQ(first.start, 0u);
    EXPECT_EQ(layout.LineOf(text.find(L"delta")), layout.LineCount() - 1);
    TextRange last = layout.LineRange(layout.LineCount() - 1);
    EXPECT_EQ(text.substr(last.start, last.Length()), L"delta");
    EXPECT_GT(layout.LineTop(1), layout.LineTop(0));
    EXPECT_GT(layout.LineHeight(0), 10);
    // A point right of a line that ends in a break lands before the break.
    std::size_t gammaLine = static_cast<std::size_t>(layout.LineOf(text.find(L"gamma")));
    std::size_t hit = layout.IndexAt({ 500, layout.LineTop(static_cast<int>(gammaLine)) + 2 });
    // The expected index is 16, just after "gamma", and not 18, where "delta" starts.
    EXPECT_EQ(hit, text.find(L"\r\n"));
}

TEST_F(TextLayoutTest, SelectionCoversOneSpanPerLine)
{
    LayoutStyle style;
    style.singleLine = false;
    std::wstring text = L"first\r\nsecond\r\nthird";
    TextLayout layout(font, text, style);
    EXPECT_TRUE(layout.SelectionRects({ 2, 2 }).empty());
    auto one = layout.SelectionRects({ 1, 3 });
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].left, layout.CaretRect(1).left);
    EXPECT_EQ(one[0].right, layout.CaretRect(3).left);
    // The range runs from 2 to 19 and takes in "rst", "second" and "thir", so the middle line is
    // covered from its left edge.
    auto three = layout.SelectionRects({ 2, text.size() - 1 });
    ASSERT_EQ(three.size(), 3u);
    EXPECT_LT(three[0].top, three[1].top);
    EXPECT_EQ(three[1].left, 0);
}

}
