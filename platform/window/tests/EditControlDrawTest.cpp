/*
 * Checks edit controls by the pixels they leave in their parent's window. The fixture creates an
 * edit, lets it paint and then counts or compares pixels through the display, in the parent's
 * client coordinates. Some tests look at one edit, others draw two at different heights and
 * compare them. The repaint tests also put RecordPaints in front of the edit's procedure to see
 * how large an area each paint covers.
 */
#include "EditTestSupport.h"

#include <cairo.h>

#include <filesystem>

using namespace testing_support;

namespace {

// 200 by 24 pixels with its corner at 10,10, so a position inside the edit becomes one in the
// parent by adding 10.
constexpr RECT kEditRect { 10, 10, 210, 34 };

class EditDrawTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        LOGFONTW logFont {};
        // A negative height asks for characters of 16 pixels; a positive one would set the height
        // of the whole cell.
        logFont.lfHeight = -16;
        logFont.lfWeight = 400;
        font_ = CreateFontIndirectW(&logFont);
    }
    void TearDown() override
    {
        // The font is deleted after the base fixture is taken down, since the edits were created
        // with it.
        EditTest::TearDown();
        DeleteObject(font_);
    }

    // Returns only after the pending paints have run, so the caller can read pixels right away.
    HWND MakeDrawnEdit(DWORD style, const wchar_t* text, RECT rect = kEditRect)
    {
        HWND edit = MakeEdit(style, text, rect, font_);
        UpdateWindow(parent_);
        Pump();
        return edit;
    }

    // Pixels of the parent inside a rectangle of its client area that match a test.
    template <typename Test> int CountPixels(RECT area, Test test)
    {
        // The bottom and right edges are exclusive, as usual for a RECT. The mask drops the top
        // byte, so the test is given a plain 0xRRGGBB value.
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += test(display_->PixelAt(parent_, x, y) & 0xFFFFFF) ? 1 : 0;
        }
        return count;
    }

    static bool IsDark(DWORD rgb)
    {
        // All three channels must be below 100. That takes in the darker edge pixels of smoothed
        // black text but not the highlight, whose green is 0x78 = 120 and whose blue is 0xD7 =
        // 215.
        return ((rgb >> 16) & 0xFF) < 100 && ((rgb >> 8) & 0xFF) < 100 && (rgb & 0xFF) < 100;
    }

    // Columns of the edit with dark pixels: first and last.
    std::pair<int, int> InkColumns(RECT area)
    {
        // Both stay -1 when the area has no dark pixel.
        int first = -1;
        int last = -1;
        for (int x = area.left; x < area.right; ++x) {
            RECT column { x, area.top, x + 1, area.bottom };
            if (CountPixels(column, IsDark) > 0) {
                // The first column is kept once found, while the last one moves on with each
                // further hit.
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return { first, last };
    }

    HFONT font_ = nullptr;
};

constexpr DWORD kHighlight = 0x0078D7; // COLOR_HIGHLIGHT as 0xRRGGBB

TEST_F(EditDrawTest, DrawsTextWhereItsAlignmentPutsIt)
{
    HWND left = MakeDrawnEdit(ES_AUTOHSCROLL, L"Text");
    HWND right = MakeDrawnEdit(ES_AUTOHSCROLL | ES_RIGHT, L"Text", { 10, 50, 210, 74 });
    HWND center = MakeDrawnEdit(ES_AUTOHSCROLL | ES_CENTER, L"Text", { 10, 90, 210, 114 });
    // Without focus there is no caret, which would count as a dark column.
    SetFocus(nullptr);
    Pump();
    (void)left;
    (void)right;
    (void)center;
    auto [leftStart, leftEnd] = InkColumns(kEditRect);
    // The text begins within five pixels of the edit's left edge at x = 10.
    EXPECT_GE(leftStart, 10);
    EXPECT_LT(leftStart, 15);
    EXPECT_GT(leftEnd, leftStart + 15);
    auto [rightStart, rightEnd] = InkColumns({ 10, 50, 210, 74 });
    EXPECT_GT(rightEnd, 200);
    // The same text covers the same number of columns; alignment shifts it and must not change its
    // shape.
    EXPECT_EQ(rightEnd - rightStart, leftEnd - leftStart);
    auto [centerStart, centerEnd] = InkColumns({ 10, 90, 210, 114 });
    // The middle of the edit is (10 + 210) / 2 = 110. Three pixels are allowed for rounding and
    // for the blank space at the sides of the letters.
    EXPECT_NEAR((centerStart + centerEnd) / 2, 110, 3);
}

TEST_F(EditDrawTest, PasswordDrawsItsCharacterNotTheText)
{
    // Narrow letters leave little ink, which makes the difference to the password character clear.
    HWND plain = MakeDrawnEdit(ES_AUTOHSCROLL, L"iii");
    HWND password = MakeDrawnEdit(ES_AUTOHSCROLL | ES_PASSWORD, L"iii", { 10, 50, 210, 74 });
    SetFocus(nullptr);
    Pump();
    (void)plain;
    (void)password;
    int plainInk = CountPixels(kEditRect, IsDark);
    int dotInk = CountPixels({ 10, 50, 210, 74 }, IsDark);
    EXPECT_GT(plainInk, 0);
    EXPECT_GT(dotInk, plainInk) << "three bullets cover more than three narrow letters";
}

TEST_F(EditDrawTest, CaretBlinksAtTheCaretPosition)
{
    HWND edit = MakeDrawnEdit(ES_AUTOHSCROLL, L"");
    SetFocus(edit);
    Pump();
    // Empty text and no margin: the caret is the first column of the edit, inverted from white.
    EXPECT_EQ(display_->PixelAt(parent_, 10, 18) & 0xFFFFFF, 0x000000u);
    // The next column is white, so the caret is one pixel wide.
    EXPECT_EQ(display_->PixelAt(parent_, 11, 18) & 0xFFFFFF, 0xFFFFFFu);
    // The blink runs on the display's clock, so the test moves that on by one interval instead of
    // waiting.
    display_->AdvanceClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(display_->PixelAt(parent_, 10, 18) & 0xFFFFFF, 0xFFFFFFu);
    display_->AdvanceClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(display_->PixelAt(parent_, 10, 18) & 0xFFFFFF, 0x000000u);

    Keys(L"ab");
    POINT caret {};
    // The position is in the edit's own client area; the pixel checks add the edit's offset of 10.
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_GT(caret.x, 5);
    EXPECT_EQ(display_->PixelAt(parent_, 10 + caret.x, 18) & 0xFFFFFF, 0x000000u);
    SetFocus(nullptr);
    Pump();
    EXPECT_EQ(display_->PixelAt(parent_, 10 + caret.x, 18) & 0xFFFFFF, 0xFFFFFFu) << "no caret without focus";
}

TEST_F(EditDrawTest, SelectionShowsOnlyWithFocus)
{
    HWND edit = MakeDrawnEdit(ES_AUTOHSCROLL, L"selected");
    // From 0 to -1 selects the whole text.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Pump();
    // Compares the exact colour, so it counts the selection's background and not the smoothed
    // edges of the letters.
    auto highlighted = [](DWORD rgb) { return rgb == kHighlight; };
    EXPECT_GT(CountPixels(kEditRect, highlighted), 100);
    SetFocus(nullptr);
    Pump();
    EXPECT_EQ(CountPixels(kEditRect, highlighted), 0);
    // Nothing is invalidated here by hand: the change of style itself has to bring the selection
    // back.
    SetWindowLongW(edit, GWL_STYLE, GetWindowLongW(edit, GWL_STYLE) | static_cast<LONG>(ES_NOHIDESEL));
    Pump();
    EXPECT_GT(CountPixels(kEditRect, highlighted), 100);
}

TEST_F(EditDrawTest, AsksItsParentForColours)
{
    // RGB keeps red in the low byte, but PixelAt gives it in the high one. So 30, 60, 90 is read
    // back below as 0x1E3C5A.
    HBRUSH brush = CreateSolidBrush(RGB(30, 60, 90));
    struct Asked {
        UINT message = 0;
        HWND edit = nullptr;
    } asked;
    auto answer = [&asked, brush](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
            return std::nullopt;
        // The control that asks is in lParam, and the context it is about to draw with is in
        // wParam.
        asked = { message, reinterpret_cast<HWND>(lParam) };
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 0));
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The edit fills its background with the returned brush, which therefore has to outlive
        // the paints.
        return reinterpret_cast<LRESULT>(brush);
    };
    struct ColourCase {
        DWORD style;
        bool enabled;
        UINT expected;
    };
    const ColourCase cases[] = {
        { ES_AUTOHSCROLL, true, WM_CTLCOLOREDIT },
        { ES_AUTOHSCROLL | ES_READONLY, true, WM_CTLCOLORSTATIC },
        { ES_AUTOHSCROLL, false, WM_CTLCOLORSTATIC },
    };
    for (const auto& test : cases) {
        HWND edit = MakeEdit(test.style, L"WWW", kEditRect, font_);
        parentLog_->handler = answer;
        // Comes after the handler is installed, so that the repaint puts the question to it.
        EnableWindow(edit, test.enabled);
        InvalidateRect(edit, nullptr, TRUE);
        Pump();
        EXPECT_EQ(asked.message, test.expected);
        EXPECT_EQ(asked.edit, edit);
        // A point near the lower right corner, clear of the three letters, shows the brush alone.
        EXPECT_EQ(display_->PixelAt(parent_, 200, 30) & 0xFFFFFF, 0x1E3C5Au);
        auto yellow = [](DWORD rgb) { return rgb == 0xFFFF00; };
        // A disabled edit still takes its background from the parent but not its text colour.
        EXPECT_EQ(CountPixels(kEditRect, yellow) > 0, test.enabled) << "disabled text is grey";
        // The handler refers to a local of this test, so it must not stay behind in the recorder.
        parentLog_->handler = nullptr;
        DestroyWindow(edit);
    }
    DeleteObject(brush);
}

