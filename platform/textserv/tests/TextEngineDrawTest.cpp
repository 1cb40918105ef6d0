/*
 * Has the text engine paint into a block of 32-bit pixels in memory and judges the result by
 * counting pixels of a given colour between columns. The columns come from the engine itself,
 * through the caret positions it reports, so layout and painting are checked against each other. A
 * test sets text and formats, selects nothing or a chosen range, draws, then measures. Formatting
 * leaves its range selected, so the selection has to be emptied before a picture whose ink is to
 * be counted. Some pictures are also written as PNG files for a person to look at.
 */
#include "TextEngineFixture.h"

#include "platform/gdi/Gdi.h"
#include "platform/textserv/CharStyle.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace textserv_testing;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 110;

// Pictures for a person to look at go beside the test program, in the build folder.
std::filesystem::path BesideTheProgram(const char* name)
{
    // The link /proc/self/exe names the running program, so the picture lands in the same folder
    // whatever the working directory is.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

class TextEngineDrawTest : public TextEngineFixture {
protected:
    void SetUp() override
    {
        // The client area is set before the base SetUp creates the engine on this host. It leaves
        // a margin of 10 pixels around it, which lets a test see that nothing is painted outside.
        host.client = { 10, 10, kWidth - 10, kHeight - 10 };
        std::wcscpy(host.charFormat.szFaceName, L"DejaVu Sans");
        TextEngineFixture::SetUp();
    }
    std::vector<std::uint32_t> Draw()
    {
        // Opaque mid grey is neither red, dark nor white by the tests below, so a pixel the engine
        // left alone can be told from one it painted.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xFF808080u);
        HDC dc = platform::CreateSurfaceDC(reinterpret_cast<BYTE*>(pixels.data()), kWidth, kHeight, kWidth * 4);
        RECTL bounds { host.client.left, host.client.top, host.client.right, host.client.bottom };
        // The null in the update rectangle's place asks for the whole of the bounds; the redraw
        // test passes a rectangle there instead.
        EXPECT_EQ(services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, nullptr,
                      nullptr, 0, TXTVIEW_ACTIVE),
            S_OK);
        // The DC was made on the vector's own storage, so it goes before the vector is handed to
        // the caller.
        DeleteDC(dc);
        return pixels;
    }
    // Pixels inside the given columns (whole client height) that pass a test of their RGB.
    template <typename Test> static int Count(const std::vector<std::uint32_t>& pixels, int left, int right, Test test)
    {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = left; x < right; ++x)
                count += test(pixels[static_cast<std::size_t>(y) * kWidth + x] & 0xFFFFFF) ? 1 : 0;
        return count;
    }
    // The message takes the point in wParam and the index in lParam. Its answer is used directly
    // as pixel columns and rows, and the index just past the text gives the end of the last line.
    POINTL PosFromChar(LONG index)
    {
        POINTL point {};
        Send(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), index);
        return point;
    }
};

// Takes solid ink only: RGB(220, 0, 0) passes, but the same red half blended with white is about
// (237, 127, 127) and fails on green and blue.
bool IsRed(std::uint32_t rgb) { return (rgb >> 16) > 150 && ((rgb >> 8) & 0xFF) < 80 && (rgb & 0xFF) < 80; }
bool IsDark(std::uint32_t rgb) { return (rgb >> 16) < 80 && ((rgb >> 8) & 0xFF) < 80 && (rgb & 0xFF) < 80; }

TEST_F(TextEngineDrawTest, DrawsFormattedTextIntoTheDC)
{
    services->TxSetText(L"Plain bold red BIG italic\r\nsecond line under");
    CHARFORMAT2W bold {};
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    Format(6, 10, bold);
    CHARFORMAT2W red {};
    red.dwMask = CFM_COLOR;
    red.crTextColor = RGB(220, 0, 0);
    Format(11, 14, red);
    CHARFORMAT2W big {};
    big.dwMask = CFM_SIZE;
    big.yHeight = 480;
    // Characters 15 to 18 are the word BIG; 480 twips are 24 points.
    Format(15, 18, big);
    CHARFORMAT2W italic {};
    italic.dwMask = CFM_ITALIC | CFM_UNDERLINE;
    italic.dwEffects = CFE_ITALIC | CFE_UNDERLINE;
    Format(19, 25, italic);
    CHARRANGE none { 0, 0 };
    // Format left the last word selected, and its highlight would change the colours counted
    // below.
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));

    std::vector<std::uint32_t> pixels = Draw();
    // Cairo works on the vector's memory without copying it, so the vector has to outlive the
    // surface.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    EXPECT_EQ(cairo_surface_write_to_png(image, BesideTheProgram("rich_text.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);

    // The background is the window colour inside the bounds and untouched outside.
    EXPECT_EQ(pixels[5 * kWidth + 5] & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(pixels[(kHeight - 12) * kWidth + kWidth - 12] & 0xFFFFFF, 0xFFFFFFu);
    // Red only in the red word.
    int redLeft = PosFromChar(11).x;
    int redRight = PosFromChar(14).x;
    EXPECT_GT(Count(pixels, redLeft, redRight, IsRed), 20);
    // One column on either side of the word is left out, as a glyph's edge may spill over its
    // caret position.
    EXPECT_EQ(Count(pixels, 0, redLeft - 1, IsRed), 0);
    EXPECT_EQ(Count(pixels, redRight + 1, kWidth, IsRed), 0);
    // The big word makes its line taller than the plain second line.
    EXPECT_GT(PosFromChar(27).y - host.client.top, 30);
}

