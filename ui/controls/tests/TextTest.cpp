/*
 * Checks a text control by the pixels it leaves in the window. Titles are drawn in white, and the
 * tests measure the box around the light pixels to judge alignment, clipping, wrapping and missing
 * output. Changes to a shown control are followed by an update request and a paint before anything
 * is measured. Two further tests cover text laid out ahead of a paint and the control's refusal of
 * mouse input.
 */
#include "ui/controls/MText.h"
#include "ui/controls/tests/ControlTestSupport.h"

namespace {

using controltest::ControlWindowTest;
using DUI::MText;

class TextTest : public ControlWindowTest {
protected:
    // White is what Ink looks for, and the size of 14 is what the height limits in the tests rely
    // on.
    MText* AddText(CRect rect, const wchar_t* title)
    {
        auto* text = Add(new MText(&dialog, 30, rect, title, 1));
        text->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        text->SetFontWidth(14);
        return text;
    }
    // The box around the light pixels inside a rectangle of the window.
    CRect Ink(CRect area)
    {
        // Starts inside out, so the first light pixel sets all four sides. When there is none, the
        // right side stays at -1, which the test for empty output checks.
        CRect ink(10000, 10000, -1, -1);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                if ((Pixel(x, y) & 0xFF) < 0x80)
                    continue;
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                // One past the last light pixel, as in other rectangles, so that the width is
                // right minus left.
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
        return ink;
    }
};

TEST_F(TextTest, AlignsTheTitleInItsRectangle)
{
    struct Case {
        UINT horizontal;
        UINT vertical;
        const char* where;
    };
    // Vertical 4 is the centre and 8 the bottom. The last case gives 5, which contains the bit of
    // 4 and must still draw at the top, so the value counts as a whole.
    const Case cases[] = { { 0, 0, "top left" }, { 1, 4, "centre" }, { 2, 8, "bottom right" }, { 0, 5, "top" } };
    MText* text = AddText(CRect(20, 20, 220, 80), L"Label");
    for (const Case& entry : cases) {
        text->SetAlignment(entry.horizontal, entry.vertical);
        text->UpdateControl(1, 0);
        Paint();
        CRect ink = Ink(CRect(20, 20, 220, 80));
        // Also stops a blank drawing: its inside-out box has a negative width, and the margins
        // below would mean nothing.
        ASSERT_GT(ink.Width(), 10) << entry.where;
        int left = ink.left - 20;
        int right = 220 - ink.right;
        int top = ink.top - 20;
        int bottom = 80 - ink.bottom;
        if (entry.horizontal == 0) {
            EXPECT_LT(left, 5) << entry.where;
        }
        if (entry.horizontal == 1) {
            EXPECT_NEAR(left, right, 4) << entry.where;
        }
        if (entry.horizontal == 2) {
            EXPECT_LT(right, 5) << entry.where;
        }
        // The vertical cases compare the upper and lower margins with each other rather than with
        // a fixed distance from the edge.
        if (entry.vertical == 4)
            EXPECT_NEAR(top, bottom, 5) << entry.where;
        else if (entry.vertical == 8)
            EXPECT_LT(bottom, top) << entry.where;
        else
            EXPECT_LT(top, bottom) << entry.where;
    }
}

TEST_F(TextTest, SingleLineIsCutAndMultiLineWrapsAfterARepaint)
{
    MText* text = AddText(CRect(20, 20, 120, 100), L"one two three four five six seven");
    Paint();
    // The searched area is larger than the control, so text that ran over its edges would be
    // found.
    CRect single = Ink(CRect(0, 0, 400, 300));
    EXPECT_LE(single.right, 120) << "cut at the right edge";
    EXPECT_LT(single.Height(), 20);
    dialog.updates.clear();
    text->EnableMultiLine(1);
    EXPECT_TRUE(dialog.updates.empty()) << "the flag alone does not repaint";
    // The new layout reaches the window only through this request and the paint after it.
    text->UpdateControl(1, 0);
    Paint();
    CRect wrapped = Ink(CRect(0, 0, 400, 300));
    // A single line stayed under 20 pixels above, so more than 30 proves that the title has
    // wrapped.
    EXPECT_GT(wrapped.Height(), 30);
    EXPECT_LE(wrapped.bottom, 100) << "cut at the bottom edge";
}

TEST_F(TextTest, UnknownFontOrEmptyTitleDrawsOnlyTheBackground)
{
    MText* text = AddText(CRect(20, 20, 120, 60), L"Label");
    text->SetFontName(L"No Such Face 123");
    // The second control has the usual font but no title; one search over the window covers both.
    AddText(CRect(150, 20, 250, 60), L"");
    Paint();
    EXPECT_EQ(Ink(CRect(0, 0, 400, 300)).right, -1);
}

TEST_F(TextTest, ShownTitlesAreLaidOutAheadOfAPaintThatLooksTheSame)
{
    AddText(CRect(20, 20, 220, 60), L"Shown");
    // Neither a hidden control nor the empty title below should cost any preparation, which leaves
    // one sample to count.
    AddText(CRect(20, 80, 220, 120), L"Hidden")->SetControlVisible(0);
    AddText(CRect(20, 140, 220, 180), L"");
    Paint();
    const auto frame = [&] {
        std::vector<DWORD> pixels;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    // Taken before the preparation, so that the later paint, which may use the prepared text, can
    // be compared pixel by pixel.
    const std::vector<DWORD> before = frame();

    dialog.manager.PrepareText();
    EXPECT_EQ(dialog.manager.Work().textSamplesPrepared, 1u) << "the shown title only";
    Paint();
    EXPECT_EQ(frame(), before);
}

TEST_F(TextTest, TakesNoInput)
{
    MText* text = AddText(CRect(20, 20, 120, 60), L"Label");
    EXPECT_FALSE(text->IsEnabled());
    // Calling the handlers directly shows that the control itself stays silent, not merely that no
    // input is sent to it.
    text->OnControlLButtonDown(0, CPoint(30, 30));
    text->OnControlLButtonUp(0, CPoint(30, 30));
    EXPECT_TRUE(dialog.notifications.empty());
}

}