// The edit's own procedure, to which RecordPaints passes everything on. It must be set before a
// message can reach RecordPaints.
WNDPROC g_editProcedure = nullptr;
std::vector<RECT> g_painted;

LRESULT RecordPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        RECT update {};
        // Asked before the message is passed on, because painting validates the window and leaves
        // the update area empty.
        GetUpdateRect(window, &update, FALSE);
        g_painted.push_back(update);
    }
    return CallWindowProcW(g_editProcedure, window, message, wParam, lParam);
}

TEST_F(EditDrawTest, TypingRepaintsOnlyTheNewCharacter)
{
    // The same text drawn whole, to compare with.
    MakeDrawnEdit(ES_AUTOHSCROLL, L"abcd", { 10, 50, 210, 74 });
    HWND edit = MakeDrawnEdit(ES_AUTOHSCROLL, L"abc");
    SendMessageW(edit, EM_SETSEL, 3, 3);
    Pump();
    POINT caret {};
    GetCaretPos(&caret);
    // SetWindowLongPtrW returns the procedure it replaces, which is kept both for forwarding and
    // for putting it back.
    g_editProcedure
        = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPaints)));
    // Drops what was recorded before, so that the paints counted are those of the key typed next.
    g_painted.clear();
    Keys(L"d");
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProcedure));
    ASSERT_EQ(g_painted.size(), 1u);
    RECT painted = g_painted.front();
    // The repaint may start left of the caret, since letters can overhang, but has to reach past
    // the new letter.
    EXPECT_LE(painted.left, caret.x);
    EXPECT_GT(painted.right, caret.x + 5);
    EXPECT_LT(painted.right - painted.left, 40) << "one character and its overhang, not the line";
    RecordProperty(
        "repainted", std::to_string(painted.right - painted.left) + "x" + std::to_string(painted.bottom - painted.top));

    // The edit typed into has the focus and the other has not, so a visible caret would show up as
    // a difference.
    HideCaret(edit);
    int differing = 0;
    // The two edits lie 40 pixels apart, so row 10 + y of one is set against row 50 + y of the
    // other.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 200; ++x)
            differing += display_->PixelAt(parent_, 10 + x, 10 + y) != display_->PixelAt(parent_, 10 + x, 50 + y);
    }
    EXPECT_EQ(differing, 0) << "the partly repainted edit looks like one drawn whole";
}