TEST_F(TextEngineDrawTest, BoldInkIsDenserAndSelectionIsHighlighted)
{
    services->TxSetText(L"bold bold");
    CHARFORMAT2W bold {};
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    Format(0, 4, bold);
    CHARRANGE none { 0, 0 };
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
    std::vector<std::uint32_t> pixels = Draw();
    int boldInk = Count(pixels, PosFromChar(0).x, PosFromChar(4).x, IsDark);
    int plainInk = Count(pixels, PosFromChar(5).x, PosFromChar(9).x, IsDark);
    // Both words have the same letters, so only the weight differs. Bold needs over a fifth more
    // dark pixels: with 100 in the plain word it needs more than 120.
    EXPECT_GT(boldInk, plainInk + plainInk / 5);

    // The RGB macro puts its first value in the lowest byte, so this is 0x0078D7, which read as a
    // pixel is red 0, green 120, blue 215.
    auto isHighlight = [](std::uint32_t rgb) { return rgb == RGB(215, 120, 0); }; // 0,120,215 as BGR bytes
    CHARRANGE range { 5, 9 };
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_GT(Count(Draw(), PosFromChar(5).x, PosFromChar(9).x, isHighlight), 100);
    // A host that hides the selection shows it only with the focus.
    host.bits |= TXTBIT_HIDESELECTION;
    // Changing the host's bits is not enough; the engine is told which bits changed and what they
    // are now.
    services->OnTxPropertyBitsChange(TXTBIT_HIDESELECTION, TXTBIT_HIDESELECTION);
    EXPECT_EQ(Count(Draw(), 0, kWidth, isHighlight), 0);
    Send(WM_SETFOCUS);
    EXPECT_GT(Count(Draw(), PosFromChar(5).x, PosFromChar(9).x, isHighlight), 100);
}

TEST_F(TextEngineDrawTest, EachParagraphIsDrawnWithItsAlignment)
{
    services->TxSetText(L"mmm\r\nmmm\r\nmmm");
    // The paragraphs start at 0, 5 and 10, three letters and a two-character break each. An empty
    // selection at the start is enough to align the whole paragraph.
    AlignRange(services, 5, 5, PFA_CENTER);
    AlignRange(services, 10, 10, PFA_RIGHT);
    SelectRange(services, 0, 0);
    std::vector<std::uint32_t> pixels = Draw();
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    EXPECT_EQ(
        cairo_surface_write_to_png(image, BesideTheProgram("aligned_paragraphs.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);

    const LONG left = host.client.left;
    const LONG right = host.client.right;
    struct Line {
        const char* name;
        LONG start;
    };
    std::vector<std::pair<int, int>> inkSpans;
    for (Line line : { Line { "left", 0 }, Line { "centre", 5 }, Line { "right", 10 } }) {
        SCOPED_TRACE(line.name);
        int top = PosFromChar(line.start).y;
        int bottom = top + 12;
        // These start values mark a line without ink: any dark pixel lowers the first and raises
        // the last, and a last still at -1 fails the assertion below.
        int first = kWidth;
        int last = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (IsDark(pixels[static_cast<std::size_t>(y) * kWidth + x] & 0xFFFFFF)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_GE(last, 0) << "the line has ink";
        inkSpans.emplace_back(first, last);
        // The caret positions and hit tests follow the line to where it is drawn.
        POINTL start = PosFromChar(line.start);
        EXPECT_LE(std::abs(start.x - first), 3);
        // A point a little inside the first letter, so that the hit test has to give back that
        // letter's index.
        POINTL inside { start.x + 2, start.y + 3 };
        EXPECT_EQ(Send(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&inside)), line.start);
    }
    EXPECT_LE(inkSpans[0].first, left + 3);
    int middle = (inkSpans[1].first + inkSpans[1].second) / 2;
    // With a client area from 10 to 310 the middle is 160, so the ink's own middle has to lie from
    // 157 to 163.
    EXPECT_LE(std::abs(middle - (left + right) / 2), 3);
    EXPECT_GE(inkSpans[2].second, right - 4);

    auto isHighlight = [](std::uint32_t rgb) { return rgb == RGB(215, 120, 0); };
    SelectRange(services, 5, 8);
    std::vector<std::uint32_t> selected = Draw();
    EXPECT_GT(Count(selected, inkSpans[1].first, inkSpans[1].second + 1, isHighlight), 50);
    EXPECT_EQ(Count(selected, 0, inkSpans[1].first - 2, isHighlight), 0) << "the highlight moved with the line";
}

// Sizes and offsets at the ends of their range are held at the largest the engine lays out, and
// laid out and drawn at any zoom without overflowing.
TEST_F(TextEngineDrawTest, HugeSizesAndOffsetsAreLaidOutAndDrawn)
{
    services->TxSetText(L"big raised low");
    CHARFORMAT2W huge {};
    huge.dwMask = CFM_SIZE | CFM_OFFSET;
    huge.yHeight = 0x7FFFFFFF;
    huge.yOffset = 0x7FFFFFFF;
    Format(0, 3, huge);
    // The smallest 32-bit value has no positive counterpart, so code that simply negates it
    // overflows.
    huge.yOffset = static_cast<LONG>(0x80000000);
    Format(11, 14, huge);
    CHARRANGE word { 0, 3 };
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&word));
    CHARFORMAT2W read {};
    read.cbSize = sizeof(read);
    Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.yHeight, kLargestHeightTwips);
    EXPECT_EQ(read.yOffset, kLargestOffsetTwips);
    // Zero over zero turns zooming off; the other two pairs are the far ends, 64 times larger and
    // 64 times smaller.
    for (auto [numerator, denominator] : { std::pair { 0, 0 }, std::pair { 64, 1 }, std::pair { 1, 64 } }) {
        SCOPED_TRACE(numerator);
        EXPECT_EQ(Send(EM_SETZOOM, static_cast<WPARAM>(numerator), denominator), 1);
        POINTL end = PosFromChar(14);
        EXPECT_GE(end.x, host.client.left);
        // A coordinate that wrapped round would come out negative or enormous; both bounds
        // together catch it.
        EXPECT_LT(end.x, 1 << 20);
        Draw();
    }
}

