/*
 * Draws and measures text on a 200 x 100 bitmap and judges the result by which pixels are no
 * longer zero, so the exact shapes of the glyphs do not matter. A fixture selects one font for
 * these tests, and measured sizes are mostly compared with each other. The remaining tests need no
 * bitmap: they add fonts to the process from files or memory, and read a logical font back from
 * its handle.
 */
#include "platform/gdi/Gdi.h"

#include "GdiTestSupport.h"
#include "platform/gdi/FontSystem.h"

#include <fontconfig/fontconfig.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

using gditest::PixelDC;

namespace {

class TextTest : public ::testing::Test {
protected:
    TextTest()
        : m_pixels(200, 100)
    {
        LOGFONTW logFont {};
        // A negative height asks for a character height of 16 pixels, without the internal
        // leading.
        logFont.lfHeight = -16;
        logFont.lfWeight = FW_NORMAL;
        platform::CopyFaceName(logFont, L"Open Sans");
        m_font = CreateFontIndirectW(&logFont);
        SelectObject(m_pixels.dc(), m_font);
    }
    ~TextTest() override
    {
        // This body runs before m_pixels is destroyed, so the DC still exists. The stock font
        // replaces m_font there first, because a selected font must not be deleted.
        SelectObject(m_pixels.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(m_font);
    }

    RECT Calc(const wchar_t* text, UINT format, int width = 200)
    {
        // The rectangle starts at 10, so a returned right edge is the text width plus 10.
        // DT_CALCRECT changes the rectangle and draws nothing.
        RECT rect { 10, 10, 10 + width, 90 };
        DrawTextW(m_pixels.dc(), text, -1, &rect, format | DT_CALCRECT);
        return rect;
    }

    // Counts the columns with at least one nonzero pixel in rows fromY up to but not including
    // toY. It relies on the background being 0.
    int InkColumns(int fromY, int toY)
    {
        int columns = 0;
        for (int x = 0; x < 200; ++x) {
            for (int y = fromY; y < toY; ++y) {
                if (m_pixels.At(x, y) != 0) {
                    ++columns;
                    break;
                }
            }
        }
        return columns;
    }

    PixelDC m_pixels;
    HFONT m_font = nullptr;
};

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing)
{
    const RECT one = Calc(L"Hello", DT_SINGLELINE);
    EXPECT_EQ(one.left, 10);
    EXPECT_GT(one.right - one.left, 20);
    EXPECT_GE(one.bottom - one.top, 16);
    EXPECT_LT(one.bottom - one.top, 30);
    EXPECT_EQ(InkColumns(0, 100), 0);

    // '&' marks an accelerator and is not shown; "&&" is one '&'.
    EXPECT_EQ(Calc(L"&File", DT_SINGLELINE).right, Calc(L"File", DT_SINGLELINE).right);
    EXPECT_EQ(Calc(L"A&&B", DT_SINGLELINE).right, Calc(L"A&B", DT_SINGLELINE | DT_NOPREFIX).right);
    EXPECT_GT(Calc(L"&File", DT_SINGLELINE | DT_NOPREFIX).right, Calc(L"File", DT_SINGLELINE).right);
}

TEST_F(TextTest, WordBreakWrapsAtTheRectangleWidth)
{
    const wchar_t* text = L"one two three four five six seven";
    // Without a line break in the text or DT_WORDBREAK this is the height of one line, the measure
    // for the wrapped text below.
    const RECT wide = Calc(text, 0);
    const RECT wrapped = Calc(text, DT_WORDBREAK, 60);
    EXPECT_LE(wrapped.right - wrapped.left, 60);
    EXPECT_GE(wrapped.bottom - wrapped.top, 3 * (wide.bottom - wide.top));
}

TEST_F(TextTest, CentringAndEllipsis)
{
    SetBkMode(m_pixels.dc(), TRANSPARENT);
    SetTextColor(m_pixels.dc(), RGB(255, 255, 255));
    RECT rect { 0, 0, 200, 40 };
    EXPECT_GT(DrawTextW(m_pixels.dc(), L"Mid", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    int first = 200;
    int last = -1;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 40; ++y) {
            if (m_pixels.At(x, y) != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    // The ink need not fill its advance width evenly on both sides, so its middle may be off by up
    // to 3 pixels.
    EXPECT_NEAR((first + last) / 2, 100, 3);

    // An ellipsised line stays inside its rectangle, whichever kind of ellipsis is asked for.
    for (UINT ellipsis : { DT_END_ELLIPSIS, DT_WORD_ELLIPSIS }) {
        // Wipes the previous text, which would otherwise count as ink outside the rectangle.
        m_pixels.Fill(0, 100);
        RECT narrow { 0, 50, 50, 90 };
        DrawTextW(m_pixels.dc(), L"A rather long caption for a small box", -1, &narrow, DT_SINGLELINE | ellipsis);
        // The right edge of 50 is exclusive, so column 50 is the first that must stay empty.
        // ASSERT stops at the first stray pixel instead of reporting up to 6000.
        for (int y = 50; y < 90; ++y)
            for (int x = 50; x < 200; ++x)
                ASSERT_EQ(m_pixels.At(x, y), 0u) << x << "," << y << " " << ellipsis;
        // Drawing nothing at all would also stay inside, so some ink is required.
        EXPECT_GT(InkColumns(50, 90), 20) << ellipsis;
    }
}

TEST_F(TextTest, OpaqueExtTextOutFillsTheRectangle)
{
    SetBkColor(m_pixels.dc(), RGB(0, 0, 255));
    RECT rect { 5, 5, 15, 15 };
    // With ETO_OPAQUE the rectangle is filled even when there is no text. It covers 5 to 14 both
    // ways, so (15, 15) remains 0.
    EXPECT_TRUE(ExtTextOutW(m_pixels.dc(), 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr));
    EXPECT_EQ(m_pixels.At(5, 5), 0xFF0000FFu);
    EXPECT_EQ(m_pixels.At(14, 14), 0xFF0000FFu);
    EXPECT_EQ(m_pixels.At(15, 15), 0u);
    SIZE size {};
    EXPECT_TRUE(GetTextExtentPoint32W(m_pixels.dc(), L"Hello", 5, &size));
    // Both ways of measuring must agree, once the rectangle's left edge of 10 is taken off.
    EXPECT_EQ(size.cx, Calc(L"Hello", DT_SINGLELINE).right - 10);
}

TEST(FontResourceTest, MemoryFontsAddTheirFacesAndRefuseGarbage)
{
    std::ifstream file("/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf", std::ios::binary);
    ASSERT_TRUE(file);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    DWORD count = 0;
    HANDLE resource = AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &count);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(RemoveFontMemResourceEx(resource));
    // The first removal used the handle up, so a second one has to fail.
    EXPECT_FALSE(RemoveFontMemResourceEx(resource));

    char garbage[64] = "definitely not a font";
    EXPECT_EQ(AddFontMemResourceEx(garbage, sizeof(garbage), nullptr, &count), nullptr);
    // The count still held 1 from the sound font, so 0 shows that a refused call writes it too.
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(AddFontMemResourceEx(garbage, 0, nullptr, &count), nullptr);
}

// Every window adds the program's fonts: the configuration gains each file and each font's bytes once,
// and a later addition still tells the faces.
TEST(FontResourceTest, AFontAddedAgainIsKnownWithoutBeingAddedTwice)
{
    const std::string path = "/usr/share/fonts/truetype/open-sans/OpenSans-Italic.ttf";
    std::ifstream file("/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf", std::ios::binary);
    ASSERT_TRUE(file);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto applicationFonts = [] {
        // The set belongs to fontconfig and is not freed here. It may be null while no application
        // font has been added.
        FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
        return fonts ? fonts->nfont : 0;
    };

    const auto fromFile = platform::AddProcessFontFile(path);
    const auto fromBytes = platform::AddProcessFontData(bytes.data(), bytes.size());
    ASSERT_FALSE(fromFile.empty());
    ASSERT_FALSE(fromBytes.empty());
    // Counted only after both first additions, and compared with itself later, so fonts added by
    // other tests do not matter.
    const int added = applicationFonts();
    // The same bytes at another address: the font has to be recognised by its contents, not by its
    // pointer.
    std::vector<char> copy = bytes;
    EXPECT_EQ(platform::AddProcessFontFile(path), fromFile);
    EXPECT_EQ(platform::AddProcessFontData(copy.data(), copy.size()), fromBytes);
    EXPECT_EQ(applicationFonts(), added);

    // Other bytes of the same length are another font, refused here as they are no font at all.
    copy.assign(copy.size(), 'x');
    EXPECT_TRUE(platform::AddProcessFontData(copy.data(), copy.size()).empty());
    EXPECT_EQ(applicationFonts(), added);
}

TEST(FontResourceTest, GetObjectGivesTheLogicalFont)
{
    LOGFONTW logFont {};
    logFont.lfHeight = -14;
    logFont.lfWeight = FW_BOLD;
    platform::CopyFaceName(logFont, L"Open Sans");
    HFONT font = CreateFontIndirectW(&logFont);
    LOGFONTW read {};
    // On success GetObjectW returns the number of bytes it wrote.
    ASSERT_EQ(GetObjectW(font, sizeof(read), &read), static_cast<int>(sizeof(LOGFONTW)));
    EXPECT_EQ(read.lfHeight, -14);
    EXPECT_EQ(read.lfWeight, FW_BOLD);
    EXPECT_EQ(std::wstring(read.lfFaceName), L"Open Sans");
    LOGFONTW gui {};
    // A stock object belongs to the system, so unlike the font made above it is not deleted.
    ASSERT_GT(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui), 0);
    EXPECT_LT(gui.lfHeight, 0);
    DeleteObject(font);
}

}