TEST_F(EditDrawTest, TypingIntoALongMultiLineEditRepaintsOnlyItsParagraph)
{
    // A hundred thousand characters; the same text with the key already typed, to compare with.
    std::wstring text;
    while (text.size() < 100000)
        text += L"a line of a long multi-line text, line after line\r\n";
    std::wstring typed = text;
    // A line is 49 characters and a break of two, 51 in all. Position 60 is thus the ninth in the
    // second paragraph, right after "a line of".
    typed.insert(60, L"x");
    const DWORD style = ES_MULTILINE | ES_AUTOVSCROLL;
    MakeDrawnEdit(style, typed.c_str(), { 10, 150, 290, 230 });
    HWND edit = MakeDrawnEdit(style, text.c_str(), { 10, 50, 290, 130 });
    // A limit of 0 stands for the largest one. Under the default of 32767 a text this long would
    // take no more typing.
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    // The same position at which the comparison text got its letter; the two must agree for the
    // pixels to match.
    SendMessageW(edit, EM_SETSEL, 60, 60);
    Pump();
    g_editProcedure
        = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordPaints)));
    g_painted.clear();
    Keys(L"x");
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProcedure));
    ASSERT_EQ(g_painted.size(), 1u);
    // The paragraph typed into wraps to two lines of 16 pixels and more.
    EXPECT_LT(g_painted.front().bottom - g_painted.front().top, 40) << "the paragraph typed into, not those after it";

    HideCaret(edit);
    int differing = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 280; ++x)
            differing += display_->PixelAt(parent_, 10 + x, 50 + y) != display_->PixelAt(parent_, 10 + x, 150 + y);
    }
    EXPECT_EQ(differing, 0) << "the partly repainted edit looks like one drawn whole";
}