// What an edit asks to have drawn again, drawn over the picture from before it, gives the picture
// of the whole text drawn anew; a key typed into a line asks for that line only.
TEST_F(TextEngineDrawTest, WhatAnEditRedrawsIsAllThatChanged)
{
    // The text built below has 7390 characters, so the limit is raised out of its way first.
    host.maxLength = 0x7FFFFFFE;
    services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    std::wstring text;
    for (int i = 0; i < 300; ++i)
        text += L"line " + std::to_wstring(i) + L" of a long text\r\n";
    services->TxSetText(text.c_str());
    CHARRANGE end { -1, -1 };
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    Send(WM_CHAR, L'a');
    std::vector<std::uint32_t> shown = Draw();
    // Plays the host's part: paints each area the engine asked for over the old picture, then
    // forgets the areas.
    auto redraw = [&] {
        for (const RECT& area : host.invalidated) {
            RECTL bounds { host.client.left, host.client.top, host.client.right, host.client.bottom };
            RECT update = area;
            HDC dc = platform::CreateSurfaceDC(reinterpret_cast<BYTE*>(shown.data()), kWidth, kHeight, kWidth * 4);
            services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &update, nullptr, 0,
                TXTVIEW_ACTIVE);
            DeleteDC(dc);
        }
        host.invalidated.clear();
    };
    struct Step {
        const char* name;
        std::function<void()> edit;
        // Only the line typed into is drawn again.
        bool oneLine;
    };
    // The steps run in this order on one text, and each starts from the picture the one before it
    // left. The backspace, for one, takes back the line break typed just before it.
    const Step steps[] = {
        { "a key", [&] { Send(WM_CHAR, L'b'); }, true },
        { "a bold word",
            [&] {
                CHARFORMAT2W bold {};
                bold.dwMask = CFM_BOLD;
                bold.dwEffects = CFE_BOLD;
                // Counted back from the end of the numbered lines, this is the word "long" in the
                // last of them. The letters typed so far come after it and do not shift it.
                Format(static_cast<LONG>(text.size()) - 11, static_cast<LONG>(text.size()) - 7, bold);
            },
            false },
        { "a new line",
            [&] {
                // The bold word is still selected, and typing would replace it.
                Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
                Send(WM_CHAR, L'\r');
            },
            false },
        { "a line taken back", [&] { Send(WM_CHAR, L'\b'); }, false },
        { "a line higher up",
            [&] {
                // Thirty characters back falls inside the last word of the line numbered 298,
                // since the line after it takes 25.
                CHARRANGE at { static_cast<LONG>(text.size()) - 30, static_cast<LONG>(text.size()) - 30 };
                Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
                Send(WM_CHAR, L'c');
            },
            true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        host.invalidated.clear();
        step.edit();
        ASSERT_FALSE(host.invalidated.empty());
        if (step.oneLine) {
            int tallest = 0;
            for (const RECT& area : host.invalidated)
                tallest = std::max(tallest, static_cast<int>(area.bottom - area.top));
            // The client area is 90 pixels high, so an area for the whole view would fail here.
            EXPECT_LT(tallest, 25) << "one line, not the view";
        }
        redraw();
        std::vector<std::uint32_t> whole = Draw();
        int differing = 0;
        for (std::size_t i = 0; i < whole.size(); ++i)
            differing += whole[i] != shown[i] ? 1 : 0;
        // Compares whole pixels, so a changed spot the engine did not ask to redraw shows up as a
        // difference.
        EXPECT_EQ(differing, 0);
    }
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(shown.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
    EXPECT_EQ(
        cairo_surface_write_to_png(image, BesideTheProgram("rich_text_edited.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);
}

}