TEST_F(EditDrawTest, RendersAGalleryOfEdits)
{
    // Replaces the parent with a larger one on a grey ground, in which the edits below are then
    // made.
    parentLog_ = &NewRecorder();
    HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
    parentLog_->handler = [grey](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_ERASEBKGND)
            return std::nullopt;
        RECT client {};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, grey);
        // Tells the caller that the background has been erased and needs no default fill.
        return 1;
    };
    parent_ = MakeWindow(parentLog_, WS_POPUP | WS_VISIBLE, { 100, 100, 420, 300 });
    MakeDrawnEdit(ES_AUTOHSCROLL, L"Single line edit", { 10, 10, 310, 34 });
    MakeDrawnEdit(ES_AUTOHSCROLL | ES_PASSWORD, L"secret", { 10, 44, 310, 68 });
    MakeDrawnEdit(ES_AUTOHSCROLL | ES_RIGHT, L"12345", { 10, 78, 310, 102 });
    HWND lines = MakeDrawnEdit(ES_MULTILINE | ES_AUTOVSCROLL,
        L"A multi-line edit wraps its words at the right edge.\r\nSecond paragraph.", { 10, 112, 310, 190 });
    // The multi-line edit was made last and has the focus, so its selection is drawn.
    SendMessageW(lines, EM_SETSEL, 2, 30);
    Pump();
    platform::Framebuffer frame = display_->FramebufferOf(parent_);
    ASSERT_NE(frame.pixels, nullptr);
    // Twice the size, so that a look at it shows the caret.
    cairo_surface_t* screen = cairo_image_surface_create_for_data(
        frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
    // A separate surface of twice the size. The one above only wraps the window's own pixels and
    // must not be drawn on.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width * 2, frame.height * 2);
    cairo_t* cr = cairo_create(image);
    cairo_scale(cr, 2, 2);
    cairo_set_source_surface(cr, screen, 0, 0);
    // Applies to the current source, so it has to follow the call that sets it. Nearest keeps each
    // pixel a sharp 2 by 2 square.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Written next to the test program, wherever it was started from.
    const auto saved = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "edit_controls.png";
    EXPECT_EQ(cairo_surface_write_to_png(image, saved.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);
    cairo_surface_destroy(screen);
    EXPECT_GT(CountPixels({ 10, 112, 310, 190 }, [](DWORD rgb) { return rgb == kHighlight; }), 200);
    // The handler fills with the brush, so it is removed before the brush is deleted.
    parentLog_->handler = nullptr;
    DeleteObject(grey);
}

}
